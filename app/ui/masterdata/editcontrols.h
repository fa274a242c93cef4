#pragma once

#include <QString>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGridLayout;
class QLineEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

// Controls of the master-data edit panels, named as the windows name them.

// A white caption on the blue panel.
QLabel* MakePanelLabel(const QString& text, QWidget* parent, const QString& objectName = {});
// A caption and its control side by side on the panel's grid: field column c takes grid columns 2c and
// 2c + 1, the control spanning span grid columns.
void PlacePanelField(QGridLayout* grid, QWidget* panel, const QString& caption, QWidget* control, int row,
                     int column, int span = 1);
QPushButton* MakeButton(const QString& objectName, const QString& caption, QWidget* parent);
// A text edit that takes no more characters than its column holds.
QLineEdit* MakeLineEdit(const QString& objectName, int maxLength, QWidget* parent);
// A drop-down list of fixed entries.
QComboBox* MakeComboBox(const QString& objectName, QWidget* parent);
// Currency edit: two decimals, no arrows.
QDoubleSpinBox* MakeMoneyEdit(const QString& objectName, QWidget* parent);
// A date picker showing yyyy-MM-dd, starting at today.
QDateEdit* MakeDateEdit(const QString& objectName, QWidget* parent);
// Whole-number edit, negative values allowed.
QSpinBox* MakeWholeNumberEdit(const QString& objectName, QWidget* parent);

// A currency edit's value as it goes into a statement: the shortest decimal, quoted.
QString QuotedMoneyText(const QDoubleSpinBox* edit);
