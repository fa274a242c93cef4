/*
 * Routes every message box, question and file dialog through one replaceable MessageService held
 * in a function-local static, which starts as DialogMessageService showing Qt boxes over the
 * active window. SetMessageService swaps another service in and hands back the one it replaced, so
 * the caller can reinstall it later. ShowInfo, AskYesNo, AskChoice and ShowError title their boxes
 * with the stored application title, which stays empty until SetApplicationTitle is called.
 */
#include "ui/messageservice.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

class DialogMessageService : public MessageService {
public:
    void information(const QString& title, const QString& text) override {
        QMessageBox::information(QApplication::activeWindow(), title, text, QMessageBox::Ok);
    }
    void error(const QString& title, const QString& text) override {
        QMessageBox::critical(QApplication::activeWindow(), title, text, QMessageBox::Ok);
    }
    bool question(const QString& title, const QString& text) override {
        return QMessageBox::question(QApplication::activeWindow(), title, text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    // Each caption becomes an AcceptRole button; the index returned follows the order of the
    // captions, not the on-screen order the box may choose.
    int choose(const QString& title, const QString& text, const QStringList& buttons) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        QList<QAbstractButton*> added;
        for (const QString& caption : buttons)
            added << box.addButton(caption, QMessageBox::AcceptRole);
        box.exec();
        // indexOf gives -1 when clickedButton() is null or is not one of the buttons added here.
        return int(added.indexOf(box.clickedButton()));
    }
    QString openFileName(const QString& caption, const QString& directory, const QString& filter) override {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, directory, filter);
    }
    QString saveFileName(const QString& caption, const QString& fileName, const QString& filter) override {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, fileName, filter);
    }
};

std::unique_ptr<MessageService>& currentService() {
    // Created on first use, so Messages() works before anything has been installed.
    static std::unique_ptr<MessageService> service = std::make_unique<DialogMessageService>();
    return service;
}

QString& currentTitle() {
    static QString title;
    return title;
}

}  // namespace

MessageService& Messages() {
    return *currentService();
}

std::unique_ptr<MessageService> SetMessageService(std::unique_ptr<MessageService> service) {
    // After the swap the parameter holds the previous service, which is returned to the caller as
    // its owner.
    std::swap(currentService(), service);
    return service;
}

QString ApplicationTitle() {
    return currentTitle();
}

void SetApplicationTitle(const QString& title) {
    currentTitle() = title;
}

void ShowInfo(const QString& text) {
    Messages().information(ApplicationTitle(), text);
}

bool AskYesNo(const QString& text) {
    return Messages().question(ApplicationTitle(), text);
}

int AskChoice(const QString& text, const QStringList& buttons) {
    return Messages().choose(ApplicationTitle(), text, buttons);
}

void ShowError(const QString& text) {
    Messages().error(ApplicationTitle(), text);
}
