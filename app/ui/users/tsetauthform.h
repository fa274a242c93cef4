#pragma once

#include <QDialog>
#include <QVector>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The rights dialog: one box per right of the five groups; OK writes the full rights string into the
// edit it was opened for.
class TSetAuthForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAuthForm(QLineEdit* authEdit, QWidget* parent = nullptr);

    QCheckBox* cbAll;
    QPushButton* BBtnOK;
    QPushButton* BBtnCancel;
    // In the order of RightDefinitions().
    QVector<QCheckBox*> rightBoxes;

    void cbAllClick(bool checked);
    void BBtnOKClick();

private:
    QLineEdit* authEdit_;
};

// Opens the rights dialog modally for the edit.
void ShowSetAuth(QLineEdit* authEdit, QWidget* parent);
