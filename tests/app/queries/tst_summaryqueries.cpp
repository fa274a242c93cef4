/*
 * Exercises the call, delivery, overdue, sales, salary, order-history and log query forms against
 * seeded test databases. The tests check result rows, totals, logged SQL and validation messages.
 * Each test seeds rows with AddShop or direct inserts, sets a date range or filters on the form's
 * widgets, presses the search button, and reads the form's GridDataSet. As the logged statements
 * show, a date range covers whole days: the end date becomes a strict bound on the following day.
 * init sets the clock before each test, so default dates and overdue counts repeat from run to
 * run.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include <algorithm>

#include "clock.h"
#include "formcontrols.h"
#include "queries/tcallsumform.h"
#include "queries/tsalarysumform.h"
#include "queries/tsalesumform.h"
#include "queries/tserversumform.h"
#include "queries/tsrchistoryform.h"
#include "queries/tsrclogform.h"
#include "queries/tupdatesumform.h"
#include "queryfixture.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"

namespace {

// Sorting is optional: sorted calls check only which rows came back, while unsorted calls also
// check the order the query produced.
QStringList column(const DataSet& rows, const QString& name, bool sorted = false) {
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row)
        texts << rows.text(row, name);
    if (sorted)
        std::sort(texts.begin(), texts.end());
    return texts;
}

// Every row as "a|b|c", as the grid shows it.
QStringList shownRows(const DataSet& rows) {
    // Cells come from displayText, so values appear as the grid formats them, such as 57.5 or 32
    // in the sales rows.
    QStringList lines;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList cells;
        for (int field = 0; field < rows.fieldCount(); ++field)
            cells << rows.displayText(row, field);
        lines << cells.join('|');
    }
    return lines;
}

// Both dates are inclusive; passing the same date twice asks for one whole day.
template <typename Form>
void setRange(Form& form, const QDate& start, const QDate& end) {
    form.DTStartDate->setDate(start);
    form.DTEndDate->setDate(end);
}

void shopWithRealSupplier(TestDatabase& db) {
    AddShop(db);
    // AddShop leaves s-01 outside the supplier kind; retyping it '11' gives the supplier searches
    // a real supplier to find.
    db.dm().ExecSql("Update CustInfo Set CustType = '11' where CustID = 's-01'");
}

}  // namespace

class TestSummaryQueries : public QObject {
    Q_OBJECT
private slots:
    // Sets the clock before each test so default dates and day counts are the same on every run.
    void init() { SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30))); }

    void callQuery() {
        TestDatabase db;
        AddShop(db);
        // The call times straddle day boundaries, one second before and exactly at midnight, so a
        // one-day range must keep the first and drop the second.
        for (const char* values :
             {"'88001234', '2026-12-01 08:00:00', 'C001'", "'66001122', '2026-12-01 23:59:59', 'C002'",
              "'13900000002', '2026-12-02 00:00:00', 'C002'", "'44001100', '2026-11-30 10:00:00', 'D100'"})
            db.dm().ExecSql(
                QString("Insert into CallInfo (CallTel, CallDate, CustID) Values (%1)").arg(values));
        ScriptedMessagesGuard msgs;
        TCallSumForm form;
        QCOMPARE(form.windowTitle(), QString("来电查询"));
        QVERIFY(form.cbDate->isChecked());
        form.show();
        db.dm().setStatementLogging(true);

        // With the date filter off, all four calls come back in CallDate order, including the one
        // from the previous month.
        form.cbDate->setChecked(false);
        click(form, "BBtnSimpleSrc");
        QCOMPARE(column(form.GridDataSet, "CallTel"),
                 (QStringList{"44001100", "88001234", "66001122", "13900000002"}));
        QCOMPARE(form.LblRecordCount->text(), QString("记录数：4"));

        form.cbDate->setChecked(true);
        setRange(form, QDate(2026, 12, 1), QDate(2026, 12, 1));
        TypeText(form.EdtCustID, "C002");
        click(form, "BBtnSimpleSrc");
        QCOMPARE(column(form.GridDataSet, "CallTel"), QStringList{"66001122"});
        // A one-day range is sent as CallDate at or after that day and before the next, so the
        // whole end day is included.
        QCOMPARE(db.dm().statementLog().last(), QString("Select * from CallInfo where CustID like '%C002%' "
                                                        "and CallDate >= '2026-12-01' and CallDate < "
                                                        "'2026-12-02' order by CallDate"));

        form.cbDate->setChecked(false);
        TypeText(form.EdtCallTel, "0011");
        // TypeText replaces the editor's text, so C00 overrides the earlier C002. Of the callers
        // matching C00, only 66001122 contains 0011.
        TypeText(form.EdtCustID, "C00");
        click(form, "BBtnSimpleSrc");
        QCOMPARE(column(form.GridDataSet, "CallTel"), QStringList{"66001122"});
        QCOMPARE(form.LblRecordCount->text(), QString("记录数：1"));
        // The first column carries its display label rather than the field name.
        QCOMPARE(form.GridDataSet.field(0).displayLabel, QString("来电号码"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void deliveryQuery() {
        TestDatabase db;
        shopWithRealSupplier(db);
        TServerSumForm form;
        // The lists start with the first name the tables give.
        QCOMPARE(form.cmbSender->currentText(), QString("小王"));
        QCOMPARE(form.cmbProductName->currentText(), QString("纯净水"));
        // The names in the edit text act as exact filters; clearing one below drops that filter
        // and widens the result.
        form.cmbSender->setEditText("小王");
        form.cmbProductName->setEditText("纯净水");
        form.show();
        setRange(form, QDate(2026, 11, 30), QDate(2026, 12, 5));
        click(form, "BBtnSrc");
        QCOMPARE(column(form.GridDataSet, "OrderID", true), QStringList{"1"});
        // ceSumCount totals the quantities of the listed orders: 3 for order 1, 5 once order 2
        // joins, and 9 with order 6.
        QCOMPARE(form.ceSumCount->value(), 3.0);

        form.cmbSender->setEditText("");
        click(form, "BBtnSrc");
        QCOMPARE(column(form.GridDataSet, "OrderID", true), (QStringList{"1", "2"}));
        QCOMPARE(form.ceSumCount->value(), 5.0);

        form.cmbProductName->setEditText("");
        click(form, "BBtnSrc");
        QCOMPARE(column(form.GridDataSet, "OrderID", true), (QStringList{"1", "2", "6"}));
        QCOMPARE(form.ceSumCount->value(), 9.0);
        QVERIFY(!form.GridDataSet.findField("Memo")->visible);
        QCOMPARE(form.GridDataSet.displayText(0, form.GridDataSet.fieldIndex("TotalPrice")).left(1),
                 QString("￥"));

        // With suppliers chosen, the same employee filter finds only order 4, and its quantity of
        // 50 becomes the total.
        QTest::mouseClick(form.rbSupplyer, Qt::LeftButton);
        form.cmbSender->setEditText("小王");
        click(form, "BBtnSrc");
        QCOMPARE(column(form.GridDataSet, "OrderID", true), QStringList{"4"});
        QCOMPARE(form.ceSumCount->value(), 50.0);
    }

    // The delivery, salary and sales summaries list employees and water products alike, in the order the
    // tables give them (小王 and 纯净水 were stored first, though they are not first by name), so
    // the delivery query's first search asks about the salary query's first employee.
    void summariesListNamesInOneOrder() {
        TestDatabase db;
        shopWithRealSupplier(db);
        // Logging starts before the delivery form is built, so its first two statements are the
        // unordered employee and product loads that fill its lists.
        db.dm().setStatementLogging(true);
        TServerSumForm delivery;
        QCOMPARE(
            db.dm().statementLog().mid(0, 2),
            (QStringList{"Select * from EmployeeInfo", "Select * from ProductInfo where ProductType = '1'"}));
        TSalarySumForm salary;
        TSaleSumForm sales;
        const auto items = [](const QComboBox* combo) {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            return texts;
        };
        QCOMPARE(items(delivery.cmbSender), (QStringList{"小王", "小李"}));
        QCOMPARE(items(delivery.cmbSender), items(salary.cmbEmployee));
        QCOMPARE(items(delivery.cmbProductName), (QStringList{"纯净水", "矿泉水"}));
        QCOMPARE(items(delivery.cmbProductName), items(sales.cmbWaterName));

        delivery.show();
        setRange(delivery, QDate(2026, 11, 30), QDate(2026, 12, 5));
        click(delivery, "BBtnSrc");
        // The first search takes each list's initial entry as an exact condition on
        // Orders.DeliverName and Orders.ProductName.
        QVERIFY(db.dm().statementLog().last().contains(
            "and Orders.DeliverName = '小王' and Orders.ProductName = '纯净水' and"));
        QCOMPARE(column(delivery.GridDataSet, "OrderID", true), QStringList{"1"});
    }

    // Today is 2026-12-12: C001 washed ten days ago every 10 days, C002 six and a half days ago every 5,
    // K'9 today every 0 days; D100 was never washed.
    void overdueQuery() {
        TestDatabase db;
        AddShop(db);
        db.dm().ExecSql(
            "Update CustInfo Set LastWashDate = '2026-12-02 00:00:00', WashFreq = 10, "
            "LastDeliverDate = '2026-12-10 00:00:00', DeliverFreq = 1 where CustID = 'C001'");
        db.dm().ExecSql(
            "Update CustInfo Set LastWashDate = '2026-12-05 15:00:00', WashFreq = 5 where CustID = 'C002'");
        db.dm().ExecSql("Update CustInfo Set LastWashDate = '2026-12-12 00:00:00' where CustID = 'K''9'");
        // Wash mode is the default. With the initial day count, C001 and K'9 are due exactly today
        // and C002 is already overdue, so all three are listed; D100, never washed, is not.
        TUpdateSumForm form;
        QVERIFY(form.rbWash->isChecked());
        form.show();
        click(form, "BBtnSrc");
        QCOMPARE(column(form.GridDataSet, "CustID", true), (QStringList{"C001", "C002", "K'9"}));
        QVERIFY(form.GridDataSet.findField("LastWashDate")->visible);
        QVERIFY(!form.GridDataSet.findField("LastDeliverDate")->visible);
        QCOMPARE(form.GridDataSet.displayText(form.GridDataSet.locate("CustID", "C001"),
                                              form.GridDataSet.fieldIndex("Region")),
                 QString("城东"));

        // A count of 1 keeps only C002: 6.5 days since washing against a 5-day interval puts it
        // 1.5 days over, while the others are 0 days over.
        form.ceDayCount->setValue(1);
        click(form, "BBtnSrc");
        QCOMPARE(column(form.GridDataSet, "CustID", true), QStringList{"C002"});

        // Server mode swaps which date and frequency columns are visible and checks deliveries
        // instead. C001 was delivered two days ago on a 1-day interval, one day over, so it passes
        // a count of 1 but not 2.
        QTest::mouseClick(form.rbServer, Qt::LeftButton);
        QVERIFY(!form.GridDataSet.findField("LastWashDate")->visible);
        QVERIFY(form.GridDataSet.findField("DeliverFreq")->visible);
        click(form, "BBtnSrc");
        QCOMPARE(column(form.GridDataSet, "CustID", true), QStringList{"C001"});
        form.ceDayCount->setValue(2);
        click(form, "BBtnSrc");
        QCOMPARE(form.GridDataSet.recordCount(), 0);
    }

    void salesQuery() {
        TestDatabase db;
        shopWithRealSupplier(db);
        TSaleSumForm form;
        QCOMPARE(form.cmbTicketName->currentText(), QString("水票"));
        form.show();
        setRange(form, QDate(2026, 11, 30), QDate(2026, 12, 5));
        click(form, "BBtnSimpleSrc");
        // With neither filter ticked, each water product gets one row of name, summed quantity and
        // summed amount over the range.
        QCOMPARE(shownRows(form.GridDataSet), (QStringList{"纯净水|5|57.5", "矿泉水|4|32"}));

        // Ticking cbTicket lists the ticket named in cmbTicketName in place of the water rows.
        form.cbTicket->setChecked(true);
        click(form, "BBtnSimpleSrc");
        QCOMPARE(shownRows(form.GridDataSet), QStringList{"水票|10|100"});

        // With both boxes ticked, the water filter decides, so only the chosen product is listed.
        form.cbWater->setChecked(true);
        form.cmbWaterName->setCurrentText("矿泉水");
        click(form, "BBtnSimpleSrc");
        QCOMPARE(shownRows(form.GridDataSet), QStringList{"矿泉水|4|32"});

        form.cbWater->setChecked(false);
        form.cbTicket->setChecked(false);
        // For suppliers every water product still gets a row, with zeros for a product that has no
        // orders in the range.
        QTest::mouseClick(form.rbSupplyer, Qt::LeftButton);
        click(form, "BBtnSimpleSrc");
        QCOMPARE(shownRows(form.GridDataSet), (QStringList{"纯净水|50|250", "矿泉水|0|0"}));
    }

    void salesQueryWithoutWaterProducts() {
        TestDatabase db;
        TSaleSumForm form;
        form.show();
        // With no water products in an empty database, the search returns no rows.
        click(form, "BBtnSimpleSrc");
        QCOMPARE(form.GridDataSet.recordCount(), 0);
    }

    void salaryStatistics() {
        TestDatabase db;
        AddShop(db);
        ScriptedMessagesGuard msgs;
        TSalarySumForm form;
        // Year and month default from the clock.
        QCOMPARE(form.cmbYear->currentText(), QString("2026"));
        QCOMPARE(form.cmbMonth->currentText(), QString("12"));
        form.show();
        db.dm().setStatementLogging(true);
        click(form, "BBtnSimpleSrc");
        // Each row ends in the employee's salary total, and the label sums that last column,
        // 6.5+1=7.5.
        QCOMPARE(shownRows(form.GridDataSet), (QStringList{"2026|12|小王|0|6.5|6.5", "2026|12|小李|0|1|1"}));
        QCOMPARE(form.LblTotalSalary->text(), QString("合计：7.5"));
        // A month runs from its first day up to, but not including, the first day of the next;
        // after December the next month falls in the following year.
        QVERIFY(db.dm().statementLog().last().endsWith(
            "where DeliverName = '小李' and OrderDate >= #2026-12-01# and OrderDate < #2027-01-01#"));

        form.cmbMonth->setEditText("11");
        click(form, "BBtnSimpleSrc");
        // In the previous month the ShipSalary figures are 0 and 2, so the total is 2.
        QCOMPARE(column(form.GridDataSet, "ShipSalary"), (QStringList{"0", "2"}));
        QCOMPARE(form.LblTotalSalary->text(), QString("合计：2"));

        form.cmbMonth->setEditText("3");
        // Restricting the search to one employee in a month with no orders still gives a row of
        // zeros for that employee.
        form.cbEmployee->setChecked(true);
        form.cmbEmployee->setCurrentText("小李");
        click(form, "BBtnSimpleSrc");
        QCOMPARE(shownRows(form.GridDataSet), QStringList{"2026|3|小李|0|0|0"});
        QCOMPARE(form.LblTotalSalary->text(), QString("合计：0"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    // A short or blank year gets the prompt to enter it, while a full-length year that is not a
    // number gets the format message. A whitespace month counts as blank, and 0 or 13 fail the
    // month range.
    void salaryValidation_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::newRow("short year") << "05"
                                    << "3"
                                    << "请输入年份";
        QTest::newRow("blank year") << ""
                                    << "3"
                                    << "请输入年份";
        QTest::newRow("year not a number") << "20x5"
                                           << "3"
                                           << "输入的年份不正确，请重新输入!";
        QTest::newRow("blank month") << "2005"
                                     << " "
                                     << "请输入月份";
        QTest::newRow("month 13") << "2005"
                                  << "13"
                                  << "输入的月份不正确，请重新输入!";
        QTest::newRow("month 0") << "2005"
                                 << "0"
                                 << "输入的月份不正确，请重新输入!";
    }
    void salaryValidation() {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, message);
        TestDatabase db;
        AddShop(db);
        ScriptedMessagesGuard msgs;
        TSalarySumForm form;
        form.show();
        // A valid search fills the grid first, so comparing the record count afterwards shows that
        // a rejected search leaves the previous rows in place.
        click(form, "BBtnSimpleSrc");
        const int rows = form.GridDataSet.recordCount();
        form.cmbYear->setEditText(year);
        form.cmbMonth->setEditText(month);
        click(form, "BBtnSimpleSrc");
        // Each bad input raises exactly one message.
        QCOMPARE(msgs->texts(), QStringList{message});
        QCOMPARE(form.GridDataSet.recordCount(), rows);
    }

    void orderHistory() {
        TestDatabase db;
        AddShop(db);
        TSrcHistoryForm form;
        QCOMPARE(form.cmbProductType->currentText(), QString("饮用水"));
        QCOMPARE(form.cmbPrdtName->currentText(), QString("纯净水"));
        form.show();
        setRange(form, QDate(2026, 11, 30), QDate(2026, 12, 5));
        click(form, "BBtnSimpleSrc");
        QCOMPARE(column(form.GridDataSet, "OrderID", true), (QStringList{"1", "2", "4"}));

        // Changing the type refills the product list: index 2 lists the ticket, and no selected
        // type empties the list. That drops the product filter, so every order in the range is
        // listed.
        form.cmbProductType->setCurrentIndex(2);
        QCOMPARE(form.cmbPrdtName->currentText(), QString("水票"));
        form.cmbProductType->setCurrentIndex(-1);
        QCOMPARE(form.cmbPrdtName->count(), 0);
        click(form, "BBtnSimpleSrc");
        QCOMPARE(column(form.GridDataSet, "OrderID", true), (QStringList{"1", "2", "3", "4", "5", "6"}));

        TypeText(form.EdtCustName, "张家");
        click(form, "BBtnSimpleSrc");
        QCOMPARE(column(form.GridDataSet, "OrderID", true), (QStringList{"1", "3"}));
        // Order 3 is a ticket order, and its OrderType shows as the label 水票.
        const int ticket = form.GridDataSet.locate("OrderID", "3");
        QCOMPARE(form.GridDataSet.displayText(ticket, form.GridDataSet.fieldIndex("OrderType")),
                 QString("水票"));

        // The name is cleared before the phone is typed, so only the phone filter narrows this
        // search.
        TypeText(form.EdtCustName, "");
        TypeText(form.EdtTel, "7700");
        click(form, "BBtnSimpleSrc");
        QCOMPARE(column(form.GridDataSet, "OrderID", true), QStringList{"4"});
    }

    void logQuery() {
        TestDatabase db;
        // The entries sit at the edges of one day: one second before it, its first and last
        // seconds, and the next midnight. Only the middle two may be listed.
        for (const char* date :
             {"2026-11-30 23:59:59", "2026-12-01 00:00:00", "2026-12-01 23:59:59", "2026-12-02 00:00:00"})
            db.dm().ExecSql(
                QString("Insert into LogInfo (InfoDate, InfoUser, InfoText) Values ('%1', 'admin', '登录')")
                    .arg(date));
        TSrcLogForm form;
        form.show();
        setRange(form, QDate(2026, 12, 1), QDate(2026, 12, 1));
        click(form, "BBtnSimpleSrc");
        QCOMPARE(column(form.GridDataSet, "InfoDate", true),
                 (QStringList{"2026-12-01 00:00:00", "2026-12-01 23:59:59"}));
        // InfoText is labelled 操作 in the grid.
        QCOMPARE(form.GridDataSet.field(form.GridDataSet.fieldIndex("InfoText")).displayLabel,
                 QString("操作"));
    }
};

QTEST_MAIN(TestSummaryQueries)
#include "tst_summaryqueries.moc"
