#pragma once

#include <QColor>
#include <QWidget>

class QListWidget;
class QPushButton;

// How one report line is drawn: without its two-character prefix, blue for "F", red for "T".
struct InfoLineLook {
    QString text;
    QColor colour;  // invalid: the list's own font colour
};
InfoLineLook LookOfInfoLine(const QString& line);

// The message list window of the batch import: created hidden at start, shown on top without
// taking the focus, and without title-bar buttons until the import allows closing it.
class TShowInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TShowInfoForm(QWidget* parent = nullptr);
    ~TShowInfoForm() override;

    // Sets the caption, empties the list and shows the window, not modal.
    void OpenInfoList(const QString& caption);
    void AddInfoLine(const QString& text);
    // Gives the window its system menu, minimize and maximize buttons once the import is over.
    void AllowClosing();
    QStringList Lines() const;

    QListWidget* ListBox1;
    QWidget* Panel1;
    QPushButton* BBtnSave;
    QPushButton* BBtnCancel;

    void BBtnSaveClick();
    void BBtnCancelClick();

private:
    void setTitleButtons(bool withButtons);
};

// The program's one message list window.
TShowInfoForm* ShowInfoForm();
void SetShowInfoForm(TShowInfoForm* form);
