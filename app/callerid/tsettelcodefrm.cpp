#include "callerid/tsettelcodefrm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "callerid/telsettings.h"
#include "config/korvanesettings.h"
#include "config/storabletext.h"
#include "ui/grid/enterkeynavigator.h"
#include "ui/messageservice.h"

TSetTelCodeFrm::TSetTelCodeFrm(const QString& portKeys, QWidget* parent)
    : QDialog(parent),
      cmbPortID(new QComboBox(this)),
      EditTelCode(new QLineEdit(this)),
      BBtnAdd(new QPushButton(QStringLiteral("添加"), this)),
      BBtnDel(new QPushButton(QStringLiteral("删除"), this)),
      ListBox1(new QListWidget(this)) {
    setObjectName(QStringLiteral("SetTelCodeFrm"));
    setWindowTitle(QStringLiteral("设置电话号码"));
    cmbPortID->setObjectName(QStringLiteral("cmbPortID"));
    EditTelCode->setObjectName(QStringLiteral("EditTelCode"));
    BBtnAdd->setObjectName(QStringLiteral("BBtnAdd"));
    BBtnDel->setObjectName(QStringLiteral("BBtnDel"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("端口号："), this), 0, 0);
    layout->addWidget(cmbPortID, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("电话号码："), this), 1, 0);
    layout->addWidget(EditTelCode, 1, 1);
    layout->addWidget(BBtnAdd, 0, 2);
    layout->addWidget(BBtnDel, 1, 2);
    layout->addWidget(ListBox1, 2, 0, 1, 3);
    auto* enterKeys = new EnterKeyNavigator(this);
    enterKeys->wire(cmbPortID);
    enterKeys->wire(EditTelCode);

    // Only pieces that end with ";" are keys.
    QStringList keys = portKeys.split(QLatin1Char(';'));
    keys.removeLast();
    cmbPortID->addItems(keys);
    const IniFile ini = KorvaneIniFile();
    for (const QString& key : keys) {
        const QString number = ini.readString(TelIni::TelCode, key);
        if (!number.isEmpty())
            ListBox1->addItem(key + QLatin1Char(':') + number);
    }

    connect(BBtnAdd, &QPushButton::clicked, this, &TSetTelCodeFrm::BBtnAddClick);
    connect(BBtnDel, &QPushButton::clicked, this, &TSetTelCodeFrm::BBtnDelClick);
}

void TSetTelCodeFrm::BBtnAddClick() {
    if (EditTelCode->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入电话号码!"));
        EditTelCode->setFocus();
        return;
    }
    // Refused here, so that closing the window never fails half-way through the list.
    if (const QString problem = IniValueProblem(QStringLiteral("电话号码"), EditTelCode->text().trimmed());
        !problem.isEmpty()) {
        ShowInfo(problem);
        EditTelCode->setFocus();
        return;
    }
    ListBox1->addItem(cmbPortID->currentText().trimmed() + QLatin1Char(':') + EditTelCode->text().trimmed());
}

void TSetTelCodeFrm::BBtnDelClick() {
    for (int row = 0; row < ListBox1->count(); ++row) {
        if (ListBox1->item(row)->isSelected()) {
            delete ListBox1->takeItem(row);
            return;
        }
    }
    ShowInfo(QStringLiteral("请选择需要删除项!"));
}

// However the window closes, the offered ports get exactly the numbers in the list (a later line for
// the same port wins); the other ports' numbers stay. Empty when saved, else why not.
QString TSetTelCodeFrm::saveNumbers() {
    IniFile ini = KorvaneIniFile();
    if (!ini.exists())
        return {};
    for (int i = 0; i < cmbPortID->count(); ++i) {
        if (!ini.deleteKey(TelIni::TelCode, cmbPortID->itemText(i)))
            return ini.errorString();
    }
    for (int row = 0; row < ListBox1->count(); ++row) {
        const QString line = ListBox1->item(row)->text();
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0 && !ini.writeString(TelIni::TelCode, line.left(colon), line.mid(colon + 1).trimmed()))
            return ini.errorString();
    }
    return {};
}

// A list that could not be saved keeps the window open, unless the operator chooses to give it up:
// a file that stays unwritable must not hold the program in this window.
void TSetTelCodeFrm::done(int result) {
    const QString failure = saveNumbers();
    if (!failure.isEmpty() && !AskYesNo(QStringLiteral("电话号码没有保存：") + failure +
                                        QStringLiteral("\n是否放弃这些电话号码并关闭窗口?")))
        return;
    QDialog::done(result);
}

void ShowSetTelCodeFrm(const QString& portKeys, QWidget* parent) {
    TSetTelCodeFrm form(portKeys, parent);
    form.exec();
}
