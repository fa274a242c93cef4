/*
 * Tests the query window TSrcAccForm: its dates on opening, its five summary labels, and which
 * ledger rows a simple search lists and counts. Rows come either from AddLedgerRow on
 * PostingFixture's database, or from posting and then settling an order. search sets both date
 * edits and clicks BBtnSimpleSrc.
 */
#include <QDateEdit>
#include <QLabel>
#include <QtTest>

#include "clock.h"
#include "formcontrols.h"
#include "ledgerrows.h"
#include "postingfixture.h"
#include "sales/posting/orderposting.h"
#include "sales/settlement/unpaidsettlement.h"
#include "sales/tsrcaccform.h"
#include "scriptedmessages.h"

namespace {

// The label order matches the argument order of figures.
QStringList labels(TSrcAccForm& form) {
    QStringList texts;
    for (const char* name : {"LblGeted", "LblUnGet", "LblPayed", "LblUnPay", "LblSum"})
        texts << control<QLabel>(form, name)->text();
    return texts;
}

QStringList figures(const QString& got, const QString& unGot, const QString& paid, const QString& unPaid,
                    const QString& sum) {
    return {"已收款合计：" + got, "未收款合计：" + unGot, "已付款合计：" + paid, "未付款合计：" + unPaid,
            "盈亏结算：" + sum};
}

// The dates are set before the click, so the search reads the new period.
void search(TSrcAccForm& form, const QDate& start, const QDate& end) {
    control<QDateEdit>(form, "DTStartDate")->setDate(start);
    control<QDateEdit>(form, "DTEndDate")->setDate(end);
    click(form, "BBtnSimpleSrc");
}

}  // namespace

class TestSrcAccForm : public QObject {
    Q_OBJECT
private slots:
    void opensOnTodayWithZeroFigures() {
        PostingFixture f;
        ScriptedMessagesGuard msgs;
        TSrcAccForm form;
        QCOMPARE(form.windowTitle(), QString("盈亏查询"));
        QCOMPARE(control<QDateEdit>(form, "DTStartDate")->date(), QDate(2026, 12, 12));
        QCOMPARE(control<QDateEdit>(form, "DTEndDate")->date(), QDate(2026, 12, 12));
        QCOMPARE(labels(form), figures("0", "0", "0", "0", "0"));
    }

    // Rows deleted in the ledger window are neither listed nor counted, so the grid adds up to the
    // sums; rows not booked and of other types are listed and count nowhere.
    void sumsTheValidRowsOfThePeriod() {
        PostingFixture f;
        // The four time stamps at 11-30 23:59:59, 12-01 00:00:00, 12-10 23:59:59 and 12-11
        // 00:00:00 probe both edges of the period. They show that the end date takes in its whole
        // day.
        AddLedgerRow(f.db, "2026-11-30 23:59:59", "前一天", "I", 999, 999);
        AddLedgerRow(f.db, "2026-12-01 00:00:00", "1", "I", 100, 80, "1");
        AddLedgerRow(f.db, "2026-12-05 12:00:00", "房租费", "O", 50.25, 50);
        AddLedgerRow(f.db, "2026-12-06 12:00:00", "免费", "N", 30, 30, "1");
        AddLedgerRow(f.db, "2026-12-07 12:00:00", "删除的", "I", 1000, 1000, "2", false);
        AddLedgerRow(f.db, "2026-12-08 12:00:00", "未知", "X", 7, 7);
        AddLedgerRow(f.db, "2026-12-10 23:59:59", "水款", "I", 12.5, 12.5);
        AddLedgerRow(f.db, "2026-12-11 00:00:00", "后一天", "O", 999, 999);
        ScriptedMessagesGuard msgs;
        TSrcAccForm form;
        form.show();
        search(form, QDate(2026, 12, 1), QDate(2026, 12, 10));
        // The five rows are those of 12-01, 12-05, 12-06, 12-08 and 12-10. The deleted row of
        // 12-07 is not among them.
        QCOMPARE(form.GridDataSet.recordCount(), 5);
        QCOMPARE(form.GridDataSet.locate("CostName", "删除的"), -1);
        // Received is 80 + 12.5 = 92.5, and outstanding is 100 − 80 = 20. Paid is 50 and unpaid is
        // 50.25 − 50 = 0.25. The balance is 92.5 − 50 = 42.5. The N and X rows add to none of
        // these figures.
        QCOMPARE(labels(form), figures("92.5", "20", "50", "0.25", "42.5"));

        auto* grid = form.DBGridEh1->model();
        QStringList titles;
        for (int column = 0; column < grid->columnCount(); ++column)
            titles << grid->headerData(column, Qt::Horizontal).toString();
        // Columns 8 and 9 are the last two shown.
        QCOMPARE(titles.mid(8), QStringList({"来源", "有效"}));
        QCOMPARE(grid->index(form.GridDataSet.locate("CostName", "水款"), 9).data().toString(),
                 QString("是"));
        QCOMPARE(grid->index(form.GridDataSet.locate("CostName", "水款"), 3).data().toString(),
                 QString("收入"));
        QCOMPARE(grid->index(form.GridDataSet.locate("CostName", "免费"), 3).data().toString(),
                 QString("不记帐"));

        // A start date after the end date empties the grid and zeroes every figure without showing
        // a message box.
        search(form, QDate(2026, 12, 10), QDate(2026, 12, 1));
        QCOMPARE(form.GridDataSet.recordCount(), 0);
        QCOMPARE(labels(form), figures("0", "0", "0", "0", "0"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void aSettledOrderMovesFromOutstandingToReceived() {
        PostingFixture f;
        OrderEntry entry = PostingFixture::waterOrder();
        entry.SettleStatus = "2";
        QVERIFY(PostNewOrder(entry));
        ScriptedMessagesGuard msgs;
        TSrcAccForm form;
        form.show();
        click(form, "BBtnSimpleSrc");
        // An order posted with SettleStatus "2" counts 37.5 as outstanding and adds nothing to the
        // balance.
        QCOMPARE(labels(form), figures("0", "37.5", "0", "0", "0"));

        DataSet orders;
        f.db.dm().OpenQuery(orders, "Select * from Orders");
        QVERIFY(SettleOrders(orders, SettleMethod::Cash, Now()).settled);
        click(form, "BBtnSimpleSrc");
        // After the cash settlement, the same 37.5 counts as received and makes up the whole
        // balance.
        QCOMPARE(labels(form), figures("37.5", "0", "0", "0", "37.5"));
    }
};

QTEST_MAIN(TestSrcAccForm)
#include "tst_srcaccform.moc"
