#pragma once

#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

// Controls of the master-data edit panels, named as the windows name them.

// A white caption on the blue panel.
QLabel* MakePanelLabel(const QString& text, QWidget* parent, const QString& objectName = {});
QPushButton* MakeButton(const QString& objectName, const QString& caption, QWidget* parent);
// A text edit that takes no more characters than its column holds.
QLineEdit* MakeLineEdit(const QString& objectName, int maxLength, QWidget* parent);
// A drop-down list of fixed entries.
QComboBox* MakeComboBox(const QString& objectName, QWidget* parent);
// Currency edit: two decimals, no arrows.
QDoubleSpinBox* MakeMoneyEdit(const QString& objectName, QWidget* parent);
// Whole-number edit, negative values allowed.
QSpinBox* MakeWholeNumberEdit(const QString& objectName, QWidget* parent);

// A currency edit's value as it goes into a statement: the shortest decimal, quoted.
QString QuotedMoneyText(const QDoubleSpinBox* edit);
