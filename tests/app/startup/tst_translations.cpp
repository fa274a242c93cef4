/*
 * Checks that LoadChineseTranslations installs translations under which standard button texts come
 * back in Chinese with their mnemonics.
 */
#include <QtTest>

#include "startup/translations.h"

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsReadInChinese() {
        QVERIFY(LoadChineseTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("是(&Y)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"), QString("否(&N)"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
