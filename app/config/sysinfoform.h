#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The system information window: the shop's own data, the application title, the new-call flash and
// the width of the quit menu, kept in Korvane.ini.
class TSetSysInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetSysInfoForm(QWidget* parent = nullptr);

    QLineEdit* EdtCompName;
    QLineEdit* EdtSoftName;
    QLineEdit* EdtSelfName;
    QLineEdit* EdtSelfAddr;
    QLineEdit* EdtSelfTels;
    QCheckBox* cbFlashNewTel;
    QSpinBox* CEQuitWidth;
    QPushButton* BBtnOK;
    QPushButton* BBtnCancel;

    void FormShow();
    void EdtCompNameChange();
    void BBtnOKClick();

private:
    void buildLayout();
    // A text Korvane.ini (GBK) cannot hold is refused before anything is written.
    bool storable(QLineEdit* edit, const QString& label);
};

// Opens the window modally; true when confirmed with OK.
bool ShowSetSysInfoForm(QWidget* parent);
