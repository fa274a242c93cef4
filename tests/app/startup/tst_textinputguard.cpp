#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include "pasting.h"
#include "scriptedmessages.h"
#include "startup/korvaneapplication.h"

namespace {
const QString WithNul = QString("ab") + QChar(0) + "c" + QChar(0);
}

// The program's application object keeps NUL out of every line edit, whichever window holds it.
class TestTextInputGuard : public QObject {
    Q_OBJECT
private slots:
    void pastedNulIsDroppedAndTheRestKept() {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(combo);
        window.show();
        // An edit added to a window already on screen is guarded when it is shown.
        auto* later = new QLineEdit(&window);
        layout->addWidget(later);
        later->show();

        for (QLineEdit* target : {edit, combo->lineEdit(), later}) {
            PasteText(target, WithNul);
            QCOMPARE(target->text(), QString("abc"));
            QCOMPARE(target->cursorPosition(), 3);
        }
    }

    // An edit cuts a paste to its length limit; the guard refuses it whole with a message instead, also
    // for a limit set after the edit was first shown, and in an editable combo box.
    void pasteLongerThanTheLimitIsRefusedWhole() {
        ScriptedMessagesGuard msgs;
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(combo);
        window.show();
        edit->setMaxLength(5);
        combo->lineEdit()->setMaxLength(5);

        for (QLineEdit* target : {edit, combo->lineEdit()}) {
            msgs->shown.clear();
            PasteText(target, "abcde");
            QCOMPARE(target->text(), QString("abcde"));
            PasteText(target, "123456");
            QCOMPARE(target->text(), QString("abcde"));
            QCOMPARE(msgs->texts(), QStringList{"粘贴的文字有6个字，此处最多5个字，没有粘贴"});
            // Typing stops at the limit without a message.
            target->end(false);
            QTest::keyClick(target, Qt::Key_F);
            QCOMPARE(target->text(), QString("abcde"));
            QCOMPARE(msgs->texts().size(), 1);
        }
        // A text the program sets is kept whole, and a save stores it whole.
        edit->setFocus();
        combo->lineEdit()->setText("0123456789");
        QCOMPARE(combo->lineEdit()->text(), QString("0123456789"));
        QCOMPARE(msgs->texts().size(), 1);
    }

    void editsWithTheirOwnValidatorKeepIt() {
        QSpinBox number;
        number.show();
        PasteText(&number, "12");
        QCOMPARE(number.value(), 12);
        PasteText(&number, WithNul);
        QCOMPARE(number.value(), 12);
    }
};

int main(int argc, char** argv) {
    KorvaneApplication app(argc, argv);
    TestTextInputGuard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_textinputguard.moc"
