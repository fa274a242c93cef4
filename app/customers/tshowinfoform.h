#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QWidget>

class QListWidget;
class QProgressBar;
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

    // Sets the caption, empties the list and shows the window, not modal; BBtnCancel waits for
    // AllowClosing.
    void OpenInfoList(const QString& caption);
    // Appends a line and lets the window repaint before the caller goes on.
    void AddInfoLine(const QString& text);
    // Shows the progress bar at done of total rows.
    void SetProgress(int done, int total);
    // Once the import is over: system menu, minimize and maximize buttons, BBtnCancel, no progress bar.
    void AllowClosing();
    QStringList Lines() const;

    QListWidget* ListBox1;
    QWidget* Panel1;
    QProgressBar* ProgressBar1;
    QPushButton* BBtnSave;
    QPushButton* BBtnCancel;

    void BBtnSaveClick();
    void BBtnCancelClick();

private:
    static constexpr int RepaintIntervalMs = 40;
    void setTitleButtons(bool withButtons);
    QElapsedTimer repainted_;
};

// The program's one message list window.
TShowInfoForm* ShowInfoForm();
void SetShowInfoForm(TShowInfoForm* form);
