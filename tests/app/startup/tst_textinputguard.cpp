#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include "pasting.h"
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
