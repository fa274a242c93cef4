/*
 * Every message call is appended to shown, and each call that needs an answer takes the next one
 * from its queue, falling back to a refusal (false, -1 or an empty name) when that queue is empty.
 * The guard installs the scripted service on construction and puts the previous one back on
 * destruction, keeping a raw pointer for access while the installed service holds ownership.
 */
#include "scriptedmessages.h"

void ScriptedMessages::information(const QString& title, const QString& text) {
    shown.push_back({"info", title, text});
}

void ScriptedMessages::error(const QString& title, const QString& text) {
    shown.push_back({"error", title, text});
}

bool ScriptedMessages::question(const QString& title, const QString& text) {
    shown.push_back({"question", title, text});
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

int ScriptedMessages::choose(const QString& title, const QString& text, const QStringList& buttons) {
    // The button labels follow the text after a newline, joined by slashes, so texts() shows the
    // offered choices too.
    shown.push_back({"choice", title, text + QLatin1Char('\n') + buttons.join(QLatin1Char('/'))});
    if (choices.empty())
        return -1;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
}

QString ScriptedMessages::openFileName(const QString& caption, const QString& directory,
                                       const QString& filter) {
    // Caption and directory go joined into the title, with an empty text, so texts() lists an
    // empty string for each file dialog.
    shown.push_back({"open", caption + directory, QString()});
    fileFilters << filter;
    if (fileAnswers.empty())
        return {};
    QString name = fileAnswers.front();
    fileAnswers.pop_front();
    return name;
}

QString ScriptedMessages::saveFileName(const QString& caption, const QString& fileName,
                                       const QString& filter) {
    // Save dialogs share the open dialog's record, filter list and fileAnswers queue.
    return openFileName(caption, fileName, filter);
}

QStringList ScriptedMessages::texts() const {
    QStringList list;
    for (const auto& s : shown)
        list << s.text;
    return list;
}

ScriptedMessagesGuard::ScriptedMessagesGuard() {
    auto scripted = std::make_unique<ScriptedMessages>();
    scripted_ = scripted.get();
    // The pointer is taken before ownership moves into SetMessageService, and it is used only
    // while this guard keeps the scripted service installed.
    previous_ = SetMessageService(std::move(scripted));
}

ScriptedMessagesGuard::~ScriptedMessagesGuard() {
    SetMessageService(std::move(previous_));
}
