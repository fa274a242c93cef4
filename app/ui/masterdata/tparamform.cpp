/*
 * Edits sections of the dictionary file through ReadDictEntries, WriteDictEntry and
 * DeleteDictEntry. The combo picks a section; choosing one swaps the labels and column titles and
 * rebuilds GridDataSet as an in-memory table of code, name and remark read from the file. Save and
 * delete change the file first and only then mirror the change into GridDataSet, without rereading
 * the file. The code is the key and the section combo is usable only while browsing, so an edit
 * always stays within the section that was loaded.
 */
#include "ui/masterdata/tparamform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "config/dictionaries.h"
#include "config/inifile.h"
#include "config/storabletext.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

namespace {

const QString Section = QStringLiteral("参数信息");
// Name of the grid column that codeRow searches.
const QString CodeField = QStringLiteral("ParamValue");

// Edit labels and grid column titles for one section; all four are empty for a section captionsOf
// does not know.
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
    // Any section other than regions and customer types gets empty labels and titles.
    return {};
}

// A label's caption without its closing colon.
QString fieldName(const QLabel* label) {
    // A caption ending in the full-width colon loses it; one ending in an ASCII colon keeps it.
    QString name = label->text();
    if (name.endsWith(QChar(u'：')))
        name.chop(1);
    return name;
}

}  // namespace

TParamForm::TParamForm(QWidget* parent)
    : TMasterDataForm(parent),
      cmbParamType(new QComboBox(Panel1)),
      LblParamID(MakePanelLabel(QStringLiteral("编号："), Panel1, QStringLiteral("LblParamID"))),
      EdtParamID(new QLineEdit(Panel1)),
      LblParamName(MakePanelLabel(QStringLiteral("名称："), Panel1, QStringLiteral("LblParamName"))),
      EdtParamName(new QLineEdit(Panel1)),
      EdtParamMemo(new QLineEdit(Panel1)) {
    setObjectName(QStringLiteral("ParamForm"));
    setWindowTitle(QStringLiteral("参数信息"));
    InitGridInfo(Section);
    buildPanel();
    // Only sections from EditableDictSections are offered; with none the combo stays empty,
    // nothing is loaded and SaveRecord refuses.
    const QStringList sections = EditableDictSections();
    cmbParamType->addItems(sections);
    if (!sections.isEmpty()) {
        cmbParamType->setCurrentIndex(0);
        // The signal is connected only after the items are added, so the index change caused by
        // addItems reaches no slot; this explicit call loads the first section.
        cmbParamTypeChange();
    }
    connect(cmbParamType, &QComboBox::currentIndexChanged, this, &TParamForm::cmbParamTypeChange);
    // With no sections the grid has no row 0 and the edits are cleared.
    ShowRow(0);
}

void TParamForm::buildPanel() {
    cmbParamType->setObjectName(QStringLiteral("cmbParamType"));
    EdtParamID->setObjectName(QStringLiteral("EdtParamID"));
    // Caps of 10 characters for the code, 50 for the name and 100 for the remark.
    LimitLength(EdtParamID, 10);
    EdtParamName->setObjectName(QStringLiteral("EdtParamName"));
    LimitLength(EdtParamName, 50);
    EdtParamMemo->setObjectName(QStringLiteral("EdtParamMemo"));
    LimitLength(EdtParamMemo, 100);

    auto* fields = new QGridLayout;
    fields->addWidget(MakePanelLabel(QStringLiteral("参数类型："), Panel1), 0, 0);
    fields->addWidget(cmbParamType, 0, 1);
    fields->addWidget(LblParamID, 0, 2);
    fields->addWidget(EdtParamID, 0, 3);
    fields->addWidget(LblParamName, 1, 0);
    fields->addWidget(EdtParamName, 1, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("备注："), Panel1), 1, 2);
    fields->addWidget(EdtParamMemo, 1, 3);

    // The code is the key, editable only while adding; the section combo is browse-only, so it
    // cannot change while a record is open.
    BuildEditPanel(fields,
                   {{EdtParamID}, {EdtParamName, EdtParamMemo}, {cmbParamType}, EdtParamID, EdtParamName});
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
    // Rebuilt from the file on every section change; a section ReadDictEntries cannot read leaves
    // the grid empty.
    GridDataSet.clearRows();
    if (const auto entries = ReadDictEntries(section)) {
        for (const DictEntry& entry : *entries)
            GridDataSet.appendRow({entry.code, entry.name, entry.remark});
    }
    SelectRow(0);
    ShowRow(0);
}

// Read by index: column 0 code, 1 name, 2 remark, the order cmbParamTypeChange and SaveRecord
// append in.
void TParamForm::CopyRow(int row) {
    EdtParamID->setText(GridDataSet.value(row, 0).toString());
    EdtParamName->setText(GridDataSet.value(row, 1).toString());
    EdtParamMemo->setText(GridDataSet.value(row, 2).toString());
}

void TParamForm::ClearEdits() {
    EdtParamID->clear();
    EdtParamName->clear();
    EdtParamMemo->clear();
}

bool TParamForm::CheckEdits() {
    // The code must be non-blank; then code, name and remark are checked for characters the file
    // cannot hold, and the first bad field is reported and focused.
    const QString code = EdtParamID->text().trimmed();
    if (!Require(!code.isEmpty(), QStringLiteral("请输入") + LblParamID->text(), EdtParamID))
        return false;
    // The entry is one GBK line "code=name;remark;": "=" would end the code, ";" the name or remark.
    const QString codeCharacter =
        code.contains(QLatin1Char('=')) ? QStringLiteral("=") : FirstUnstorableCharacter(code);
    // Name and remark use FirstUnlistableCharacter, a different test from the code's; each gives
    // an empty string when nothing offends.
    const QString nameCharacter = FirstUnlistableCharacter(EdtParamName->text().trimmed());
    const QString remarkCharacter = FirstUnlistableCharacter(EdtParamMemo->text().trimmed());
    // Messages name the field by its current label without the colon, so they follow the section's
    // captions.
    return Require(codeCharacter.isEmpty(), UnstorableCharacterText(fieldName(LblParamID), codeCharacter),
                   EdtParamID) &&
           Require(nameCharacter.isEmpty(), UnstorableCharacterText(fieldName(LblParamName), nameCharacter),
                   EdtParamName) &&
           Require(remarkCharacter.isEmpty(),
                   UnstorableCharacterText(QStringLiteral("备注"), remarkCharacter), EdtParamMemo);
}

// Linear search using the file's key comparison SameIniName, not exact text equality.
int TParamForm::codeRow(const QString& code) const {
    for (int row = 0; row < GridDataSet.recordCount(); ++row) {
        if (SameIniName(GridDataSet.text(row, CodeField), code))
            return row;
    }
    return -1;
}

bool TParamForm::SaveRecord() {
    const QString section = cmbParamType->currentText();
    // Without an editable section there is nowhere to write the entry.
    if (section.isEmpty())
        return false;
    const QString code = EdtParamID->text().trimmed();
    const int existing = codeRow(code);
    // While adding, a code the file would treat as equal to one already loaded is refused before
    // anything is written.
    if (EditMode == Adding && existing >= 0) {
        ShowInfo(code + QStringLiteral("已经存在！"));
        return false;
    }
    const QString name = EdtParamName->text().trimmed();
    const QString remark = EdtParamMemo->text().trimmed();
    // The file is written first; when it refuses, the grid is left unchanged.
    if (!WriteDictEntry(section, code, name, remark))
        return false;
    // An existing row keeps the code text it had; only its name and remark are replaced.
    if (existing >= 0) {
        GridDataSet.setValue(existing, 1, name);
        GridDataSet.setValue(existing, 2, remark);
        SelectRow(existing);
    } else {
        // appendRow yields the new row's index, which is selected.
        SelectRow(GridDataSet.appendRow({code, name, remark}));
    }
    // Puts the trimmed code back, so a code typed with blanks around it shows as stored.
    EdtParamID->setText(code);
    return true;
}

bool TParamForm::HasRecordKey() const {
    // A key also needs a section, since an entry exists only within one.
    return !EdtParamID->text().trimmed().isEmpty() && !cmbParamType->currentText().isEmpty();
}

QString TParamForm::DeleteQuestion() const {
    return QStringLiteral("是否删除选中的信息?");
}

bool TParamForm::DeleteRecord() {
    const QString code = EdtParamID->text().trimmed();
    // A refused file delete leaves the grid untouched.
    if (!DeleteDictEntry(cmbParamType->currentText(), code))
        return false;
    // The row is looked up again with the same comparison SaveRecord uses.
    GridDataSet.deleteRow(codeRow(code));
    return true;
}

void ShowParamForm(QWidget* parent) {
    TParamForm form(parent);
    RunModal(form);
}
