#include "ui/masterdata/tparamform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/dictionaries.h"
#include "ui/grid/modalwindow.h"
#include "ui/messageservice.h"

namespace {

const QString Section = QStringLiteral("参数信息");
const QString CodeField = QStringLiteral("ParamValue");

struct SectionCaptions {
    QString codeLabel;
    QString nameLabel;
    QString codeColumn;
    QString nameColumn;
};

SectionCaptions captionsOf(const QString& section) {
    if (section == DictParam::Region)
        return {QStringLiteral("区域编号："), QStringLiteral("区域名称："), QStringLiteral("区域编号"),
                QStringLiteral("区域名称")};
    if (section == DictParam::CustType)
        return {QStringLiteral("客户类型编号："), QStringLiteral("客户类型名称："),
                QStringLiteral("客户类型编号"), QStringLiteral("客户类型名称")};
    return {};
}

}  // namespace

TParamForm::TParamForm(QWidget* parent)
    : TDataBaseForm(parent),
      cmbParamType(new QComboBox(Panel1)),
      LblParamID(MakePanelLabel(QStringLiteral("编号："), Panel1, QStringLiteral("LblParamID"))),
      EdtParamID(new QLineEdit(Panel1)),
      LblParamName(MakePanelLabel(QStringLiteral("名称："), Panel1, QStringLiteral("LblParamName"))),
      EdtParamName(new QLineEdit(Panel1)),
      EdtParamMemo(new QLineEdit(Panel1)),
      BBtnAdd(MakeButton(QStringLiteral("BBtnAdd"), QStringLiteral("增加"), Panel1)),
      BBtnModify(MakeButton(QStringLiteral("BBtnModify"), QStringLiteral("修改"), Panel1)),
      BBtnSave(MakeButton(QStringLiteral("BBtnSave"), QStringLiteral("保存"), Panel1)),
      BBtnCancel(MakeButton(QStringLiteral("BBtnCancel"), QStringLiteral("取消"), Panel1)),
      BBtnDel(MakeButton(QStringLiteral("BBtnDel"), QStringLiteral("删除"), Panel1)),
      buttons_{BBtnAdd, BBtnModify, BBtnDel, BBtnSave, BBtnCancel} {
    setObjectName(QStringLiteral("ParamForm"));
    setWindowTitle(QStringLiteral("参数信息"));
    InitGridInfo(Section);
    buildPanel();

    connect(BBtnAdd, &QPushButton::clicked, this, &TParamForm::BBtnAddClick);
    connect(BBtnModify, &QPushButton::clicked, this, &TParamForm::BBtnModifyClick);
    connect(BBtnSave, &QPushButton::clicked, this, &TParamForm::BBtnSaveClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &TParamForm::BBtnCancelClick);
    connect(BBtnDel, &QPushButton::clicked, this, &TParamForm::BBtnDelClick);

    EditMode = Browsing;
    setEditing(false, false);
    const QStringList sections = EditableDictSections();
    cmbParamType->addItems(sections);
    if (!sections.isEmpty()) {
        cmbParamType->setCurrentIndex(0);
        cmbParamTypeChange();
    }
    connect(cmbParamType, &QComboBox::currentIndexChanged, this, &TParamForm::cmbParamTypeChange);
    copyRow(0);
}

void TParamForm::buildPanel() {
    cmbParamType->setObjectName(QStringLiteral("cmbParamType"));
    EdtParamID->setObjectName(QStringLiteral("EdtParamID"));
    EdtParamID->setMaxLength(10);
    EdtParamName->setObjectName(QStringLiteral("EdtParamName"));
    EdtParamName->setMaxLength(50);
    EdtParamMemo->setObjectName(QStringLiteral("EdtParamMemo"));
    EdtParamMemo->setMaxLength(100);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(4);
    fields->addWidget(MakePanelLabel(QStringLiteral("参数类型："), Panel1), 0, 0);
    fields->addWidget(cmbParamType, 0, 1);
    fields->addWidget(LblParamID, 0, 2);
    fields->addWidget(EdtParamID, 0, 3);
    fields->addWidget(LblParamName, 1, 0);
    fields->addWidget(EdtParamName, 1, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("备注："), Panel1), 1, 2);
    fields->addWidget(EdtParamMemo, 1, 3);

    auto* row = new QHBoxLayout;
    for (QPushButton* button : {BBtnAdd, BBtnModify, BBtnSave, BBtnCancel, BBtnDel})
        row->addWidget(button);
    row->addStretch();

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addLayout(fields);
    layout->addLayout(row);
    WireEnterKey({cmbParamType, EdtParamID, EdtParamName, EdtParamMemo});
    resize(640, 440);
}

void TParamForm::cmbParamTypeChange() {
    const QString section = cmbParamType->currentText();
    const SectionCaptions captions = captionsOf(section);
    LblParamID->setText(captions.codeLabel);
    LblParamName->setText(captions.nameLabel);
    SetColumnTitle(0, captions.codeColumn);
    SetColumnTitle(1, captions.nameColumn);
    GridDataSet.clearRows();
    if (const auto entries = ReadDictEntries(section)) {
        for (const DictEntry& entry : *entries)
            GridDataSet.appendRow({entry.code, entry.name, entry.remark});
    }
    SelectRow(0);
    copyRow(0);
}

void TParamForm::copyRow(int row) {
    if (row < 0 || row >= GridDataSet.recordCount()) {
        clearEdits();
        return;
    }
    EdtParamID->setText(GridDataSet.value(row, 0).toString());
    EdtParamName->setText(GridDataSet.value(row, 1).toString());
    EdtParamMemo->setText(GridDataSet.value(row, 2).toString());
}

void TParamForm::clearEdits() {
    EdtParamID->clear();
    EdtParamName->clear();
    EdtParamMemo->clear();
}

void TParamForm::setEditing(bool editing, bool codeEditable) {
    EdtParamID->setEnabled(editing && codeEditable);
    SetControlsEnabled({EdtParamName, EdtParamMemo}, editing);
    cmbParamType->setEnabled(!editing);
    buttons_.showEditing(editing);
}

void TParamForm::DBGridEh1CellClick(int row) {
    if (EditMode == Browsing)
        copyRow(row);
}

void TParamForm::BBtnAddClick() {
    clearEdits();
    EditMode = Adding;
    setEditing(true, true);
    EdtParamID->setFocus();
}

void TParamForm::BBtnModifyClick() {
    EditMode = Modifying;
    setEditing(true, false);
    EdtParamName->setFocus();
}

void TParamForm::BBtnSaveClick() {
    if (EditMode != Adding && EditMode != Modifying)
        return;
    const QString section = cmbParamType->currentText();
    const QString code = EdtParamID->text().trimmed();
    if (code.isEmpty()) {
        ShowInfo(QStringLiteral("请输入") + LblParamID->text());
        EdtParamID->setFocus();
        return;
    }
    // Without an editable section there is nowhere to write the entry.
    if (section.isEmpty())
        return;
    const int existing = GridDataSet.locate(CodeField, code);
    if (EditMode == Adding && existing >= 0) {
        ShowInfo(code + QStringLiteral("已经存在！"));
        return;
    }
    const QString name = EdtParamName->text().trimmed();
    const QString remark = EdtParamMemo->text().trimmed();
    if (!WriteDictEntry(section, code, name, remark))
        return;
    if (existing >= 0) {
        GridDataSet.setValue(existing, 1, name);
        GridDataSet.setValue(existing, 2, remark);
        SelectRow(existing);
    } else {
        SelectRow(GridDataSet.appendRow({code, name, remark}));
    }
    EdtParamID->setText(code);
    EditMode = Browsing;
    setEditing(false, false);
}

void TParamForm::BBtnCancelClick() {
    EditMode = Browsing;
    setEditing(false, false);
    copyRow(CurrentRow() >= 0 ? CurrentRow() : 0);
}

void TParamForm::BBtnDelClick() {
    const QString code = EdtParamID->text().trimmed();
    if (code.isEmpty() || cmbParamType->currentText().isEmpty() ||
        !AskYesNo(QStringLiteral("是否删除选中的信息?")))
        return;
    if (!DeleteDictEntry(cmbParamType->currentText(), code))
        return;
    GridDataSet.deleteRow(GridDataSet.locate(CodeField, code));
    clearEdits();
    setEditing(false, false);
}

void ShowParamForm(QWidget* parent) {
    TParamForm form(parent);
    RunModal(form);
}
