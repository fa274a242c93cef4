/*
 * Drives the customer summary query form through its widgets against a seeded test database. The
 * tests check which customer IDs each search returns, the SQL it logs, the kind and type lists
 * fixed by the form's mode, picking by double-click, column formatting and totals, and print
 * preview. Each test builds a TestDatabase, usually fills it with AddShop, and then works the form
 * through small helpers that choose a field, enter a value and press BBtnSimpleSrc. Results are
 * read back from the form's GridDataSet, not from the grid widget. ScriptedMessagesGuard collects
 * message texts, so a search can be shown to raise none.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "clock.h"
#include "formcontrols.h"
#include "queries/tcustsumform.h"
#include "queryfixture.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/grid/gridmodel.h"
#include "ui/printlibrary.h"

namespace {

// Keeps the CustID of every record in record order, so a comparison checks both which rows came
// back and the order the query sorted them in.
QStringList custIds(const DataSet& rows) {
    QStringList ids;
    for (int row = 0; row < rows.recordCount(); ++row)
        ids << rows.text(row, "CustID");
    return ids;
}

// Returns the combo's entries in index order; an empty combo gives an empty list.
QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The field is chosen first because that choice decides whether the free-text EdtValue or the
// cmbValue list is in use. The value then goes into whichever one is in use before the search
// button is pressed.
void search(TCustSumForm& form, const QString& field, const QString& value) {
    form.cmbSelectItem->setCurrentText(field);
    // isHidden reports only an explicit hide, unlike isVisible, which is false for every child
    // while the form itself is not yet shown.
    if (!form.EdtValue->isHidden())
        TypeText(form.EdtValue, value);
    else
        form.cmbValue->setCurrentText(value);
    click(form, "BBtnSimpleSrc");
}

// Looks the column up by field name, so column order does not matter, and returns the cell as the
// grid formats it rather than the stored value.
QString columnText(TCustSumForm& form, int row, const QString& name) {
    return form.GridDataSet.displayText(row, form.GridDataSet.fieldIndex(name));
}

}  // namespace

class TestCustSumForm : public QObject {
    Q_OBJECT
private slots:
    // The print library is bound once for the whole run; if binding fails, the reason it reports
    // becomes the failure message.
    void initTestCase() {
        QString failure;
        QVERIFY2(BindPrintLibrary(KORVANE_LIB_DIR, &failure), qPrintable(failure));
    }

    // Sets the clock before every test so that date-dependent defaults do not depend on when the
    // suite runs.
    void init() { SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30))); }

    // Each row holds whether the supplier radio is clicked first, the field and value, the
    // expected CustIDs in CustID order, and the first logged statement. No field, or a blank or
    // whitespace value, adds no condition. The kind adds CustType <> '11' for customers or = '11'
    // for suppliers, but a type search replaces that with an exact type code. A single quote in a
    // value is doubled in the SQL.
    void simpleSearches_data() {
        QTest::addColumn<bool>("suppliers");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("statement");
        const QString all = "Select * from CustInfo where ";
        QTest::newRow("nothing chosen") << false << ""
                                        << "" << QStringList{"C001", "C002", "D100", "K'9", "s-01"}
                                        << all + "CustType <> '11' order by CustID";
        QTest::newRow("card") << false << "卡号"
                              << "C00" << QStringList{"C001", "C002"}
                              << all + "CustID like '%C00%' and CustType <> '11' order by CustID";
        QTest::newRow("card empty") << false << "卡号"
                                    << "  " << QStringList{"C001", "C002", "D100", "K'9", "s-01"}
                                    << all + "CustType <> '11' order by CustID";
        QTest::newRow("address") << false << "地址"
                                 << "东街" << QStringList{"C001", "D100"}
                                 << all + "CustAddr like '%东街%' and CustType <> '11' order by CustID";
        QTest::newRow("telephone") << false << "电话"
                                   << "001100" << QStringList{"D100", "K'9", "s-01"}
                                   << all + "ContactTel like '%001100%' and CustType <> '11' order by CustID";
        QTest::newRow("name quoted") << false << "名称"
                                     << "O'Brien" << QStringList{"K'9"}
                                     << all +
                                            "CustName like '%O''Brien%' and CustType <> '11' order by CustID";
        QTest::newRow("type") << false << "类别"
                              << "家庭" << QStringList{"C001", "D100"}
                              << all + "CustType = '01' order by CustID";
        // Even with suppliers chosen, a region search drops the kind condition entirely, so C001
        // is still found.
        QTest::newRow("region without kind")
            << true << "区域"
            << "城东" << QStringList{"C001"} << all + "Region = '01' order by CustID";
        // AddShop's s-01 is not typed '11', so the supplier contact search finds no one; the next
        // test retypes it to show the match.
        QTest::newRow("contact of suppliers")
            << true << "联系人"
            << "李" << QStringList{} << all + "ContactName like '%李%' and CustType = '11' order by CustID";
    }
    void simpleSearches() {
        QFETCH(bool, suppliers);
        QFETCH(QString, field);
        QFETCH(QString, value);
        TestDatabase db;
        AddShop(db);
        ScriptedMessagesGuard msgs;
        TCustSumForm form({}, false);
        form.show();
        if (suppliers)
            QTest::mouseClick(form.rbSupplyer, Qt::LeftButton);
        // Logging starts only after the form is built and shown, so entry 0 is the search's own
        // statement and not one the form ran while loading.
        db.dm().setStatementLogging(true);
        search(form, field, value);
        QTEST(custIds(form.GridDataSet), "found");
        QTEST(db.dm().statementLog().value(0), "statement");
        // A search, even one with a blank value, must not raise any message.
        QCOMPARE(msgs->texts(), QStringList());
    }

    void aSupplierTypedAsElevenIsListedUnderSuppliers() {
        TestDatabase db;
        AddShop(db);
        // With CustType set to '11', s-01 satisfies the supplier condition and becomes the only
        // match for the contact search.
        db.dm().ExecSql("Update CustInfo Set CustType = '11' where CustID = 's-01'");
        TCustSumForm form({}, false);
        form.show();
        QTest::mouseClick(form.rbSupplyer, Qt::LeftButton);
        search(form, "联系人", "李");
        QCOMPARE(custIds(form.GridDataSet), QStringList{"s-01"});
    }

    void modesFixTheKindAndTheTypeList() {
        TestDatabase db;
        {
            // Mode "1" checks the customer radio and disables both radios, and the type list then
            // offers only customer types.
            TCustSumForm form("1", true);
            QVERIFY(form.rbCustomer->isChecked());
            QVERIFY(!form.rbCustomer->isEnabled() && !form.rbSupplyer->isEnabled());
            form.cmbSelectItem->setCurrentText("类别");
            QCOMPARE(items(form.cmbValue), (QStringList{"家庭", "单位", "学校"}));
            // Filling the type list leaves nothing selected.
            QCOMPARE(form.cmbValue->currentIndex(), -1);
        }
        {
            // Mode "2" checks the supplier radio and disables it, and the type list offers only
            // the supplier type.
            TCustSumForm form("2", true);
            QVERIFY(form.rbSupplyer->isChecked());
            QVERIFY(!form.rbSupplyer->isEnabled());
            form.cmbSelectItem->setCurrentText("类别");
            QCOMPARE(items(form.cmbValue), QStringList{"供应商"});
        }
        {
            // With an empty mode, the radios stay usable.
            TCustSumForm form("", false);
            form.show();
            QVERIFY(form.rbSupplyer->isEnabled());
            form.cmbSelectItem->setCurrentText("类别");
            // Switching the kind after 类别 was chosen refills cmbValue with the supplier type.
            QTest::mouseClick(form.rbSupplyer, Qt::LeftButton);
            QCOMPARE(items(form.cmbValue), QStringList{"供应商"});
            // The region field brings up a list already set to 城东 and hides the free-text editor.
            form.cmbSelectItem->setCurrentText("区域");
            QCOMPARE(form.cmbValue->currentText(), QString("城东"));
            QVERIFY(form.EdtValue->isHidden());
        }
    }

    void pickingByDoubleClick() {
        TestDatabase db;
        AddShop(db);
        ScriptedMessagesGuard msgs;
        QString picked;
        // OpenCustomerQuery shows the form modally, so this zero-delay timer runs inside that
        // event loop. It finds the form as the active modal widget, searches, and double-clicks
        // the first row.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<TCustSumForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            search(*form, "名称", "小学");
            // Any cell of the row picks it; column 1 is used here and column 0 in the browsing
            // case below.
            const QModelIndex cell = form->DBGridEh1->model()->index(0, 1);
            form->DBGridEh1->setCurrentIndex(cell);
            emit form->DBGridEh1->doubleClicked(cell);
        });
        // Returns only after the timer's double-click has ended the modal form, handing back the
        // picked ID.
        picked = OpenCustomerQuery(nullptr, "1");
        QCOMPARE(picked, QString("C002"));

        // Built with an empty mode and false, the form treats a double-click as no pick: it stays
        // open and PickedCustID stays empty.
        TCustSumForm browsing({}, false);
        browsing.show();
        click(browsing, "BBtnSimpleSrc");
        const QModelIndex cell = browsing.DBGridEh1->model()->index(0, 0);
        browsing.DBGridEh1->setCurrentIndex(cell);
        emit browsing.DBGridEh1->doubleClicked(cell);
        QVERIFY(browsing.isVisible());
        QCOMPARE(browsing.PickedCustID(), QString());
    }

    void columnsTotalsAndCheckBoxes() {
        TestDatabase db;
        AddShop(db);
        // C001 and D100 are the two 东街 customers, so each total label sums both rows: bucket
        // counts 3+1=4, tickets 20+5=25, owed buckets 2+0=2.
        db.dm().ExecSql(
            "Update CustInfo Set RentBucketCount = 3, OweBucketCount = 2, RentBucketAmt = 90, "
            "BucketAmt = 50.5, TicketCount = 20, IsVIP = -1, SettleMode = '4' where CustID = 'C001'");
        db.dm().ExecSql("Update CustInfo Set RentBucketCount = 1, TicketCount = 5 where CustID = 'D100'");
        TCustSumForm form({}, false);
        form.show();
        search(form, "地址", "东街");
        QCOMPARE(form.LblCustCount->text(), QString("客户总数：2"));
        QCOMPARE(form.LblUnPayAmt->text(), QString("未付款合计：12.5"));
        QCOMPARE(form.LblBucketAmt->text(), QString("开户押金合计：50.5"));
        QCOMPARE(form.LblRentBucketCount->text(), QString("总押桶数：4"));
        QCOMPARE(form.LblRentBucketAmt->text(), QString("押桶金合计：90"));
        QCOMPARE(form.LblOweBucketCount->text(), QString("总欠桶数：2"));
        QCOMPARE(form.LblTicketCount->text(), QString("水票合计：25"));
        // Cells go through formatting: money gets a currency sign and two decimals, and codes show
        // as labels, so IsVIP -1 reads 是 and SettleMode '4' reads 月结.
        QCOMPARE(columnText(form, 0, "RentBucketCount"), QString("3"));
        QCOMPARE(columnText(form, 0, "RentBucketAmt"), QString("￥90.00"));
        QCOMPARE(columnText(form, 0, "Region"), QString("城东"));
        QCOMPARE(columnText(form, 0, "IsVIP"), QString("是"));
        QCOMPARE(columnText(form, 0, "SettleMode"), QString("月结"));
        QVERIFY(!form.GridDataSet.findField("WashFreq")->visible);

        // Unticking cbUnPayAmt hides the column at once, and a fresh search keeps it hidden, so
        // the choice survives the grid reload; ticking again shows it.
        auto* unPaid = control<QCheckBox>(form, "cbUnPayAmt");
        unPaid->click();
        QVERIFY(!form.GridDataSet.findField("UnPayAmt")->visible);
        click(form, "BBtnSimpleSrc");
        QVERIFY(!form.GridDataSet.findField("UnPayAmt")->visible);
        unPaid->click();
        QVERIFY(form.GridDataSet.findField("UnPayAmt")->visible);
    }

    void printButtonPreviewsTheRows() {
        TestDatabase db;
        AddShop(db);
        TCustSumForm form({}, false);
        form.show();
        click(form, "BBtnSimpleSrc");
        QString previewTitle;
        // Print opens a modal preview; this timer reads its title and rejects the dialog so click
        // can return. If no preview appears, the title stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (preview) {
                previewTitle = preview->windowTitle();
                preview->reject();
            }
        });
        click(form, "BBtnPrint");
        QCOMPARE(previewTitle, QString("客户查询"));
    }
};

QTEST_MAIN(TestCustSumForm)
#include "tst_custsumform.moc"
