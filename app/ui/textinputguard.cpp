#include "ui/textinputguard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

class NulDroppingValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        const qsizetype before = input.left(pos).count(QChar(0));
        input.remove(QChar(0));
        pos -= int(before);
        return Acceptable;
    }
};

// Every widget is polished before it is first shown, so no edit can take input before it is guarded.
class TextInputGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            // Number and date edits bring their own validators, which refuse NUL already.
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->validator())
                edit->setValidator(new NulDroppingValidator(edit));
        }
        return false;
    }
};

}  // namespace

void InstallTextInputGuard(QCoreApplication* app) {
    app->installEventFilter(new TextInputGuard(app));
}
