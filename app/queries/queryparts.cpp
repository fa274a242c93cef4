/*
 * Builds the pieces the query windows share: panel radio buttons, LIKE patterns, the customer-type
 * clause, and the panel layout. LayOutQueryPanel stacks four parts in one vertical layout: the
 * centred heading, the search row ending in a stretch, the column boxes, and a totals grid four
 * wide. It then fixes the panel's height to the height that layout asks for at that moment. Every
 * widget must therefore be in place before the call, since widgets added later do not change the
 * height.
 */
#include "queries/queryparts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/sqltext.h"
#include "ui/grid/displayconventions.h"

QRadioButton* MakePanelRadio(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(objectName);
    button->setStyleSheet(QStringLiteral("color: white;"));
    return button;
}

QString LikePattern(const QString& text) {
    // The text is not trimmed here; "ab" becomes the quoted "%ab%".
    return QuotedStr(QStringLiteral("%") + text + QStringLiteral("%"));
}

QString CustTypeClause(const QString& column, bool customers) {
    // With column CustInfo.CustType and customers true, the result is " and CustInfo.CustType <> "
    // followed by the quoted 11; false gives " = " instead.
    return QStringLiteral(" and ") + column + (customers ? QStringLiteral(" <> ") : QStringLiteral(" = ")) +
           QuotedStr(QStringLiteral("11"));
}

namespace {

// The heading and today's date, kept centred as the window's width changes.
QHBoxLayout* MakeCentredHeading(QLabel* title, QLabel* date) {
    auto* heading = new QHBoxLayout;
    heading->addStretch();
    heading->addWidget(title);
    heading->addSpacing(24);
    heading->addWidget(date);
    heading->addStretch();
    return heading;
}

// Total labels four to a row.
QGridLayout* MakeTotalsGrid(const QList<QLabel*>& labels) {
    auto* totals = new QGridLayout;
    for (int i = 0; i < labels.size(); ++i)
        totals->addWidget(labels[i], i / 4, i % 4);
    return totals;
}

}  // namespace

void LayOutQueryPanel(QFrame* panel, QLabel* title, QLabel* date, const QList<QWidget*>& searchRow,
                      QWidget* shownFields, const QList<QLabel*>& totals) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(MakeCentredHeading(title, date));
    auto* search = new QHBoxLayout;
    for (QWidget* widget : searchRow)
        search->addWidget(widget);
    search->addStretch();
    layout->addLayout(search);
    layout->addWidget(shownFields);
    layout->addLayout(MakeTotalsGrid(totals));
    // Taller than the grid windows' usual panel: every row of it stays readable.
    panel->setFixedHeight(layout->sizeHint().height());
}

void SetOrderMoneyDisplay(DataSet& dataSet) {
    // Each of the four columns is passed to SetMoneyDisplay by name.
    for (const char* money : {"OnePrice", "TotalPrice", "ShipSalary", "RentAmount"})
        SetMoneyDisplay(dataSet, QString::fromLatin1(money));
}
