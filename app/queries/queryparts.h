#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DataSet;
class QFrame;
class QLabel;
class QRadioButton;
class QWidget;

// Controls and statement pieces the query windows share.

// A choice on the blue panel.
QRadioButton* MakePanelRadio(const QString& objectName, const QString& caption, QWidget* parent);
// The text with "%" before and after, quoted.
QString LikePattern(const QString& text);
// The kind clause of the order queries: customers are every type but "11", suppliers type "11".
QString CustTypeClause(const QString& column, bool customers);
// The panel of the customer and bill queries: the centred heading, the search row, the column boxes and
// the totals, top to bottom.
void LayOutQueryPanel(QFrame* panel, QLabel* title, QLabel* date, const QList<QWidget*>& searchRow,
                      QWidget* shownFields, const QList<QLabel*>& totals);
// The money columns of an order row in money form.
void SetOrderMoneyDisplay(DataSet& dataSet);
