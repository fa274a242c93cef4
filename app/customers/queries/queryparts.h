#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DataSet;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QWidget;

// Controls and statement pieces the query windows share.

// A date picker showing yyyy-MM-dd, starting at today.
QDateEdit* MakeQueryDateEdit(const QString& objectName, QWidget* parent);
// A choice on the blue panel.
QRadioButton* MakePanelRadio(const QString& objectName, const QString& caption, QWidget* parent);
// The text with "%" before and after, quoted.
QString LikePattern(const QString& text);
// The kind clause of the order queries: customers are every type but "11", suppliers type "11".
QString CustTypeClause(const QString& column, bool customers);
// The heading and today's date, kept centred as the window's width changes.
QHBoxLayout* MakeCentredHeading(QLabel* title, QLabel* date);
// Total labels four to a row.
QGridLayout* MakeTotalsGrid(const QList<QLabel*>& labels);
// The money columns of an order row in money form.
void SetOrderMoneyDisplay(DataSet& dataSet);
