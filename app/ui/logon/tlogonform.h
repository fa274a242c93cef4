#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The logon dialog: remembered users, password, CheckLogon, the LogInfo entry and WM_LOGONOK to the
// main window. Its destruction remembers the logged-on user in Korvane.ini.
class TLogonForm : public QDialog {
    Q_OBJECT
public:
    // mainForm receives WM_LOGONOK after a successful logon.
    explicit TLogonForm(QObject* mainForm, QWidget* parent = nullptr);
    ~TLogonForm() override;

    QLabel* LblTitle;
    QComboBox* cmbUser;
    QLineEdit* EdtPwd;
    QPushButton* BBtnOK;
    QPushButton* BBtnCancel;

    void BBtnOKClick();
    void BBtnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void loadRememberedUsers();

    QObject* mainForm_;
};

// Runs the modal logon dialog; true when an operator logged on, false when he cancelled.
bool RunLogon(QObject* mainForm, QWidget* parent);
