/*
 * Drives the system-information dialog against a GBK-encoded Korvane.ini in the fixture's
 * application directory, and checks what it loads, writes and reports. Each test builds a
 * TestDatabase fixture and records shown messages through ScriptedMessagesGuard. It then reads
 * results back both from the in-memory App() state and from the file. The dialog takes the caption
 * and the new-call flash flag from memory but the company and shop name from the file. OK writes
 * to both memory and file, while Cancel leaves the file untouched.
 */
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTimer>
#include <QtTest>

#include "appstate.h"
#include "config/korvanesettings.h"
#include "config/sysinfoform.h"
#include "formcontrols.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/messageservice.h"

namespace {

// Encodes as GBK so the written file holds the bytes that the Chinese comparisons expect the
// dialog to decode.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// Reads one key back from Korvane.ini; the "<absent>" default tells a missing key apart from an
// empty value.
QString stored(const QString& section, const QString& key) {
    return KorvaneIniFile().readString(section, key, "<absent>");
}

}  // namespace

class TestSysInfoForm : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Runs before every test: resets the shared application state and sets an in-memory title
        // that differs from any title written to the file, so each check shows which source the
        // dialog used.
        App() = AppState();
        SetApplicationTitle("内存标题");
    }

    void openingShowsStoredAndInMemoryValues() {
        TestDatabase db;
        db.writeFile("Korvane.ini",
                     gbk("[SysInfo]\nCaption=文件标题\nCompany=清泉\nSelfName=清泉站\nSelfAddr=建设路\n"
                         "SelfTels=0571\nNewTelFlash=1\n"));
        // Memory says false while the file says 1, so the unticked box proves the flag is taken
        // from memory.
        App().NewTelFlash = false;
        ScriptedMessagesGuard msgs;
        TSetSysInfoForm form;
        QCOMPARE(form.windowTitle(), QString("设置系统信息"));
        QCOMPARE(control<QLineEdit>(form, "EdtCompName")->text(), QString("清泉"));
        // The file's Caption is 文件标题, yet the edit shows the in-memory title.
        QCOMPARE(control<QLineEdit>(form, "EdtSoftName")->text(), QString("内存标题"));
        QCOMPARE(control<QLineEdit>(form, "EdtSelfName")->text(), QString("清泉站"));
        QVERIFY(!control<QCheckBox>(form, "cbFlashNewTel")->isChecked());
        // The file has no QuitMenuWidth, and the spin box shows 95.
        QCOMPARE(control<QSpinBox>(form, "CEQuitWidth")->value(), 95);
        QCOMPARE(msgs->texts(), QStringList());
    }

    void confirmingWritesTrimmedValuesAndSetsMemory() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TSetSysInfoForm form;
        form.show();
        // Typing the company name afterwards also replaces the shop-name edit, as the next check
        // shows; the stored SelfName then equals the trimmed company name.
        TypeText(control<QWidget>(form, "EdtSelfName"), "先输入的店名");
        TypeText(control<QWidget>(form, "EdtCompName"), " 新公司 ");
        QCOMPARE(control<QLineEdit>(form, "EdtSelfName")->text(), QString(" 新公司 "));
        TypeText(control<QWidget>(form, "EdtSoftName"), "  新标题 ");
        control<QCheckBox>(form, "cbFlashNewTel")->setChecked(false);
        // TypeText clears the spin box with Ctrl+A and Delete before the digits, so the value
        // becomes 120 rather than digits appended to the old value.
        TypeText(control<QWidget>(form, "CEQuitWidth"), "120");
        QTest::mouseClick(control<QPushButton>(form, "BBtnOK"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Blanks around typed values are trimmed before they reach memory and file, for example "
        // 新标题 " becomes "新标题".
        QCOMPARE(ApplicationTitle(), QString("新标题"));
        QCOMPARE(App().NewTelFlash, false);
        QCOMPARE(App().QuitMenuWidth, 120);
        QCOMPARE(stored("SysInfo", "Caption"), QString("新标题"));
        QCOMPARE(stored("SysInfo", "Company"), QString("新公司"));
        QCOMPARE(stored("SysInfo", "SelfName"), QString("新公司"));
        QCOMPARE(stored("SysInfo", "NewTelFlash"), QString("0"));
        // The width is written to the MenuInfo section, not SysInfo.
        QCOMPARE(stored("MenuInfo", "QuitMenuWidth"), QString("120"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void absentWidthIsStoredAs95AndCancelWritesNothing() {
        TestDatabase db;
        db.writeFile("Korvane.ini", gbk("[SysInfo]\nCompany=甲\n"));
        ScriptedMessagesGuard msgs;
        {
            TSetSysInfoForm form;
            TypeText(control<QWidget>(form, "EdtCompName"), "乙");
            QTest::mouseClick(control<QPushButton>(form, "BBtnCancel"), Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        QCOMPARE(stored("SysInfo", "Company"), QString("甲"));
        // Cancelling wrote no width either.
        QCOMPARE(stored("MenuInfo", "QuitMenuWidth"), QString("<absent>"));
        // ShowSetSysInfoForm runs a modal loop, so the OK click is queued with a zero-delay timer
        // that fires once the dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<TSetSysInfoForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            QTest::mouseClick(control<QPushButton>(*form, "BBtnOK"), Qt::LeftButton);
        });
        // True because the dialog was accepted; accepting writes the width 95 although the file
        // never held one.
        QVERIFY(ShowSetSysInfoForm(nullptr));
        QCOMPARE(stored("MenuInfo", "QuitMenuWidth"), QString("95"));
        QCOMPARE(App().QuitMenuWidth, 95);
    }

    void missingFileIsReportedAndNothingChanges() {
        TestDatabase db;
        // Removing the file before the form exists makes its constructor take the missing-file
        // path.
        QFile::remove(TestDatabase::appDir() + "/Korvane.ini");
        ScriptedMessagesGuard msgs;
        TSetSysInfoForm form;
        QCOMPARE(msgs->texts(), QStringList{"应用程序目录下缺少Korvane.ini文件！"});
        QCOMPARE(control<QLineEdit>(form, "EdtSoftName")->text(), QString());
        TypeText(control<QWidget>(form, "EdtSoftName"), "标题");
        QTest::mouseClick(control<QPushButton>(form, "BBtnOK"), Qt::LeftButton);
        // Confirming without a file shows a second message; only the count is checked.
        QCOMPARE(msgs->texts().size(), 2);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(ApplicationTitle(), QString("内存标题"));
        // No write happened, not even one that would create the file.
        QVERIFY(!QFile::exists(TestDatabase::appDir() + "/Korvane.ini"));
    }

    void textOutsideGbkIsRefusedBeforeWriting() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TSetSysInfoForm form;
        // setText puts a character outside GBK straight into the edit; the emoji is a surrogate
        // pair in QString.
        control<QLineEdit>(form, "EdtSelfAddr")->setText(QString::fromUtf8("路\U0001F600"));
        QTest::mouseClick(control<QPushButton>(form, "BBtnOK"), Qt::LeftButton);
        // The check runs before any write: the message names the offending character, the dialog
        // stays open, and the file keeps the fixture's default address.
        QCOMPARE(msgs->texts(), QStringList{"水店地址含有无法保存的字符“😀”"});
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(stored("SysInfo", "SelfAddr"), QString("建设路18号"));
        QCOMPARE(ApplicationTitle(), QString("内存标题"));
    }

    void enterMovesToTheNextControl() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TSetSysInfoForm form;
        form.show();
        // Focus checks need an active window, hence the wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        control<QWidget>(form, "EdtSelfTels")->setFocus();
        QTest::keyClick(control<QWidget>(form, "EdtSelfTels"), Qt::Key_Return);
        // Return moves focus to the next control instead of accepting the dialog, which stays
        // visible.
        QVERIFY(control<QWidget>(form, "cbFlashNewTel")->hasFocus());
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(TestSysInfoForm)
#include "tst_sysinfoform.moc"
