#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "callerid/telephonelibraries.h"
#include "ui/printlibrary.h"

namespace {

// A folder holding one library file under the name the program asks for.
struct ProgramFolder {
    QTemporaryDir dir;

    bool holdCopy(const QString& builtLibrary, const QString& asName) {
        return QFile::copy(QDir(KORVANE_LIB_DIR).filePath(builtLibrary), dir.filePath(asName));
    }
    bool holdText(const QString& asName) {
        QFile file(dir.filePath(asName));
        return file.open(QIODevice::WriteOnly) && file.write("not a library") > 0;
    }
};

}  // namespace

class TestProgramLibraries : public QObject {
    Q_OBJECT
private slots:
    // The library beside the program is the one bound; a broken one or one without a function stops
    // the start with a message naming the library and, where it applies, the function.
    void printLibraryFailuresNameWhatIsMissing() {
        {
            ProgramFolder folder;
            QVERIFY(folder.holdText("libPrintPrj.so"));
            QString failure;
            QVERIFY(!BindPrintLibrary(folder.dir.path(), &failure));
            QVERIFY2(failure.startsWith("无法加载动态库libPrintPrj.so，程序不能启动。"), qPrintable(failure));
        }
        {
            ProgramFolder folder;
            QVERIFY(folder.holdCopy("libOstrel.so", "libPrintPrj.so"));
            QString failure;
            QVERIFY(!BindPrintLibrary(folder.dir.path(), &failure));
            QCOMPARE(failure, QString("动态库libPrintPrj.so中缺少函数CreatePrintDataSet，程序不能启动。"));
        }
        QString failure;
        QVERIFY2(BindPrintLibrary(KORVANE_LIB_DIR, &failure), qPrintable(failure));
    }

    // The printing library stands in for a library without the telephone functions.
    void telephoneLibraryWithoutItsFunctionIsRefused() {
        QString failure;
        ProgramFolder halvic;
        QVERIFY(halvic.holdCopy("libPrintPrj.so", "libHalvic.so"));
        QVERIFY(!BindTelephoneLibraries(halvic.dir.path(), &failure));
        QCOMPARE(failure, QString("动态库libHalvic.so中缺少函数Setup_Tel，程序不能启动。"));
        QVERIFY(!TelLibs().bound());

        ProgramFolder ostrel;
        QVERIFY(ostrel.holdCopy("libHalvic.so", "libHalvic.so"));
        QVERIFY(ostrel.holdCopy("libEzdll.so", "libEzdll.so"));
        QVERIFY(ostrel.holdCopy("libPrintPrj.so", "libOstrel.so"));
        QVERIFY(!BindTelephoneLibraries(ostrel.dir.path(), &failure));
        QCOMPARE(failure, QString("动态库libOstrel.so中缺少函数SetConfig_USB，程序不能启动。"));
        QVERIFY(!TelLibs().bound());
    }
};

QTEST_MAIN(TestProgramLibraries)
#include "tst_programlibraries.moc"
