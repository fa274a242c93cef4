/*
 * Dialog choosing which serial ports (1 to 63) and USB ports (64 to 71) are opened, stored as a
 * count and a list in TelDevice. The constructor builds one checkable row per port and ticks those
 * already stored. OK may first offer the ticked ports' own numbers through TSetTelCodeFrm, then
 * writes the four keys and closes only once they are written. tickPorts and tickedPorts both rely
 * on row index = port - first.
 */
#include "callerid/tsetdeviceform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "callerid/telportlist.h"
#include "callerid/telsettings.h"
#include "callerid/tsettelcodefrm.h"
#include "config/korvanesettings.h"
#include "ui/messageservice.h"

namespace {

constexpr int FirstComPort = 1;
constexpr int LastComPort = 63;
constexpr int FirstUsbPort = 64;
constexpr int LastUsbPort = 71;

QListWidget* checkList(const QString& name, const QString& prefix, int first, int last, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    for (int port = first; port <= last; ++port) {
        // Row i stands for port first + i.
        auto* item = new QListWidgetItem(prefix + QString::number(port), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

QList<int> tickedPorts(const QListWidget* list, int first) {
    QList<int> ports;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ports.append(first + i);
    }
    return ports;
}

void tickPorts(QListWidget* list, int first, int last, int count, const QString& text,
               const QString& badText) {
    const TelPortList parsed = ParseTelPortList(count, text);
    // The message is shown once per bad item, so two bad items show it twice.
    for (int i = 0; i < parsed.badItems.size(); ++i)
        ShowInfo(badText);
    for (int port : parsed.ports) {
        // Stored ports outside the list's range are dropped without a message; the range check
        // also keeps item() within the list's rows.
        if (port >= first && port <= last)
            list->item(port - first)->setCheckState(Qt::Checked);
    }
}

}  // namespace

TSetDeviceForm::TSetDeviceForm(QWidget* parent)
    : QDialog(parent),
      clbCommInfo(
          checkList(QStringLiteral("clbCommInfo"), QStringLiteral("串口"), FirstComPort, LastComPort, this)),
      clbUsbInfo(
          checkList(QStringLiteral("clbUsbInfo"), QStringLiteral("Usb"), FirstUsbPort, LastUsbPort, this)),
      BBtnOK(new QPushButton(QStringLiteral("确定"), this)) {
    setObjectName(QStringLiteral("SetDeviceForm"));
    setWindowTitle(QStringLiteral("来电显示盒设置"));
    BBtnOK->setObjectName(QStringLiteral("BBtnOK"));

    auto* comm = new QGroupBox(QStringLiteral("串口设置"), this);
    (new QVBoxLayout(comm))->addWidget(clbCommInfo);
    auto* usb = new QGroupBox(QStringLiteral("USB设置"), this);
    (new QVBoxLayout(usb))->addWidget(clbUsbInfo);
    auto* groups = new QHBoxLayout;
    groups->addWidget(comm);
    groups->addWidget(usb);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBtnOK);
    layout->addLayout(buttons);

    connect(BBtnOK, &QPushButton::clicked, this, &TSetDeviceForm::BBtnOKClick);
    // Runs after both lists exist, because tickPorts writes into them.
    loadPorts();
}

void TSetDeviceForm::loadPorts() {
    const IniFile ini = KorvaneIniFile();
    // Without the file, every port stays unticked.
    if (!ini.exists())
        return;
    tickPorts(clbCommInfo, FirstComPort, LastComPort,
              ini.readInteger(TelIni::TelDevice, TelIni::CommCount, 0),
              ini.readString(TelIni::TelDevice, TelIni::CommPort), QStringLiteral("串口号不是整形!"));
    tickPorts(clbUsbInfo, FirstUsbPort, LastUsbPort, ini.readInteger(TelIni::TelDevice, TelIni::UsbCount, 0),
              ini.readString(TelIni::TelDevice, TelIni::UsbPort), QStringLiteral("USB口号不是整形!"));
}

void TSetDeviceForm::BBtnOKClick() {
    const QList<int> comPorts = tickedPorts(clbCommInfo, FirstComPort);
    const QList<int> usbPorts = tickedPorts(clbUsbInfo, FirstUsbPort);
    // The numbers window is saved on its own before TelDevice is written, so its numbers stand
    // even if the port write below fails.
    if (AskYesNo(QStringLiteral("是否设置端口对应的电话号码?"))) {
        QString keys;
        // Ports 1 and 65 give "Com1;Usb65;", with every key ending in ";" as TSetTelCodeFrm
        // expects.
        for (int port : comPorts + usbPorts)
            keys += TelCodeKey(port) + QLatin1Char(';');
        ShowSetTelCodeFrm(keys, this);
    }
    IniFile ini = KorvaneIniFile();
    // The first failed write stops the rest, but earlier keys may already be written. When the
    // file is missing, nothing is written and the dialog still closes.
    if (ini.exists() && !(ini.writeInteger(TelIni::TelDevice, TelIni::CommCount, comPorts.size()) &&
                          ini.writeString(TelIni::TelDevice, TelIni::CommPort, TelPortListText(comPorts)) &&
                          ini.writeInteger(TelIni::TelDevice, TelIni::UsbCount, usbPorts.size()) &&
                          ini.writeString(TelIni::TelDevice, TelIni::UsbPort, TelPortListText(usbPorts)))) {
        ShowInfo(QStringLiteral("串口和USB接口设置没有保存：") + ini.errorString());
        // Returning without accept keeps the dialog open, so the operator can try again.
        return;
    }
    accept();
}

void ShowSetDeviceForm(QWidget* parent) {
    TSetDeviceForm form(parent);
    form.exec();
}
