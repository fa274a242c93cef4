#pragma once

#include <QStringList>
#include <deque>

#include "ui/messageservice.h"

// Answers message boxes from a script and records every text shown, so tests can check the
// exact messages a window produced.
class ScriptedMessages : public MessageService {
public:
    struct Shown {
        QString kind;  // "info", "error", "question" or "choice"
        QString title;
        QString text;
    };

    void information(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;
    bool question(const QString& title, const QString& text) override;
    int choose(const QString& title, const QString& text, const QStringList& buttons) override;
    QString openFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& fileName, const QString& filter) override;

    std::deque<bool> answers;         // next answers to questions; "No" when empty
    std::deque<int> choices;          // next choices by button index; -1 (closed) when empty
    std::deque<QString> fileAnswers;  // next file names; cancel when empty
    std::vector<Shown> shown;
    QStringList fileFilters;  // the filter of every file dialog, in order

    QStringList texts() const;
};

// Installs a ScriptedMessages for the lifetime of the guard and restores the previous service.
class ScriptedMessagesGuard {
public:
    ScriptedMessagesGuard();
    ~ScriptedMessagesGuard();
    ScriptedMessagesGuard(const ScriptedMessagesGuard&) = delete;
    ScriptedMessagesGuard& operator=(const ScriptedMessagesGuard&) = delete;
    ScriptedMessages& operator*() { return *scripted_; }
    ScriptedMessages* operator->() { return scripted_; }

private:
    ScriptedMessages* scripted_;
    std::unique_ptr<MessageService> previous_;
};
