/*
 * Creates the master-data panel controls, each with its object name, the given parent and preset
 * formats. QuotedMoneyText turns a currency edit's value into a quoted statement literal.
 */
#include "ui/masterdata/editcontrols.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

#include "clock.h"
#include "data/money.h"
#include "data/sqltext.h"
#include "ui/textinputguard.h"

QLabel* MakePanelLabel(const QString& text, QWidget* parent, const QString& objectName) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

void PlacePanelField(QGridLayout* grid, QWidget* panel, const QString& caption, QWidget* control, int row,
                     int column, int span) {
    // Field column 1, for example, puts the caption in grid column 2 and the control from grid
    // column 3, spanning span columns.
    grid->addWidget(MakePanelLabel(caption, panel), row, column * 2);
    grid->addWidget(control, row, column * 2 + 1, 1, span);
}

QDateEdit* MakeDateEdit(const QString& objectName, QWidget* parent) {
    // The edit starts at Today() as the program's clock gives it.
    auto* edit = new QDateEdit(Today(), parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QPushButton* MakeButton(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

QLineEdit* MakeLineEdit(const QString& objectName, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    // LimitLength caps the typed text at maxLength characters.
    LimitLength(edit, maxLength);
    return edit;
}

QComboBox* MakeComboBox(const QString& objectName, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    return combo;
}

QDoubleSpinBox* MakeMoneyEdit(const QString& objectName, QWidget* parent) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(objectName);
    edit->setDecimals(2);
    // The range is ±99,999,999.99; the spin box clamps anything beyond it.
    edit->setRange(-99999999.99, 99999999.99);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QSpinBox* MakeWholeNumberEdit(const QString& objectName, QWidget* parent) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(objectName);
    // The full int range, so any integer, negative or positive, can be typed.
    edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QString QuotedMoneyText(const QDoubleSpinBox* edit) {
    // The double goes through Money::fromDouble before ShortestDecimal formats it, and QuotedStr
    // then quotes it.
    return QuotedStr(ShortestDecimal(Money::fromDouble(edit->value())));
}
