/*
 * Declares the salary statistics window; its constructor wires the search and export buttons to
 * the two click handlers, and OpenSalaryQuery shows it modally.
 */
#pragma once

#include <QStringList>

#include "ui/grid/databaseform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The salary statistics ("工资信息统计"): each employee's delivery commission for one month.
class TSalarySumForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TSalarySumForm(QWidget* parent = nullptr);

    QComboBox* cmbYear;
    QComboBox* cmbMonth;
    QCheckBox* cbEmployee;
    QComboBox* cmbEmployee;
    QPushButton* BBtnSimpleSrc;
    QPushButton* BBtnToExcel;
    QLabel* LblTotalSalary;

    void BBtnSimpleSrcClick();
    void BBtnToExcelClick();

private:
    bool validate(int* year, int* month);

    // Names loaded once at construction and searched when the employee box is unchecked.
    QStringList employees_;
};

void OpenSalaryQuery(QWidget* parent);
