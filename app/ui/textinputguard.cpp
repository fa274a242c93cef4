#include "ui/textinputguard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>

#include "ui/messageservice.h"

namespace {

// What QLineEdit means by "no limit".
constexpr int NoLimit = 32767;

class GuardingValidator : public QValidator {
public:
    explicit GuardingValidator(QLineEdit* edit) : QValidator(edit), edit_(edit) {}

    // The edit would cut a paste, and a text the program sets, to its limit before any validator sees
    // it: the validator keeps the limit.
    void takeLimit() const {
        if (edit_->maxLength() == NoLimit)
            return;
        limit_ = edit_->maxLength();
        edit_->setMaxLength(NoLimit);
    }
    void setLimit(int limit) { limit_ = limit; }

    State validate(QString& input, int& pos) const override {
        const qsizetype before = input.left(pos).count(QChar(0));
        input.remove(QChar(0));
        pos -= int(before);
        // A text the program sets comes without undo steps: it is kept whole, and the edit still reports
        // Enter and the end of editing; the data module refuses to save what does not fit its column.
        // The operator may shorten an over-long text, never lengthen it.
        if (input.size() <= limit_ || !edit_->isUndoAvailable() || input.size() <= lastAccepted_.size()) {
            lastAccepted_ = input;
            return Acceptable;
        }
        // More than one character at once in the edit the operator works in: a paste or a drop,
        // which the edit undoes whole.
        if (insertedLength(input) > 1 && operatorWorksIn())
            ShowInfo(
                QStringLiteral("粘贴的文字有%1个字，此处最多%2个字，没有粘贴").arg(input.size()).arg(limit_));
        return Invalid;
    }

private:
    // The edit has its window's focus, itself or through the combo box it belongs to.
    bool operatorWorksIn() const {
        const QWidget* focus = edit_->window()->focusWidget();
        return focus && (focus == edit_ || focus == edit_->parentWidget());
    }

    // How many characters the change put in, against the text last accepted: what is left between the
    // common beginning and end.
    qsizetype insertedLength(const QString& input) const {
        const qsizetype shorter = qMin(input.size(), lastAccepted_.size());
        qsizetype head = 0;
        while (head < shorter && input.at(head) == lastAccepted_.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               input.at(input.size() - 1 - tail) == lastAccepted_.at(lastAccepted_.size() - 1 - tail))
            ++tail;
        return input.size() - head - tail;
    }

    QLineEdit* edit_;
    mutable int limit_ = NoLimit;
    mutable QString lastAccepted_;
};

// Every widget is polished before it is first shown, so no edit can take input before it is guarded. A
// limit a window sets later is taken over before any paste or drop can reach the edit: when it gets the
// focus, a key, its context menu or a drag. An editable combo box hands these to its edit directly.
class TextInputGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Polish:
            case QEvent::FocusIn:
            case QEvent::KeyPress:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
                break;
            default:
                return false;
        }
        QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
        if (auto* combo = qobject_cast<QComboBox*>(watched))
            edit = combo->lineEdit();
        if (!edit)
            return false;
        // Number and date edits bring their own validators, which refuse NUL already.
        if (!edit->validator())
            edit->setValidator(new GuardingValidator(edit));
        if (auto* guard = dynamic_cast<const GuardingValidator*>(edit->validator()))
            guard->takeLimit();
        return false;
    }
};

}  // namespace

void InstallTextInputGuard(QCoreApplication* app) {
    app->installEventFilter(new TextInputGuard(app));
}

void LimitLength(QLineEdit* edit, int maxLength) {
    auto* guard = const_cast<GuardingValidator*>(dynamic_cast<const GuardingValidator*>(edit->validator()));
    if (!guard && edit->validator()) {
        edit->setMaxLength(maxLength);
        return;
    }
    if (!guard) {
        guard = new GuardingValidator(edit);
        edit->setValidator(guard);
    }
    guard->setLimit(maxLength);
}
