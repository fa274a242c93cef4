/*
 * Tests TProductForm, the product window over ProductInfo, and ShowProductForm, which opens it.
 * Most cases insert five rows through addProducts, open the form and check grid text, control
 * values, enabled states and the SQL issued once statement logging is on. The rows repeat a name
 * under two types, give one type code with blanks, and let an Orders row block a delete. In every
 * check the totals in ceWaterCount and ceBucketCount equal the stock of rows typed exactly '1' and
 * exactly '2'.
 */
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "addoutcome.h"
#include "formcontrols.h"
#include "pasting.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/masterdata/tproductform.h"
#include "ui/textinputguard.h"

namespace {

// Columns in order: name, type code, order price, stock, sell price and memo. For example, the
// first row has stock 100 and sells at 12.5.
void addProducts(TestDatabase& db) {
    db.dm().ExecSql("Insert into ProductInfo Values ('纯净水', '1', 8, 100, 12.5, '桶装')");
    db.dm().ExecSql("Insert into ProductInfo Values ('矿泉水', '1', 9, 20, 15, '')");
    db.dm().ExecSql("Insert into ProductInfo Values ('纯净水', '2', 30, 7, 0, '')");
    db.dm().ExecSql("Insert into ProductInfo Values ('旧桶', ' 2 ', 0, 1000, 0, '')");
    db.dm().ExecSql("Insert into ProductInfo Values ('水票', '3', 1, 500, 2, '')");
}

// Whether the form's named child control is enabled.
bool enabled(QWidget& form, const char* name) {
    return control<QWidget>(form, name)->isEnabled();
}

// Stock of the row with that name and type, as text. It is empty when no row matches, which the
// delete case relies on.
QString stock(TestDatabase& db, const QString& name, const QString& type) {
    return db.scalar("Select QuantityInStore from ProductInfo where ProductName = '" + name +
                     "' and ProductType = '" + type + "'");
}

}  // namespace

class TestProductForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallTextInputGuard(qApp); }

    // The form is never shown, yet its grid, totals and first-row edits are already filled when it
    // is built.
    void openingShowsListTotalsAndFirstRow() {
        TestDatabase db;
        addProducts(db);
        ScriptedMessagesGuard msgs;
        TProductForm form;
        QCOMPARE(form.windowTitle(), QString("产品信息"));
        QCOMPARE(form.GridDataSet.recordCount(), 5);
        // 100 + 20 from the two rows of type '1'.
        QCOMPARE(control<QSpinBox>(form, "ceWaterCount")->value(), 120);
        // Only the row typed '2' counts. The ' 2 ' row with stock 1000 is left out, though the
        // grid shows it as 空桶.
        QCOMPARE(control<QSpinBox>(form, "ceBucketCount")->value(), 7);
        QCOMPARE(control<QLineEdit>(form, "EdtProductName")->text(), QString("纯净水"));
        QCOMPARE(control<QComboBox>(form, "cmbProductType")->currentText(), QString("饮用水"));
        QCOMPARE(control<QDoubleSpinBox>(form, "ceSellPrice")->value(), 12.5);
        auto* grid = form.DBGridEh1->model();
        QCOMPARE(grid->index(4, 1).data().toString(), QString("水票"));
        QCOMPARE(grid->index(0, 4).data().toString(), QString("￥12.50"));
        QCOMPARE(grid->index(3, 1).data().toString(), QString("空桶"));
        // Browsing: the edits are locked, add, modify and delete are enabled, and save and cancel
        // are disabled.
        QVERIFY(!enabled(form, "EdtProductName") && !enabled(form, "ceOrderPrice"));
        QVERIFY(enabled(form, "BBtnAdd") && enabled(form, "BBtnModify") && enabled(form, "BBtnDel"));
        QVERIFY(!enabled(form, "BBtnSave") && !enabled(form, "BBtnCancel"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void addingWritesTheRowAndRefusesDuplicates() {
        TestDatabase db;
        addProducts(db);
        ScriptedMessagesGuard msgs;
        TProductForm form;
        form.show();
        db.dm().setStatementLogging(true);

        click(form, "BBtnAdd");
        QCOMPARE(form.EditMode, short(TDataBaseForm::Adding));
        QVERIFY(enabled(form, "EdtProductName") && enabled(form, "cmbProductType"));
        QVERIFY(!enabled(form, "BBtnAdd") && enabled(form, "BBtnSave"));
        QCOMPARE(control<QLineEdit>(form, "EdtProductName")->text(), QString());
        QCOMPARE(control<QSpinBox>(form, "ceStore")->value(), 0);

        click(form, "BBtnSave");
        // A save with no name is refused before any lookup.
        QCOMPARE(msgs->texts(), QStringList{"请输入产品名称"});

        // The name is trimmed, so with the default type 饮用水 it collides with the existing row; the
        // message joins name and type name.
        TypeText(control<QWidget>(form, "EdtProductName"), " 纯净水 ");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts().last(), QString("纯净水饮用水产品信息已经存在！"));
        QCOMPARE(db.count("ProductInfo"), 5);

        // Index 3 is type code '4', so the same name under a new type is accepted.
        control<QComboBox>(form, "cmbProductType")->setCurrentIndex(3);
        TypeText(control<QWidget>(form, "ceOrderPrice"), "150.5");
        TypeText(control<QWidget>(form, "ceStore"), "-2");
        TypeText(control<QWidget>(form, "ceSellPrice"), "199");
        TypeText(control<QWidget>(form, "EdtMemo"), "O'Neil 款");
        click(form, "BBtnSave");
        // Every value is written as quoted text with the quote in the memo doubled. A negative
        // stock is accepted.
        QCOMPARE(db.dm().statementLog().filter("Insert").value(0),
                 QString("Insert into ProductInfo Values( '纯净水','4','150.5','-2','199','O''Neil 款')"));
        QCOMPARE(db.scalar("Select Memo from ProductInfo where ProductType = '4'"), QString("O'Neil 款"));
        QCOMPARE(db.scalar("Select OrderPrice from ProductInfo where ProductType = '4'"), QString("150.5"));
        QCOMPARE(stock(db, "纯净水", "4"), QString("-2"));
        QCOMPARE(form.GridDataSet.recordCount(), 6);
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        QVERIFY(!enabled(form, "EdtProductName") && enabled(form, "BBtnAdd"));
    }

    // The key compares ASCII letters without regard to case; the window refuses what the key would.
    void enteredNameIsStoredOrRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");         // position in the order type list
        QTest::addColumn<QString>("message");  // empty: stored as `stored`
        QTest::addColumn<QString>("stored");
        // Set against Brien of type '2'. Index 1 is code '2', so brien collides.
        QTest::newRow("name in other letter case") << "brien" << 1 << "brien空桶产品信息已经存在！"
                                                   << "";
        QTest::newRow("same letters, other type") << "BRIEN" << 0 << ""
                                                  << "BRIEN";
        // äpfel differs from the stored Äpfel, so it is stored although the type is the same.
        QTest::newRow("non-ASCII letters keep their case") << "äpfel" << 0 << ""
                                                           << "äpfel";
        QTest::newRow("quotes and \";\"") << "'; drop table x; --" << 0 << ""
                                          << "'; drop table x; --";
        QTest::newRow("outside GBK") << "水😀" << 0 << ""
                                     << "水😀";
        QTest::newRow("NUL dropped at the edit") << QString("纯") + QChar(0) + "净" << 0 << ""
                                                 << "纯净";
    }
    void enteredNameIsStoredOrRefused() {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TestDatabase db;
        db.dm().ExecSql("Insert into ProductInfo Values ('Brien', '2', 0, 0, 0, '')");
        db.dm().ExecSql("Insert into ProductInfo Values ('Äpfel', '1', 0, 0, 0, '')");
        const QString dump = "Select ProductName || '/' || ProductType as v from ProductInfo";
        const QStringList before = db.sortedColumn(dump);
        ScriptedMessagesGuard msgs;
        TProductForm form;
        form.show();
        click(form, "BBtnAdd");
        PasteText(control<QWidget>(form, "EdtProductName"), name);
        control<QComboBox>(form, "cmbProductType")->setCurrentIndex(type);
        click(form, "BBtnSave");
        // The dump joins name and type code, and the code is the list index plus one.
        CheckAddOutcome(form, db, *msgs, dump, before, message, stored + '/' + QString::number(type + 1));
    }

    void modifyingKeepsNameAndType() {
        TestDatabase db;
        addProducts(db);
        ScriptedMessagesGuard msgs;
        TProductForm form;
        form.show();
        // The focus check below holds only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        db.dm().setStatementLogging(true);
        click(form, "BBtnModify");
        QCOMPARE(form.EditMode, short(TDataBaseForm::Modifying));
        // Modifying locks name and type, the key of the update, and puts the focus on the order
        // price.
        QVERIFY(!enabled(form, "EdtProductName") && !enabled(form, "cmbProductType"));
        QVERIFY(control<QWidget>(form, "ceOrderPrice")->hasFocus());
        TypeText(control<QWidget>(form, "ceStore"), "88");
        click(form, "BBtnSave");
        // The update sets the four editable columns and selects the row by name and type.
        QCOMPARE(db.dm().statementLog().filter("update").value(0),
                 QString("update ProductInfo set OrderPrice = '8', QuantityInStore = '88', RefSellPrice = "
                         "'12.5',Memo = '桶装'  where ProductName = '纯净水' and ProductType = '1'"));
        QCOMPARE(stock(db, "纯净水", "1"), QString("88"));
        // The same name under type '2' keeps its stock of 7.
        QCOMPARE(stock(db, "纯净水", "2"), QString("7"));
        QCOMPARE(db.count("ProductInfo"), 5);
        // 88 + 20 once the type '1' stock is changed.
        QCOMPARE(control<QSpinBox>(form, "ceWaterCount")->value(), 108);
        QCOMPARE(msgs->texts(), QStringList());
    }

    // Postings move the stock while the window is open, also on other counters: a price changed here
    // must not write the stock back as it was read.
    void modifyingThePriceKeepsTheStockPostingsMoved() {
        TestDatabase db;
        addProducts(db);
        ScriptedMessagesGuard msgs;
        TProductForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        click(form, "BBtnModify");
        // A posting made after the form read the row takes 3 from the stock of 100.
        db.dm().ExecSql(
            "Update ProductInfo Set QuantityInStore = QuantityInStore - 3 where ProductType = '1' "
            "and ProductName = '纯净水'");
        TypeText(control<QWidget>(form, "ceSellPrice"), "13");
        click(form, "BBtnSave");
        // The stock ends at 97, what the posting left, and not at the 100 the form read.
        QCOMPARE(stock(db, "纯净水", "1"), QString("97"));
        QCOMPARE(
            db.scalar(
                "Select RefSellPrice from ProductInfo where ProductName = '纯净水' and ProductType = '1'"),
            QString("13"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void deletionRefusedWhileOrdersExist() {
        TestDatabase db;
        addProducts(db);
        // An order naming 纯净水 with no product type given.
        db.dm().ExecSql("Insert into Orders (OrderType, CustID, ProductName) Values ('1', 'C1', '纯净水')");
        ScriptedMessagesGuard msgs;
        TProductForm form;
        form.show();

        // Answered no, the delete stops after its confirmation, and all rows stay.
        msgs->answers = {false};
        click(form, "BBtnDel");
        QCOMPARE(msgs->texts(), QStringList{"是否删除选中产品信息?"});
        QCOMPARE(db.count("ProductInfo"), 5);

        msgs->answers = {true};
        click(form, "BBtnDel");
        // Answered yes, the delete is refused because of the order, and the row and its edits
        // stay.
        QCOMPARE(msgs->texts().last(), QString("该产品已有订单，请先修改该类产品订单信息!"));
        QCOMPARE(stock(db, "纯净水", "1"), QString("100"));
        QCOMPARE(control<QLineEdit>(form, "EdtProductName")->text(), QString("纯净水"));

        // The same name under another type has no order and goes.
        form.SelectRow(2);
        QTest::mouseClick(form.DBGridEh1->viewport(), Qt::LeftButton, {},
                          form.DBGridEh1->visualRect(form.DBGridEh1->model()->index(2, 0)).center());
        // Row 2 is 纯净水 under type '2'; after the selection and click the edits show it.
        QCOMPARE(control<QComboBox>(form, "cmbProductType")->currentText(), QString("空桶"));
        msgs->answers = {true};
        click(form, "BBtnDel");
        QCOMPARE(stock(db, "纯净水", "2"), QString());
        QCOMPARE(db.count("ProductInfo"), 4);
        QCOMPARE(control<QLineEdit>(form, "EdtProductName")->text(), QString());
        // Deleting the only row typed exactly '2' brings the bucket total to 0.
        QCOMPARE(control<QSpinBox>(form, "ceBucketCount")->value(), 0);
    }

    void cancelReturnsToTheCurrentRow() {
        TestDatabase db;
        addProducts(db);
        ScriptedMessagesGuard msgs;
        TProductForm form;
        form.show();
        // Cancel from Adding throws away the typed name and shows the current row again, locked.
        click(form, "BBtnAdd");
        TypeText(control<QWidget>(form, "EdtProductName"), "新品");
        click(form, "BBtnCancel");
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        QCOMPARE(control<QLineEdit>(form, "EdtProductName")->text(), QString("纯净水"));
        QVERIFY(!enabled(form, "EdtProductName"));
        QCOMPARE(db.count("ProductInfo"), 5);
    }

    void opensModallyAndIsFreedWhenClosed() {
        TestDatabase db;
        addProducts(db);
        ScriptedMessagesGuard msgs;
        bool seen = false;
        // The zero-delay timer fires only once an event loop runs, so ShowProductForm must run one
        // before it returns. The timer records whether the visible form is modal and closes it.
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<TProductForm*>(window); form && form->isVisible()) {
                    seen = form->isModal();
                    form->close();
                }
            }
        });
        ShowProductForm(nullptr);
        QVERIFY(seen);
        // After the call returns, no top-level widget may be a TProductForm.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TProductForm*>(window));
    }
};

QTEST_MAIN(TestProductForm)
#include "tst_productform.moc"
