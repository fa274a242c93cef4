#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Every message box, question and file dialog of the program goes through this service, so that
// tests can replace it with a scripted responder.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void information(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString& title, const QString& text) = 0;
    // A choice among the buttons, captioned in order; the index of the one chosen, -1 when the box
    // was closed without a choice.
    virtual int choose(const QString& title, const QString& text, const QStringList& buttons) = 0;
    // Empty when the user cancels; the dialog starts in the directory.
    virtual QString openFileName(const QString& caption, const QString& directory, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& fileName, const QString& filter) = 0;
};

MessageService& Messages();
// Installs a service (tests install a scripted one); returns the one it replaces.
std::unique_ptr<MessageService> SetMessageService(std::unique_ptr<MessageService> service);

// The application title used by message boxes.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// An information box with one OK button, titled with the application title.
void ShowInfo(const QString& text);
// A Yes/No question titled with the application title.
bool AskYesNo(const QString& text);
// A choice among the buttons, titled with the application title; see MessageService::choose.
int AskChoice(const QString& text, const QStringList& buttons);
// The error box of the last-resort handler.
void ShowError(const QString& text);
