#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The shop's own telephone number on each offered port (section TelCode of Korvane.ini). The list
// starts with the numbers already stored for those ports, and closing rewrites only those ports' keys,
// so opening and closing the window loses no number.
class TSetTelCodeFrm : public QDialog {
    Q_OBJECT
public:
    // portKeys: "Com1;Usb65;", each key followed by ";".
    explicit TSetTelCodeFrm(const QString& portKeys, QWidget* parent = nullptr);

    QComboBox* cmbPortID;
    QLineEdit* EditTelCode;
    QPushButton* BBtnAdd;
    QPushButton* BBtnDel;
    QListWidget* ListBox1;

    void BBtnAddClick();
    void BBtnDelClick();

protected:
    void done(int result) override;

private:
    QString saveNumbers();
};

void ShowSetTelCodeFrm(const QString& portKeys, QWidget* parent);
