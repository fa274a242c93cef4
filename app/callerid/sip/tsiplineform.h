#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SipLine;
struct SipSettings;

// The SIP line's settings, and the state of its registration while the window is open. Saving restarts
// the line with what was saved.
class TSipLineForm : public QDialog {
    Q_OBJECT
public:
    explicit TSipLineForm(SipLine* line, QWidget* parent = nullptr);

    QCheckBox* ChkEnabled;
    QLineEdit* EdtRegistrar;
    QSpinBox* EdtPort;
    QLineEdit* EdtAccount;
    QLineEdit* EdtAuthName;
    QLineEdit* EdtPassword;
    QComboBox* CmbTransport;
    QLineEdit* EdtCaFile;
    QLineEdit* EdtPrefixRules;
    QLineEdit* EdtExtensions;
    QSpinBox* EdtRegisterSeconds;
    QLabel* LblState;
    QLabel* LblLocalAddress;
    QPushButton* BBtnSave;
    QPushButton* BBtnClose;

    void BBtnSaveClick();

private:
    void showSettings(const SipSettings& settings);
    SipSettings typed() const;
    void showState();

    SipLine* line_;
};

void ShowSipLineForm(SipLine* line, QWidget* parent);
