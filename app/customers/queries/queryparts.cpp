/*
 * Small builders the query windows share: date pickers, panel radio buttons, heading and totals
 * layouts, money display of order columns, and the like and kind fragments of their SQL.
 */
#include "customers/queries/queryparts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "clock.h"
#include "data/sqltext.h"
#include "ui/grid/displayconventions.h"

QDateEdit* MakeQueryDateEdit(const QString& objectName, QWidget* parent) {
    auto* edit = new QDateEdit(Today(), parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QRadioButton* MakePanelRadio(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(objectName);
    button->setStyleSheet(QStringLiteral("color: white;"));
    return button;
}

QString LikePattern(const QString& text) {
    return QuotedStr(QStringLiteral("%") + text + QStringLiteral("%"));
}

QString CustTypeClause(const QString& column, bool customers) {
    // Starts with " and ", so it can only follow a where clause that is already open; "11" is the
    // supplier type code.
    return QStringLiteral(" and ") + column + (customers ? QStringLiteral(" <> ") : QStringLiteral(" = ")) +
           QuotedStr(QStringLiteral("11"));
}

QHBoxLayout* MakeCentredHeading(QLabel* title, QLabel* date) {
    auto* heading = new QHBoxLayout;
    // The stretches on both sides share the spare width equally, keeping the pair centred.
    heading->addStretch();
    heading->addWidget(title);
    heading->addSpacing(24);
    heading->addWidget(date);
    heading->addStretch();
    return heading;
}

QGridLayout* MakeTotalsGrid(const QList<QLabel*>& labels) {
    auto* totals = new QGridLayout;
    for (int i = 0; i < labels.size(); ++i)
        totals->addWidget(labels[i], i / 4, i % 4);
    return totals;
}

void SetOrderMoneyDisplay(DataSet& dataSet) {
    for (const char* money : {"OnePrice", "TotalPrice", "ShipSalary", "RentAmount"})
        SetMoneyDisplay(dataSet, QString::fromLatin1(money));
}
