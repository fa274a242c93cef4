#pragma once

#include "ui/masterdata/masterdataform.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The parameter window: the DictParam.ini sections the operator may edit (regions, customer types),
// shown in an in-memory table of code, name and remark. Every change reaches the file at once.
class TParamForm : public TMasterDataForm {
    Q_OBJECT
public:
    explicit TParamForm(QWidget* parent = nullptr);

    QComboBox* cmbParamType;
    QLabel* LblParamID;
    QLineEdit* EdtParamID;
    QLabel* LblParamName;
    QLineEdit* EdtParamName;
    QLineEdit* EdtParamMemo;

    void cmbParamTypeChange();

protected:
    void ClearEdits() override;
    void CopyRow(int row) override;
    bool CheckEdits() override;
    bool SaveRecord() override;
    bool HasRecordKey() const override;
    QString DeleteQuestion() const override;
    bool DeleteRecord() override;

private:
    void buildPanel();
    // The row whose code is the given one as the file compares keys, or -1.
    int codeRow(const QString& code) const;
};

// Opens the parameter window modally; it is freed when closed.
void ShowParamForm(QWidget* parent);
