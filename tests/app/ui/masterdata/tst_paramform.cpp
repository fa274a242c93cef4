#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QtTest>

#include "config/dictionaries.h"
#include "formcontrols.h"
#include "pasting.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/grid/gridmodel.h"
#include "ui/masterdata/tparamform.h"
#include "ui/textinputguard.h"

namespace {

// Returns an empty string when the file cannot be opened. CRLF becomes LF so that expected lines
// can be written with '\n' alone.
QString dictFile() {
    QFile file(TestDatabase::appDir() + "/DictParam.ini");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder("GBK");
    return QString(decoder.decode(file.readAll())).replace("\r\n", "\n");
}

}  // namespace

// Tests TParamForm, which edits the entries of DictParam.ini in TestDatabase::appDir(), one
// section per dictionary type. The type combo box drives the labels, grid column titles and
// GridDataSet rows. The cases check the file text itself through dictFile, and check the grid, the
// EditMode left behind and the recorded message texts. Add, modify and delete are driven through
// the form's buttons. A refusal must leave both the file and the grid as they were.
class TestParamForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallTextInputGuard(qApp); }

    // Type 0 is the region dictionary: 5 entries, with the first code 01 shown in the edit.
    // Switching to type 1 swaps label and titles and reloads 4 entries, the fourth with a remark.
    // No message is raised.
    void sectionsAndCaptionsFollowTheChosenType() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TParamForm form;
        auto* type = control<QComboBox>(form, "cmbParamType");
        QCOMPARE(type->count(), 2);
        QCOMPARE(type->itemText(0), QString("区域信息"));
        QCOMPARE(control<QLabel>(form, "LblParamID")->text(), QString("区域编号："));
        QCOMPARE(form.ColumnTitle(1), QString("区域名称"));
        QCOMPARE(form.GridDataSet.recordCount(), 5);
        QCOMPARE(control<QLineEdit>(form, "EdtParamID")->text(), QString("01"));

        type->setCurrentIndex(1);
        QCOMPARE(control<QLabel>(form, "LblParamName")->text(), QString("客户类型名称："));
        QCOMPARE(form.ColumnTitle(0), QString("客户类型编号"));
        QCOMPARE(form.ColumnTitle(2), QString("备注"));
        QCOMPARE(form.GridDataSet.recordCount(), 4);
        QCOMPARE(form.GridDataSet.text(3, "ParamMemo"), QString("进货单位"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void addingWritesTrimmedEntryAndRefusesExistingCode() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TParamForm form;
        form.show();
        click(form, "BBtnAdd");
        click(form, "BBtnSave");
        // The refusal quotes the code label's own text, colon included.
        QCOMPARE(msgs->texts(), QStringList{"请输入区域编号："});

        // Blanks around the code are trimmed before the existence check, so " 03 " collides with
        // 03.
        TypeText(control<QWidget>(form, "EdtParamID"), " 03 ");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts().last(), QString("03已经存在！"));

        TypeText(control<QWidget>(form, "EdtParamID"), " 06 ");
        TypeText(control<QWidget>(form, "EdtParamName"), " 高新区 ");
        TypeText(control<QWidget>(form, "EdtParamMemo"), "新开");
        click(form, "BBtnSave");
        // The entry is added after the last one, 05, as code=name;remark; with the code and name
        // trimmed.
        QVERIFY(dictFile().contains("05=开发区;;\n06=高新区;新开;\n"));
        // DictNameOfCode reads the new entry back from the file.
        QCOMPARE(DictNameOfCode(DictParam::Region, "06"), QString("高新区"));
        QCOMPARE(form.GridDataSet.recordCount(), 6);
        QCOMPARE(form.GridDataSet.text(5, "ParamValue"), QString("06"));
        // A successful save returns to Browsing with the code edit disabled.
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        QVERIFY(!control<QWidget>(form, "EdtParamID")->isEnabled());
        // Only the two refusals were shown; the save itself raised no message.
        QCOMPARE(msgs->texts().size(), 2);
    }

    // An entry is the line "code=name;remark;": what it cannot hold is refused before anything is written.
    void enteredTextIsStoredOrRefused_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("message");  // empty: stored
        QTest::addColumn<QString>("line");
        // Set against 0A, written before the form opens: codes compare without regard to letter
        // case.
        QTest::newRow("code in other letter case") << "0a"
                                                   << "新区"
                                                   << ""
                                                   << "0a已经存在！"
                                                   << "";
        // In each refusal the message names the field and quotes the first character it cannot
        // hold: ';' in name or remark, '=' in the code, or a character outside GBK.
        QTest::newRow("\";\" in the name") << "06"
                                           << "'; drop"
                                           << ""
                                           << "区域名称含有无法保存的字符“;”"
                                           << "";
        QTest::newRow("\";\" in the remark") << "06"
                                             << "高新区"
                                             << "新;开"
                                             << "备注含有无法保存的字符“;”"
                                             << "";
        QTest::newRow("name outside GBK") << "06"
                                          << "高新😀区"
                                          << ""
                                          << "区域名称含有无法保存的字符“😀”"
                                          << "";
        QTest::newRow("remark outside GBK") << "06"
                                            << "高新区"
                                            << "한"
                                            << "备注含有无法保存的字符“한”"
                                            << "";
        QTest::newRow("code outside GBK") << "𠀀6"
                                          << "高新区"
                                          << ""
                                          << "区域编号含有无法保存的字符“𠀀”"
                                          << "";
        QTest::newRow("\"=\" in the code") << "0=6"
                                           << "高新区"
                                           << ""
                                           << "区域编号含有无法保存的字符“=”"
                                           << "";
        // A code starting with '[' passes the form's own checks but the file write fails. The
        // failure is reported and the file is left as before.
        QTest::newRow("code the file cannot take") << "[6"
                                                   << "高新区"
                                                   << ""
                                                   << "DictParam.ini写入失败"
                                                   << "";
        // The edits drop NUL characters, so a remark of a single NUL is stored empty.
        QTest::newRow("NUL dropped at the edit")
            << "06" << QString("高新") + QChar(0) + "区" << QString(QChar(0)) << ""
            << "06=高新区;;";
        // Quotes and a tab are not separators, so they are kept in the line.
        QTest::newRow("quotes and a tab kept") << "0B"
                                               << "O'Neil \"东\"区"
                                               << "Tab\there"
                                               << ""
                                               << "0B=O'Neil \"东\"区;Tab\there;";
    }
    void enteredTextIsStoredOrRefused() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, remark);
        QFETCH(QString, message);
        QFETCH(QString, line);
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        // Written before the form opens, so the region grid shows 6 entries: a refused save leaves
        // 6 and a stored one makes 7.
        QVERIFY(WriteDictEntry(DictParam::Region, "0A", "旧区", ""));
        TParamForm form;
        form.show();
        const QString before = dictFile();
        click(form, "BBtnAdd");
        PasteText(control<QWidget>(form, "EdtParamID"), code);
        PasteText(control<QWidget>(form, "EdtParamName"), name);
        PasteText(control<QWidget>(form, "EdtParamMemo"), remark);
        click(form, "BBtnSave");
        if (message.isEmpty()) {
            QCOMPARE(msgs->texts(), QStringList());
            // The new line must follow 0A directly, the last entry before the add.
            QVERIFY2(dictFile().contains("0A=旧区;;\n" + line + "\n"), qPrintable(dictFile()));
            QCOMPARE(form.GridDataSet.recordCount(), 7);
            QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        } else {
            QCOMPARE(msgs->texts(), QStringList{message});
            QCOMPARE(dictFile(), before);
            QCOMPARE(form.GridDataSet.recordCount(), 6);
            // A refusal keeps the form in Adding, so the typed text stays in place for another
            // try.
            QCOMPARE(form.EditMode, short(TDataBaseForm::Adding));
        }
    }

    // Modifying the first entry 01 leaves its code locked and rewrites its line in place, still
    // before 02, with the grid keeping 5 rows.
    void modifyingAndDeletingChangeFileAndGrid() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TParamForm form;
        form.show();
        click(form, "BBtnModify");
        QVERIFY(!control<QWidget>(form, "EdtParamID")->isEnabled());
        TypeText(control<QWidget>(form, "EdtParamName"), "东城");
        click(form, "BBtnSave");
        QVERIFY(dictFile().contains("01=东城;;\n02=城西;;"));
        QCOMPARE(form.GridDataSet.recordCount(), 5);
        QCOMPARE(form.GridDataSet.text(0, "ParamName"), QString("东城"));

        // Answered yes, the delete removes the line, leaves the section header directly above 02,
        // drops the grid to 4 and clears the edits.
        msgs->answers = {true};
        click(form, "BBtnDel");
        QCOMPARE(msgs->texts(), QStringList{"是否删除选中的信息?"});
        QVERIFY(!dictFile().contains("01=东城"));
        QVERIFY(dictFile().contains("[区域信息]\n02=城西;;"));
        QCOMPARE(form.GridDataSet.recordCount(), 4);
        QCOMPARE(control<QLineEdit>(form, "EdtParamID")->text(), QString());
    }

    // The file is removed after the form loaded it. The save reports it missing, the grid keeps
    // its 5 rows, and the file is not created again.
    void missingDictionaryIsReportedAndNothingChanges() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TParamForm form;
        form.show();
        QFile::remove(TestDatabase::appDir() + "/DictParam.ini");
        click(form, "BBtnAdd");
        TypeText(control<QWidget>(form, "EdtParamID"), "07");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList{"应用程序目录下缺少DictParam.ini文件"});
        QCOMPARE(form.GridDataSet.recordCount(), 5);
        QVERIFY(!QFile::exists(TestDatabase::appDir() + "/DictParam.ini"));

        // A form opened without the file offers no types and reports the missing file when it
        // opens.
        TParamForm second;
        QCOMPARE(control<QComboBox>(second, "cmbParamType")->count(), 0);
        QCOMPARE(msgs->texts().last(), QString("应用程序某录下缺少DictParam.ini文件"));
    }
};

QTEST_MAIN(TestParamForm)
#include "tst_paramform.moc"
