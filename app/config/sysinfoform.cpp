/*
 * The system information dialog, which shows the stored Korvane.ini values and writes the edited
 * ones back. The constructor creates the widgets, lays them out, connects the signals and then
 * fills the fields through FormShow. OK checks every text with IniValueProblem, applies the values
 * to the running program and saves them with WriteSysInfo. It closes the dialog only when the save
 * succeeds. ShowSetSysInfoForm runs the dialog modally and reports whether it was closed with OK.
 */
#include "config/sysinfoform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "appstate.h"
#include "config/inifile.h"
#include "config/korvanesettings.h"
#include "config/storabletext.h"
#include "ui/grid/enterkeynavigator.h"
#include "ui/messageservice.h"

namespace {

QLineEdit* makeEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

// Every widget gets the dialog as its parent, so Qt deletes them together with it.
TSetSysInfoForm::TSetSysInfoForm(QWidget* parent)
    : QDialog(parent),
      EdtCompName(makeEdit(QStringLiteral("EdtCompName"), this)),
      EdtSoftName(makeEdit(QStringLiteral("EdtSoftName"), this)),
      EdtSelfName(makeEdit(QStringLiteral("EdtSelfName"), this)),
      EdtSelfAddr(makeEdit(QStringLiteral("EdtSelfAddr"), this)),
      EdtSelfTels(makeEdit(QStringLiteral("EdtSelfTels"), this)),
      cbFlashNewTel(new QCheckBox(QStringLiteral("新来电号码闪烁提示"), this)),
      CEQuitWidth(new QSpinBox(this)),
      BBtnOK(new QPushButton(QStringLiteral("确定"), this)),
      BBtnCancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("SetSysInfoForm"));
    setWindowTitle(QStringLiteral("设置系统信息"));
    cbFlashNewTel->setObjectName(QStringLiteral("cbFlashNewTel"));
    CEQuitWidth->setObjectName(QStringLiteral("CEQuitWidth"));
    // A stored width outside 0–1000 is clamped by the spin box. A stored 1500 is shown as 1000,
    // and OK saves 1000.
    CEQuitWidth->setRange(0, 1000);
    CEQuitWidth->setButtonSymbols(QAbstractSpinBox::NoButtons);
    BBtnOK->setObjectName(QStringLiteral("BBtnOK"));
    BBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));
    // Neither button becomes the dialog's default, so Enter pressed in a field does not press OK
    // or Cancel.
    BBtnOK->setAutoDefault(false);
    BBtnCancel->setAutoDefault(false);
    buildLayout();

    connect(EdtCompName, &QLineEdit::textChanged, this, &TSetSysInfoForm::EdtCompNameChange);
    connect(BBtnOK, &QPushButton::clicked, this, &TSetSysInfoForm::BBtnOKClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // FormShow runs after the connections, so filling the company field already fires
    // EdtCompNameChange.
    FormShow();
}

void TSetSysInfoForm::buildLayout() {
    auto* fields = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"公司名称：", EdtCompName}, {"软件名称：", EdtSoftName}, {"水店名称：", EdtSelfName},
        {"水店地址：", EdtSelfAddr}, {"水店电话：", EdtSelfTels},
    };
    int row = 0;
    for (const auto& [label, edit] : rows) {
        // The labels are UTF-8 byte strings and are converted here. Each edit sits in column 1
        // beside its label.
        fields->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        fields->addWidget(edit, row++, 1);
    }
    fields->addWidget(cbFlashNewTel, row++, 1);
    fields->addWidget(new QLabel(QStringLiteral("退出菜单宽度："), this), row, 0);
    fields->addWidget(CEQuitWidth, row, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBtnOK);
    buttons->addWidget(BBtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    auto* enterKeys = new EnterKeyNavigator(this);
    QWidget* previous = nullptr;
    // Tab visits all nine controls in this order. The Enter-key wiring below covers only the seven
    // input controls, not the two buttons.
    for (QWidget* control :
         std::initializer_list<QWidget*>{EdtCompName, EdtSoftName, EdtSelfName, EdtSelfAddr, EdtSelfTels,
                                         cbFlashNewTel, CEQuitWidth, BBtnOK, BBtnCancel}) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             EdtCompName, EdtSoftName, EdtSelfName, EdtSelfAddr, EdtSelfTels, cbFlashNewTel, CEQuitWidth})
        enterKeys->wire(control);
}

void TSetSysInfoForm::FormShow() {
    // With the file missing, the message is shown and the fields stay empty. The dialog still
    // opens, and OK checks the file again.
    if (!CheckKorvaneIni())
        return;
    const SysInfoSettings stored = ReadSysInfo();
    // Setting the company copies it into the shop-name field through EdtCompNameChange. The shop
    // name is set afterwards, so the stored value wins. Swapping these lines would show the
    // company as the shop name.
    EdtCompName->setText(stored.Company);
    // The title field and the check box show the running program's values, not the Caption and
    // NewTelFlash just read from the file.
    EdtSoftName->setText(ApplicationTitle());
    EdtSelfName->setText(stored.SelfName);
    EdtSelfAddr->setText(stored.SelfAddr);
    EdtSelfTels->setText(stored.SelfTels);
    cbFlashNewTel->setChecked(App().NewTelFlash);
    CEQuitWidth->setValue(stored.QuitMenuWidth);
}

void TSetSysInfoForm::EdtCompNameChange() {
    EdtSelfName->setText(EdtCompName->text());
}

bool TSetSysInfoForm::storable(QLineEdit* edit, const QString& label) {
    // The text is checked after TrimBlanks, the same trimming WriteSysInfo applies before storing,
    // so the check sees exactly what would be written.
    const QString problem = IniValueProblem(label, TrimBlanks(edit->text()));
    if (problem.isEmpty())
        return true;
    ShowInfo(problem);
    edit->setFocus();
    return false;
}

void TSetSysInfoForm::BBtnOKClick() {
    if (!CheckKorvaneIni())
        return;
    // The fields are checked in form order. The first one refused stops the save with its message
    // and takes the focus, and nothing is written.
    if (!storable(EdtCompName, QStringLiteral("公司名称")) ||
        !storable(EdtSoftName, QStringLiteral("软件名称")) ||
        !storable(EdtSelfName, QStringLiteral("水店名称")) ||
        !storable(EdtSelfAddr, QStringLiteral("水店地址")) ||
        !storable(EdtSelfTels, QStringLiteral("水店电话")))
        return;
    SysInfoSettings settings;
    settings.Caption = EdtSoftName->text().trimmed();
    settings.Company = EdtCompName->text();
    settings.SelfName = EdtSelfName->text();
    settings.SelfAddr = EdtSelfAddr->text();
    settings.SelfTels = EdtSelfTels->text();
    settings.NewTelFlash = cbFlashNewTel->isChecked();
    settings.QuitMenuWidth = CEQuitWidth->value();

    // The running program takes the new title, flash and width before the write. They stay in
    // effect even when the write fails and the dialog stays open.
    SetApplicationTitle(settings.Caption);
    App().NewTelFlash = settings.NewTelFlash;
    App().QuitMenuWidth = settings.QuitMenuWidth;
    if (!WriteSysInfo(settings)) {
        ShowError(KorvaneIni::FileName + QStringLiteral("写入失败"));
        return;
    }
    accept();
}

bool ShowSetSysInfoForm(QWidget* parent) {
    TSetSysInfoForm form(parent);
    return form.exec() == QDialog::Accepted;
}
