#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// 帮助: the shipped manual pages as text, to read and search with the usual keys.
class TManualForm : public QDialog {
    Q_OBJECT
public:
    TManualForm(const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* MemoManual;
    QPushButton* BBtnClose;
};

// Opens the manual modally; when no page can be read, says where it was looked for instead.
void ShowManual(QWidget* parent);
