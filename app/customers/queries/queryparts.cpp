#include "customers/queries/queryparts.h"

#include <QDateEdit>
#include <QRadioButton>

#include "clock.h"
#include "data/sqltext.h"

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
    return QStringLiteral(" and ") + column + (customers ? QStringLiteral(" <> ") : QStringLiteral(" = ")) +
           QuotedStr(QStringLiteral("11"));
}
