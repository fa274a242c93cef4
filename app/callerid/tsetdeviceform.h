#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// Which serial and USB ports the program opens (section TelDevice of Korvane.ini).
class TSetDeviceForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetDeviceForm(QWidget* parent = nullptr);

    QListWidget* clbCommInfo;
    QListWidget* clbUsbInfo;
    QPushButton* BBtnOK;

    void BBtnOKClick();

private:
    void loadPorts();
};

void ShowSetDeviceForm(QWidget* parent);
