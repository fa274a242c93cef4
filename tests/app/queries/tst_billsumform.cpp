/*
 * Tests the bill-detail query form against the AddShop orders: its opening state, each search
 * field and the SQL condition it adds, a quote in a name, a one-day range, the switch to
 * suppliers, and the total labels. init fixes the clock before every slot so the default dates are
 * known. Statement logging is turned on just before the search click, so entry 0 of the log is the
 * search itself. ScriptedMessagesGuard records any message boxes, and the tests expect none.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include <algorithm>

#include "clock.h"
#include "formcontrols.h"
#include "queries/tbillsumform.h"
#include "queryfixture.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"

namespace {

QList<int> orderIds(const DataSet& rows) {
    QList<int> ids;
    // Sorted so the comparison does not depend on the query's row order.
    for (int row = 0; row < rows.recordCount(); ++row)
        ids << int(rows.integer(row, "OrderID"));
    std::sort(ids.begin(), ids.end());
    return ids;
}

void setRange(TBillSumForm& form, const QDate& start, const QDate& end) {
    form.DTStartDate->setDate(start);
    form.DTEndDate->setDate(end);
}

}  // namespace

class TestBillSumForm : public QObject {
    Q_OBJECT
private slots:
    // init runs before each slot, so every form opens on the same day.
    void init() { SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30))); }

    void opening() {
        TestDatabase db;
        TBillSumForm form;
        QCOMPARE(form.windowTitle(), QString("单据明细查询"));
        QCOMPARE(form.cmbSelectItem->currentText(), QString("单据号"));
        // The default field 单据号 is numeric, so the spin box shows while the text and list editors
        // stay hidden.
        QCOMPARE(form.ceValue->value(), 1);
        QVERIFY(!form.ceValue->isHidden() && form.EdtValue->isHidden() && form.cmbValue->isHidden());
        QCOMPARE(form.DTStartDate->date(), QDate(2026, 12, 12));
        // 25 grid fields are loaded, and CustTel is among them but hidden.
        QCOMPARE(form.GridDataSet.fieldCount(), 25);
        QVERIFY(!form.GridDataSet.findField("CustTel")->visible);
    }

    void nineSearchFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("found");
        QTest::addColumn<QString>("condition");
        QTest::newRow("number") << "单据号"
                                << "1" << QList<int>{1} << " and Orders.OrderID = 1";
        // A number of 0 adds no condition, so every order in the range is found except the
        // supplier's order 4.
        QTest::newRow("number 0") << "单据号"
                                  << "0" << QList<int>{1, 2, 3, 5, 6} << "";
        QTest::newRow("type") << "单据类别"
                              << "水票" << QList<int>{3} << " and Orders.OrderType = '3'";
        QTest::newRow("status") << "付款情况"
                                << "未付款" << QList<int>{2} << " and Orders.SettleStatus = '2'";
        QTest::newRow("mode") << "结算方式"
                              << "现金" << QList<int>{1, 2, 3, 5, 6} << " and Orders.SettleMode = '1'";
        QTest::newRow("card") << "卡号"
                              << "C001" << QList<int>{1, 3} << " and Orders.CustID = 'C001'";
        QTest::newRow("name") << "客户名称"
                              << "东风" << QList<int>{5, 6} << " and Orders.CustName like '%东风%'";
        QTest::newRow("telephone") << "来电电话"
                                   << "4400" << QList<int>{2} << " and Orders.CustTel like '%4400%'";
        QTest::newRow("product") << "品名"
                                 << "矿泉水" << QList<int>{6} << " and Orders.ProductName like '%矿泉水%'";
        QTest::newRow("deliverer") << "送货人"
                                   << "小李" << QList<int>{2, 6} << " and Orders.DeliverName like '%小李%'";
        // A blank card number adds no condition.
        QTest::newRow("empty card") << "卡号"
                                    << " " << QList<int>{1, 2, 3, 5, 6} << "";
    }
    void nineSearchFields() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, condition);
        TestDatabase db;
        AddShop(db);
        db.dm().ExecSql("Update CustInfo Set CustType = '11' where CustID = 's-01'");
        ScriptedMessagesGuard msgs;
        TBillSumForm form;
        form.show();
        // The end day counts in full: the statement uses < midnight of the next day, so order 2 at
        // 23:59:59 and order 5 at noon on the last day are both found.
        setRange(form, QDate(2026, 11, 30), QDate(2026, 12, 5));
        form.cmbSelectItem->setCurrentText(field);
        // Only one editor is visible for each field kind, so the value goes into whichever one
        // shows.
        if (!form.ceValue->isHidden())
            form.ceValue->setValue(value.toInt());
        else if (!form.EdtValue->isHidden())
            TypeText(form.EdtValue, value);
        else
            form.cmbValue->setCurrentText(value);
        // Logging starts after the form's own setup queries, so statement 0 is the search.
        db.dm().setStatementLogging(true);
        click(form, "BBtnSimpleSrc");
        QTEST(orderIds(form.GridDataSet), "found");
        // After the date range and the optional condition comes the join to CustInfo and the
        // exclusion of supplier type '11', which the customer view always adds.
        QVERIFY(db.dm().statementLog().value(0).endsWith(
            " from Orders, CustInfo where Orders.OrderDate >= #2026-11-30# and Orders.OrderDate < "
            "#2026-12-06#" +
            condition + " and Orders.CustID = CustInfo.CustID and CustInfo.CustType <> '11'"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    // The quote is doubled in the statement, and the name still finds its customer's orders.
    void nameWithAnApostrophe() {
        TestDatabase db;
        AddShop(db);
        // The doubled quote inside the SQL literal stores a single apostrophe.
        db.dm().ExecSql("Update Orders Set CustName = '东风 O''Brien' where OrderID = 5");
        ScriptedMessagesGuard msgs;
        TBillSumForm form;
        form.show();
        setRange(form, QDate(2026, 11, 30), QDate(2026, 12, 5));
        form.cmbSelectItem->setCurrentText("客户名称");
        TypeText(form.EdtValue, "O'Brien");
        db.dm().setStatementLogging(true);
        click(form, "BBtnSimpleSrc");
        // The typed apostrophe must reach the like pattern doubled.
        QVERIFY2(db.dm().statementLog().value(0).contains(" and Orders.CustName like '%O''Brien%' and "),
                 qPrintable(db.dm().statementLog().value(0)));
        QCOMPARE(orderIds(form.GridDataSet), QList<int>{5});
        QCOMPARE(msgs->texts(), QStringList());
    }

    void oneDayAndSuppliers() {
        TestDatabase db;
        AddShop(db);
        db.dm().ExecSql("Update CustInfo Set CustType = '11' where CustID = 's-01'");
        TBillSumForm form;
        form.show();
        // 0 turns off the number condition, as in the "number 0" row.
        form.ceValue->setValue(0);
        setRange(form, QDate(2026, 12, 1), QDate(2026, 12, 1));
        click(form, "BBtnSimpleSrc");
        // For a one-day range, order 1 and order 2 at 23:59:59 are in, and order 3 at the next
        // midnight is out.
        QCOMPARE(orderIds(form.GridDataSet), (QList<int>{1, 2}));
        // rbSupplyer switches the filter to supplier orders only, which leaves just order 4.
        QTest::mouseClick(form.rbSupplyer, Qt::LeftButton);
        setRange(form, QDate(2026, 11, 1), QDate(2026, 12, 31));
        click(form, "BBtnSimpleSrc");
        QCOMPARE(orderIds(form.GridDataSet), QList<int>{4});
    }

    // Only water orders add to the bucket and commission totals; every order adds to the amount.
    void totals() {
        TestDatabase db;
        AddShop(db);
        db.dm().ExecSql("Update CustInfo Set CustType = '11' where CustID = 's-01'");
        TBillSumForm form;
        form.show();
        form.ceValue->setValue(0);
        setRange(form, QDate(2026, 11, 30), QDate(2026, 12, 5));
        click(form, "BBtnSimpleSrc");
        QStringList texts;
        for (QLabel* label :
             {form.LblBillCount, form.LblQuantity, form.LblTotalPrice, form.LblReturnBuckets,
              form.LblOweBuckets, form.LblRentBuckets, form.LblRentAmount, form.LblShipSalary})
            texts << label->text();
        // The totals come from orders 1, 2, 3, 5 and 6. The count is 5. Quantity counts water
        // only: 3 + 2 + 4 = 9. The amount counts every order: 37.5 + 20 + 100 + 15 + 32 = 204.5.
        // Returned buckets are 2 + 2 = 4, owed buckets 1, and one bucket is lent for 30.
        // Commission is 1.5 + 1 + 2 = 4.5.
        QCOMPARE(texts, (QStringList{"单据总数：5", "销售桶数：9", "金额合计：204.5", "收回空桶总数：4",
                                     "欠桶总数：1", "押桶总数：1", "桶押金合计：30", "送水提成合计：4.5"}));
        const int row = form.GridDataSet.locate("OrderID", "3");
        // OrderType code '3' shows as its name, and money shows with ￥ and two decimals.
        QCOMPARE(form.GridDataSet.displayText(row, form.GridDataSet.fieldIndex("OrderType")),
                 QString("水票"));
        QCOMPARE(form.GridDataSet.displayText(row, form.GridDataSet.fieldIndex("TotalPrice")),
                 QString("￥100.00"));
        // Unchecking the column's box hides the grid column.
        control<QCheckBox>(form, "cbTotalPrice")->click();
        QVERIFY(!form.GridDataSet.findField("TotalPrice")->visible);
    }
};

QTEST_MAIN(TestBillSumForm)
#include "tst_billsumform.moc"
