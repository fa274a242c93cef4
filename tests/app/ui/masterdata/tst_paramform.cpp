#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QtTest>

#include "config/dictionaries.h"
#include "formcontrols.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/grid/gridmodel.h"
#include "ui/masterdata/tparamform.h"

namespace {

QString dictFile() {
    QFile file(TestDatabase::appDir() + "/DictParam.ini");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder("GBK");
    return QString(decoder.decode(file.readAll())).replace("\r\n", "\n");
}

}  // namespace

class TestParamForm : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(msgs->texts(), QStringList{"请输入区域编号："});

        TypeText(control<QWidget>(form, "EdtParamID"), " 03 ");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts().last(), QString("03已经存在！"));

        TypeText(control<QWidget>(form, "EdtParamID"), " 06 ");
        TypeText(control<QWidget>(form, "EdtParamName"), " 高新区 ");
        TypeText(control<QWidget>(form, "EdtParamMemo"), "新开");
        click(form, "BBtnSave");
        QVERIFY(dictFile().contains("05=开发区;;\n06=高新区;新开;\n"));
        QCOMPARE(DictNameOfCode(DictParam::Region, "06"), QString("高新区"));
        QCOMPARE(form.GridDataSet.recordCount(), 6);
        QCOMPARE(form.GridDataSet.text(5, "ParamValue"), QString("06"));
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        QVERIFY(!control<QWidget>(form, "EdtParamID")->isEnabled());
        QCOMPARE(msgs->texts().size(), 2);
    }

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

        msgs->answers = {true};
        click(form, "BBtnDel");
        QCOMPARE(msgs->texts(), QStringList{"是否删除选中的信息?"});
        QVERIFY(!dictFile().contains("01=东城"));
        QVERIFY(dictFile().contains("[区域信息]\n02=城西;;"));
        QCOMPARE(form.GridDataSet.recordCount(), 4);
        QCOMPARE(control<QLineEdit>(form, "EdtParamID")->text(), QString());
    }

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

        TParamForm second;
        QCOMPARE(control<QComboBox>(second, "cmbParamType")->count(), 0);
        QCOMPARE(msgs->texts().last(), QString("应用程序某录下缺少DictParam.ini文件"));
    }
};

QTEST_MAIN(TestParamForm)
#include "tst_paramform.moc"
