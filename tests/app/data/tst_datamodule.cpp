/*
 * Qt Test cases for the TDMWater data module, run through the TestDatabase fixture on either the
 * embedded SQLite engine or a server, chosen by TestDatabase::onServer(). Most tests build a fresh
 * TestDatabase, write with ExecSql, and read back through OpenQuery into a DataSet, OpenFigure, or
 * the fixture's scalar, count and sortedColumn helpers. Between them they cover statement
 * translation, money and date handling, transactions, savepoints, conflict retries, the statement
 * trace and logon. Tests that depend on one engine skip on the other. App() and the StatementFault
 * switch are process-wide, so init() and the tests that arm a fault reset them themselves.
 */
#include <QFile>
#include <QStringDecoder>
#include <QtTest>

#include "appstate.h"
#include "clock.h"
#include "data/databaseerror.h"
#include "data/schema/catalogue.h"
#include "data/sqltext.h"
#include "data/statementfault.h"
#include "data/transaction.h"
#include "testdatabase.h"

#include <sqlite3.h>
#include <QDir>

// Test class: QtTest runs each private slot as a test, pairing a name ending in _data with the
// slot of the same stem as its rows.
class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function. Resetting App() clears DebugFlag and
    // CurUserAuth left by the trace and logon tests. The fixed clock gives the timestamp that
    // traceFollowsSwitchAndFile expects at the head of its line.
    void init() {
        App() = AppState();
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }

    // The connection is opened lazily: building TestDatabase leaves it closed, and the first
    // statement, here the count, opens it. The fixture seeds two UserInfo rows.
    void connectionOpensWithFirstStatement() {
        TestDatabase db;
        QVERIFY(!db.dm().isConnected());
        QCOMPARE(db.count("UserInfo"), 2);
        QVERIFY(db.dm().isConnected());
    }

    // sqlite3_memory_used belongs to the embedded engine, so the check means nothing against a
    // server.
    void engineKeepsNoMemoryStatistics() {
        if (TestDatabase::onServer())
            QSKIP("the embedded engine's own setting");
        TestDatabase db;
        QCOMPARE(db.count("UserInfo"), 2);
        // The driver holds an open connection, yet nothing was counted: every allocation went by without
        // the statistics' global lock.
        QCOMPARE(sqlite3_memory_used(), 0);
    }

    // Inserts without a column list take their values in the table's stored column order, so 23
    // values give 23 fields. The #...# literals are translated into the engine's date form.
    void wholeRowInsertsLandInStoredOrder() {
        TestDatabase db;
        db.dm().ExecSql(
            "Insert Into CustInfo Values ('C01', '张三', '01', '02', -1, '北京路1号', '3', '2026-01-02 "
            "08:00:00', '李四', "
            "'13800138000', ';010-1', 7, 30, #2026/12/01#, #2026/11/01#, 20.5, 2, 1, 50, 10, 1.5, 12.25, "
            "'备注')");
        db.dm().ExecSql("Insert Into LogInfo Values ('2026-12-12 09:30:00', 'admin', '登录系统', '')");
        db.dm().ExecSql("Insert Into ProductInfo Values ('纯净水', '1', 8, 100, 12.5, '')");
        db.dm().ExecSql(
            "Insert Into EmployeeInfo Values ('王五', '110101199001011234', '139', 3000, '西街', -1, "
            "'2025-05-01 00:00:00', '')");
        DataSet c;
        db.dm().OpenQuery(c, "Select * from CustInfo");
        QCOMPARE(c.fieldCount(), 23);
        QCOMPARE(c.text(0, "CustName"), QString("张三"));
        // A stored -1 reads back as yes.
        QCOMPARE(c.yesNo(0, "IsVIP"), true);
        QCOMPARE(c.text(0, "ContactTel"), QString("13800138000"));
        QCOMPARE(c.date(0, "LastDeliverDate").date(), QDate(2026, 12, 1));
        // Money counts ten-thousandths, so 20.5 is 205000 units.
        QCOMPARE(c.money(0, "RentBucketAmt"), Money::fromUnits(205000));
        QCOMPARE(c.field(c.fieldIndex("UnPayAmt")).kind, FieldKind::Money);
        QCOMPARE(c.money(0, "UnPayAmt").toString(), QString("12.25"));
        QCOMPARE(c.text(0, "Memo"), QString("备注"));
        QCOMPARE(db.scalar("Select InfoText from LogInfo"), QString("登录系统"));
        QCOMPARE(db.scalar("Select QuantityInStore from ProductInfo"), QString("100"));
        QCOMPARE(db.scalar("Select IsHealth from EmployeeInfo"), QString("-1"));
    }

    // Columns left out of an insert must read as "0", not NULL. Otherwise the UnPayAmt + 12.5
    // update below would give NULL instead of 12.5.
    void numericColumnsDefaultToZero() {
        TestDatabase db;
        db.dm().ExecSql(
            "Insert into CustInfo (CustID, CustName, CustAddr, ContactTel, ContactName) Values ('C9', 'n', "
            "'a', 't', 'c')");
        db.dm().ExecSql(
            "Insert into ProductInfo (ProductType, ProductName, QuantityInStore) Values ('1', 'w', 3)");
        db.dm().ExecSql("Insert into CallInfo (CallTel, CallDate) Values ('1', '2026-12-12 09:00:00')");
        DataSet c;
        db.dm().OpenQuery(c, "Select * from CustInfo");
        for (const char* counter : {"IsVIP", "DeliverFreq", "WashFreq", "RentBucketAmt", "RentBucketCount",
                                    "OweBucketCount", "BucketAmt", "TicketCount", "ShipPrice", "UnPayAmt"})
            QVERIFY2(c.text(0, counter) == "0", counter);
        db.dm().ExecSql("Update CustInfo set UnPayAmt = UnPayAmt + 12.5 where CustID = 'C9'");
        QCOMPARE(db.scalar("Select UnPayAmt from CustInfo"), QString("12.5"));
        QCOMPARE(db.scalar("Select OrderPrice from ProductInfo"), QString("0"));
        QCOMPARE(db.scalar("Select HaveRegistered from CallInfo"), QString("0"));
    }

    // With binary doubles, 0.1 + 0.2 would not equal 0.3, and subtracting 0.3 would not leave
    // exactly 0. These comparisons hold only if money is stored exactly.
    void moneySumsAndComparisonsAreExact() {
        TestDatabase db;
        db.dm().ExecSql("Insert into CustInfo (CustID) Values ('M')");
        db.dm().ExecSql("Update CustInfo set UnPayAmt = UnPayAmt + 0.1 where CustID = 'M'");
        db.dm().ExecSql("Update CustInfo set UnPayAmt = UnPayAmt + 0.2 where CustID = 'M'");
        QCOMPARE(db.scalar("Select CustID from CustInfo where UnPayAmt = 0.3"), QString("M"));
        db.dm().ExecSql("Update CustInfo set UnPayAmt = UnPayAmt - 0.3 where CustID = 'M'");
        QCOMPARE(db.scalar("Select CustID from CustInfo where UnPayAmt = 0"), QString("M"));
        // The quoted '0.7' is accepted as a number. The sum 0.1 + 0.2 + 0.7 is 1.0, which is 10000
        // units.
        for (const char* price : {"0.1", "0.2", "'0.7'"})
            db.dm().ExecSql(
                QString("Insert into Orders (OrderType, TotalPrice) Values ('1', %1)").arg(price));
        DataSet sum;
        db.dm().OpenQuery(sum, "Select Sum(TotalPrice) from Orders");
        QCOMPARE(sum.field(0).kind, FieldKind::Money);
        QCOMPARE(sum.value(0, 0).value<Money>(), Money::fromUnits(10000));
    }

    // Money written with more than four decimals is stored rounded, by an insert as by an update.
    void insertedMoneyIsKeptAtFourDecimals() {
        TestDatabase db;
        // 0.12345 has a fifth decimal, which the stored value drops by rounding to 0.1235. The
        // lookup finds the row only if that rounding happened.
        db.dm().ExecSql("Insert into CustProductInfo (CustID, Price) Values ('M', 0.12345)");
        QCOMPARE(db.dm().OpenFigure("Select CustID from CustProductInfo where Price = 0.1235").toString(),
                 QString("M"));
    }

    // Text equality, LIKE, ordering, grouping and joins all ignore letter case. 'AB1' finds 'ab1',
    // and inserting 'AB1' clashes with the existing key 'ab1'.
    void textComparesWithoutLetterCase() {
        TestDatabase db;
        db.dm().ExecSql("Insert into CustInfo (CustID, CustName, Region) Values ('ab1', 'Water Co', 'n')");
        db.dm().ExecSql("Insert into CustInfo (CustID, CustName, Region) Values ('Ab2', 'water co', 'N')");
        db.dm().ExecSql("Insert into CustInfo (CustID, CustName, Region) Values ('AB3', 'Beer', 'S')");
        QCOMPARE(db.scalar("Select CustName from CustInfo where CustID = 'AB1'"), QString("Water Co"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 db.dm().ExecSql("Insert into CustInfo (CustID) Values ('AB1')"));
        QCOMPARE(db.sortedColumn("Select CustID from CustInfo where CustName like 'WATER%'"),
                 QStringList({"Ab2", "ab1"}));
        DataSet rows;
        db.dm().OpenQuery(rows, "Select CustID from CustInfo order by CustID desc");
        // Ordering descending without regard to case puts AB3 first and ab1 last.
        QCOMPARE(rows.text(0, "CustID"), QString("AB3"));
        QCOMPARE(rows.text(2, "CustID"), QString("ab1"));
        // Region values 'n' and 'N' fall into one group, so there are two groups, and the first
        // one (n) counts 2 rows.
        db.dm().OpenQuery(rows, "Select Region, Count(*) AS N from CustInfo group by Region order by Region");
        QCOMPARE(rows.recordCount(), 2);
        QCOMPARE(rows.integer(0, "N"), 2);
        // The join matches CustProductInfo's 'AB1' against CustInfo's 'ab1'.
        db.dm().ExecSql("Insert into CustProductInfo (CustID, ProductName) Values ('AB1', 'x')");
        QCOMPARE(db.scalar("Select CustInfo.CustName AS Name from CustInfo, CustProductInfo where "
                           "CustInfo.CustID = CustProductInfo.CustID"),
                 QString("Water Co"));
    }

    // After key 2 is deleted, the next insert gets 3. A key is not handed out again even when it
    // is the current maximum that was freed.
    void autoNumbersAreNeverReused() {
        TestDatabase db;
        db.dm().ExecSql("Insert into Orders (OrderType) Values ('1')");
        db.dm().ExecSql("Insert into Orders (OrderType) Values ('1')");
        QCOMPARE(db.scalar("Select Max(OrderID) from Orders"), QString("2"));
        db.dm().ExecSql("Delete from Orders where OrderID = 2");
        db.dm().ExecSql("Insert into Orders (OrderType) Values ('1')");
        QCOMPARE(db.scalar("Select Max(OrderID) from Orders"), QString("3"));
    }

    // Longer than any size a driver describes a column with: a reader that sized its buffer from the
    // description would cut them.
    void longAndChineseTextsRoundTrip() {
        // The memo is 5000 repeats of a two-character text plus four characters, 10004 in all. It
        // ends with a quote so that QuotedStr's doubling is also round-tripped.
        TestDatabase db;
        const QString memo = QString("送水").repeated(5000) + "'end";
        const QString name = QString("名").repeated(300);
        // plant writes the row through the fixture rather than through the module's own ExecSql.
        db.plant("Insert into CustInfo (CustID, CustName, Memo) Values ('L', " + QuotedStr(name) + ", " +
                 QuotedStr(memo) + ")");
        QCOMPARE(db.scalar("Select Memo from CustInfo where CustID = 'L'"), memo);
        DataSet rows;
        db.dm().OpenQuery(rows, "Select CustName, Memo from CustInfo");
        QCOMPARE(rows.text(0, "CustName"), name);
        QCOMPARE(rows.text(0, "Memo"), memo);
        QCOMPARE(db.scalar("Select CustID from CustInfo where Memo like '%送水%'"), QString("L"));
    }

    // A NUL would end the statement inside its quoted value and a lone surrogate has no UTF-8 form: both
    // are refused before the driver sees them, with a text that names the character. Control characters
    // and the characters outside the basic plane are stored as they are.
    void textsTheDriverCannotTakeAreRefused() {
        // After the NUL, the first text goes on with a closing quote, a bracket and a comment
        // marker. If the statement were cut at the NUL, it would still parse instead of failing.
        TestDatabase db;
        const struct {
            QString text;
            QString code;
        } refused[] = {{QString("a") + QChar(0) + "', 'x') --", "U+0000"},
                       {QString("a") + QChar(0xDC00), "U+DC00"}};
        for (const auto& r : refused) {
            try {
                db.dm().ExecSql("Insert into CustInfo (CustID, Memo) Values ('N', " + QuotedStr(r.text) +
                                ")");
                QFAIL("no error raised");
            } catch (const DatabaseError& e) {
                // The error text must name the offending code point, given as U+ and four hex
                // digits.
                QVERIFY2(e.text().contains(r.code), qPrintable(e.text()));
            }
        }
        // Neither refused insert reached the table.
        QCOMPARE(db.count("CustInfo"), 0);
        // The refusal says what did not happen: a search is not "not saved".
        const struct {
            QString sql;
            QString says;
        } wording[] = {
            {"Select * from CustInfo where Memo like " + QuotedStr(QString("%a") + QChar(0) + "%"),
             "没有查询"},
            {"Update CustInfo set Memo = " + QuotedStr(QString(QChar(0xD800))), "没有保存"},
            {"Delete from CustInfo where CustID = " + QuotedStr(QString(QChar(0))), "没有保存"},
        };
        for (const auto& w : wording) {
            try {
                DataSet rows;
                db.dm().OpenQuery(rows, w.sql);
                QFAIL("no error raised");
            } catch (const DatabaseError& e) {
                QVERIFY2(e.text().endsWith(w.says), qPrintable(e.text()));
            }
        }
        // Tab, CR LF, U+0001 and a four-byte UTF-8 character all have UTF-8 forms, so they are
        // stored and come back unchanged.
        const QString kept = QString("a\tb\r\nc") + QChar(1) + QString::fromUtf8("\xF0\x9F\x98\x80");
        db.dm().ExecSql("Insert into CustInfo (CustID, Memo) Values ('K', " + QuotedStr(kept) + ")");
        QCOMPARE(db.scalar("Select Memo from CustInfo where CustID = 'K'"), kept);
    }

    // The engine's own message is passed on in the DatabaseError. The table name is matched
    // without regard to case because an engine may fold it.
    void rejectedStatementCarriesTheDatabaseText() {
        TestDatabase db;
        try {
            db.dm().ExecSql("Select * from NoSuchTable");
            QFAIL("no error raised");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.text().contains("NoSuchTable", Qt::CaseInsensitive), qPrintable(e.text()));
        }
    }

    // The failed statement inside the transaction does not stop the rollback from undoing the
    // earlier insert.
    void rollbackUndoesAndCommitKeeps() {
        TestDatabase db;
        db.dm().BeginTrans();
        db.dm().ExecSql("Insert into CustInfo (CustID) Values ('R')");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.dm().ExecSql("Insert into Nowhere Values (1)"));
        db.dm().RollbackTrans();
        QCOMPARE(db.count("CustInfo"), 0);
        db.dm().BeginTrans();
        db.dm().ExecSql("Insert into CustInfo (CustID) Values ('K')");
        db.dm().CommitTrans();
        QVERIFY(!db.dm().InTransaction());
        // A second TDMWater has its own connection, so seeing the row there shows it was
        // committed, not just visible to the connection that wrote it.
        TDMWater other;
        DataSet rows;
        other.OpenQuery(rows, "Select CustID from CustInfo");
        QCOMPARE(rows.recordCount(), 1);
    }

    // RunInSavepoint returns false when a DatabaseError leaves its function, and then undoes only
    // that function's statements. The enclosing transaction stays open.
    void aRefusedSavepointUndoesOnlyItsOwnStatements() {
        TestDatabase db;
        TDMWater& dm = db.dm();
        dm.BeginTrans();
        QVERIFY(RunInSavepoint(dm, [&] { dm.ExecSql("Insert into CustInfo (CustID) Values ('A')"); }));
        QVERIFY(!RunInSavepoint(dm, [&] {
            dm.ExecSql("Insert into CustInfo (CustID) Values ('B')");
            dm.ExecSql("Insert into Nowhere Values (1)");
        }));
        // A savepoint within a savepoint: the inner refusal leaves the outer one's statements.
        QVERIFY(RunInSavepoint(dm, [&] {
            dm.ExecSql("Insert into CustInfo (CustID) Values ('C')");
            // The inner 'C' clashes with the outer savepoint's own 'C' on the key. Only the inner
            // savepoint is undone, so one C survives.
            QVERIFY(!RunInSavepoint(dm, [&] { dm.ExecSql("Insert into CustInfo (CustID) Values ('C')"); }));
        }));
        QVERIFY(dm.InTransaction());
        dm.CommitTrans();
        QCOMPARE(db.sortedColumn("Select CustID from CustInfo"), QStringList({"A", "C"}));
    }

    // Some drivers would answer the commit with success, having committed nothing, or all but the failed
    // statement.
    void commitAfterAFailedStatementIsRefused() {
        // The lower-case 'r' clashes with 'R' because keys compare without letter case. This makes
        // the failure a key clash inside an otherwise healthy transaction.
        TestDatabase db;
        db.dm().BeginTrans();
        db.dm().ExecSql("Insert into CustInfo (CustID) Values ('R')");
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 db.dm().ExecSql("Insert into CustInfo (CustID) Values ('r')"));
        // The refused commit leaves the transaction open, so the caller must still roll back.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.dm().CommitTrans());
        QVERIFY(db.dm().InTransaction());
        db.dm().RollbackTrans();
        QCOMPARE(db.count("CustInfo"), 0);
        // RunInTransaction refuses to commit when a statement inside it failed, even though the
        // function swallowed the error. It rolls back, throws, and leaves no transaction open.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, RunInTransaction(db.dm(), [&] {
                                     db.dm().ExecSql("Insert into CustInfo (CustID) Values ('R')");
                                     try {
                                         db.dm().ExecSql("Insert into Nowhere Values (1)");
                                     } catch (const DatabaseError&) {
                                         // swallowed by a careless caller
                                     }
                                 }));
        QCOMPARE(db.count("CustInfo"), 0);
        QVERIFY(!db.dm().InTransaction());
    }

    // The drills' fault: the armed statement fails as a refused one does; a transaction's begin and commit
    // count, its rollback does not; and it strikes once.
    void anArmedStatementFaultStrikesOnce() {
        // StatementFault is process-wide. This test disarms it before it ends so that later tests
        // run without it.
        TestDatabase db;
        TDMWater& dm = db.dm();
        QCOMPARE(db.count("CustInfo"), 0);
        // Counting to 4: begin is 1 and the two inserts are 2 and 3. That leaves 1, so the commit
        // is the fourth statement and the one that fails.
        StatementFault::arm(4);
        dm.BeginTrans();
        dm.ExecSql("Insert into CustInfo (CustID) Values ('A')");
        dm.ExecSql("Insert into CustInfo (CustID) Values ('B')");
        QCOMPARE(StatementFault::remaining(), 1);
        QVERIFY(!StatementFault::struck());
        try {
            dm.CommitTrans();
            QFAIL("the commit ran");
        } catch (const DatabaseError& e) {
            // The faulted statement fails with StatementFault::FaultText rather than an engine
            // message.
            QCOMPARE(e.text(), StatementFault::FaultText);
        }
        QVERIFY(StatementFault::struck());
        QVERIFY(dm.InTransaction());
        // Rollback is not counted, and the fault has already struck, so the next transaction runs
        // normally.
        dm.RollbackTrans();
        QCOMPARE(db.count("CustInfo"), 0);
        RunInTransaction(dm, [&] { dm.ExecSql("Insert into CustInfo (CustID) Values ('A')"); });
        QCOMPARE(db.count("CustInfo"), 1);

        // A faulted statement that a careless caller swallows still keeps its transaction from committing.
        StatementFault::arm(3);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, RunInTransaction(dm, [&] {
                                     dm.ExecSql("Insert into CustInfo (CustID) Values ('B')");
                                     try {
                                         dm.ExecSql("Insert into CustInfo (CustID) Values ('C')");
                                     } catch (const DatabaseError&) {
                                     }
                                 }));
        StatementFault::disarm();
        QCOMPARE(db.sortedColumn("Select CustID from CustInfo"), QStringList{"A"});
    }

    // Drivers answer an update that finds no row differently; the count is what a caller relies on.
    void changedRowsAreCounted() {
        // ExecSql returns the number of rows the statement changed. An update that finds nothing
        // returns 0, not an error.
        TestDatabase db;
        QCOMPARE(db.dm().ExecSql("Insert into CustInfo (CustID) Values ('A')"), 1);
        db.dm().ExecSql("Insert into CustInfo (CustID) Values ('B')");
        QCOMPARE(db.dm().ExecSql("Update CustInfo set TicketCount = 1"), 2);
        QCOMPARE(db.dm().ExecSql("Update CustInfo set TicketCount = 1 where CustID = 'none'"), 0);
        // 'a' matches the stored 'A' because text compares without letter case, so one row is
        // deleted. The second delete finds nothing.
        QCOMPARE(db.dm().ExecSql("Delete from CustInfo where CustID = 'a'"), 1);
        QCOMPARE(db.dm().ExecSql("Delete from CustInfo where CustID = 'a'"), 0);
    }

    // Another counter changed the row the transaction read: the transaction runs again as a whole, and
    // gives up with a message after three more tries.
    void writeConflictsAreRetriedAsAWhole() {
        if (!TestDatabase::onServer())
            QSKIP(
                "the embedded engine takes the write lock when a transaction begins: no conflict inside it");
        TestDatabase db;
        db.dm().ExecSql("Insert into CustInfo (CustID, UnPayAmt) Values ('A', 10)");
        TDMWater other;
        int attempts = 0;
        // The other connection's +5 is committed on its own between our read and our update, so
        // the first attempt is refused. The second attempt runs without interference: 10 + 5 + 1 =
        // 16.
        RunInTransaction(db.dm(), [&] {
            db.dm().OpenFigure("Select UnPayAmt from CustInfo where CustID = 'A'");
            if (++attempts == 1)
                other.ExecSql("Update CustInfo set UnPayAmt = UnPayAmt + 5 where CustID = 'A'");
            db.dm().ExecSql("Update CustInfo set UnPayAmt = UnPayAmt + 1 where CustID = 'A'");
        });
        QCOMPARE(attempts, 2);
        QCOMPARE(db.scalar("Select UnPayAmt from CustInfo"), QString("16"));
        attempts = 0;
        try {
            // Here every attempt is interfered with. RunInTransaction gives up after
            // MaxConflictRetries retries and throws a message that begins with its own text and
            // carries the engine's serialization error.
            RunInTransaction(db.dm(), [&] {
                ++attempts;
                db.dm().OpenFigure("Select UnPayAmt from CustInfo where CustID = 'A'");
                other.ExecSql("Update CustInfo set UnPayAmt = UnPayAmt + 5 where CustID = 'A'");
                db.dm().ExecSql("Update CustInfo set UnPayAmt = UnPayAmt + 1 where CustID = 'A'");
            });
            QFAIL("the conflict was not reported");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.text().startsWith("另一个收银台正在修改同一数据"), qPrintable(e.text()));
            QVERIFY2(e.text().contains("serialize"), qPrintable(e.text()));
        }
        QCOMPARE(attempts, 1 + MaxConflictRetries);
        // Each attempt saw the other counter's change stored before its own was refused.
        QCOMPARE(db.scalar("Select UnPayAmt from CustInfo"),
                 QString::number(16 + 5 * (1 + MaxConflictRetries)));
        QVERIFY(!db.dm().InTransaction());
    }

    // Date literals take slashes or hyphens and need no blank after the operator. A bound given as
    // a day means midnight of that day.
    void dateBoundsHoldTheWholeDay() {
        TestDatabase db;
        db.dm().ExecSql("Insert into Orders (OrderDate, OrderType) Values ('2006-03-05 23:59:59', '1')");
        db.dm().ExecSql("Insert into Orders (OrderDate, OrderType) Values ('2006-03-06 00:00:00', '2')");
        db.dm().ExecSql("Insert into CallInfo (CallTel, CallDate) Values ('1', '2006-03-05 23:59:59')");
        // The half-open range keeps 23:59:59 on the first day and leaves out midnight of the next.
        QCOMPARE(
            db.scalar(
                "Select OrderType from Orders where OrderDate >= #2006/03/05# and OrderDate < #2006/03/06#"),
            QString("1"));
        QCOMPARE(db.scalar("Select Count(*) AS N from Orders where OrderDate >=#2006-03-05#"), QString("2"));
        // Plain quoted day texts work as bounds against stored date-times too.
        QCOMPARE(
            db.scalar(
                "Select CallTel from CallInfo where CallDate >= '2006-03-05' and CallDate < '2006-03-06'"),
            QString("1"));
        // An unpadded #2006/3/7# is stored as that day at midnight.
        db.dm().ExecSql("Update Orders set SettleDate = #2006/3/7# where OrderType = '1'");
        DataSet settled;
        db.dm().OpenQuery(settled, "Select SettleDate from Orders where OrderType = '1'");
        QCOMPARE(settled.date(0, "SettleDate"), QDateTime(QDate(2006, 3, 7), QTime(0, 0)));
    }

    // Subtracting dates gives days. due: the clock's day minus its last delivery is 8, and 8 >= 7
    // + 1. fresh: 2 < 8. never has no LastDeliverDate, so the difference is NULL and the row is
    // not matched.
    void overdueSubtractionCountsDays() {
        TestDatabase db;
        db.dm().ExecSql(
            "Insert into CustInfo (CustID, DeliverFreq, LastDeliverDate) Values ('due', 7, #2026/12/04#)");
        db.dm().ExecSql(
            "Insert into CustInfo (CustID, DeliverFreq, LastDeliverDate) Values ('fresh', 7, #2026/12/10#)");
        db.dm().ExecSql("Insert into CustInfo (CustID, DeliverFreq) Values ('never', 7)");
        DataSet rows;
        db.dm().OpenQuery(
            rows, "Select * from CustInfo where (#2026-12-12#- LastDeliverDate ) >= (DeliverFreq + 1)");
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(0, "CustID"), QString("due"));
    }

    // Each translation checked by what the statement finds on a real database. A and B opened the
    // account on 2005-10-15 (at midnight and just before the next), C the day after; A's last
    // delivery was set by a posting's #d#, B's by a customer save's value list.
    void translatedStatementsFindTheRightRows_data() {
        // Each row gives a WHERE condition and the IDs it must find, sorted and joined by single
        // blanks. Worked case, "up to a day's midnight": <= #2005/10/15# is <= midnight, so B at
        // 23:59:59 falls outside and only A is found.
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("found");
        QTest::newRow("like a day") << "RegisterDate like #2005/10/15#"
                                    << "A B";
        QTest::newRow("like a day, hyphens") << "RegisterDate  like #2005-10-16#"
                                             << "C";
        QTest::newRow("not like a day") << "RegisterDate not like #2005/10/15#"
                                        << "C";
        QTest::newRow("from a day on") << "RegisterDate >=#2005/10/15#"
                                       << "A B C";
        QTest::newRow("up to a day's midnight") << "RegisterDate <=#2005/10/15#"
                                                << "A";
        QTest::newRow("range of a day") << "RegisterDate >= #2005/10/15# and RegisterDate < #2005/10/16#"
                                        << "A B";
        QTest::newRow("set and saved dates are equal") << "LastDeliverDate = #2026/12/01#"
                                                       << "A B";
        QTest::newRow("set and saved dates, not equal") << "LastDeliverDate <> #2026/12/01#"
                                                        << "C";
        QTest::newRow("set and saved dates, after") << "LastDeliverDate > #2026/12/01#"
                                                    << "C";
        QTest::newRow("set and saved dates, up to") << "LastDeliverDate <= #2026/12/01#"
                                                    << "A B";
        QTest::newRow("overdue") << "(#2026-12-12#- LastDeliverDate ) >= (DeliverFreq + 1)"
                                 << "A B";
        // C's UnPayAmt was never set, so it holds the default 0.
        QTest::newRow("like zero money") << "UnPayAmt  like  0"
                                         << "C";
        QTest::newRow("like a decimal") << "UnPayAmt  like  12.5"
                                        << "A";
        QTest::newRow("like a yes") << "IsVIP  like  -1"
                                    << "A C";
        QTest::newRow("like a no") << "IsVIP  like  0"
                                   << "B";
        QTest::newRow("not like a number") << "TicketCount not like 3"
                                           << "B C";
        QTest::newRow("like a text pattern") << "CustName  like '%王%'"
                                             << "B";
        QTest::newRow("like a code") << "Region  like  '01'"
                                     << "A C";
        // 12.5 - -2.5 = 15 for A. The minus sign followed by a negative value must stay
        // arithmetic.
        QTest::newRow("minus before a negative value") << "UnPayAmt - -2.5 = 15"
                                                       << "A";
        QTest::newRow("date and, no blank") << "RegisterDate >= #2005/10/15#and RegisterDate < #2005/10/16#"
                                            << "A B";
        QTest::newRow("date pattern") << "RegisterDate like '2005-10-15%'"
                                      << "A B";
        QTest::newRow("not a date pattern") << "LastDeliverDate not like '%10:00:00'"
                                            << "A B";
        QTest::newRow("money pattern") << "UnPayAmt like '7.2%'"
                                       << "B";
        QTest::newRow("zero money pattern") << "UnPayAmt like '0'"
                                            << "C";
        QTest::newRow("yes pattern") << "IsVIP like '-1'"
                                     << "A C";
        QTest::newRow("text pattern, other case") << "CustName  like '%Li%'"
                                                  << "C";
        QTest::newRow("qualified column") << "CustInfo.RegisterDate like #2005/10/16#"
                                          << "C";
        // A and B were last delivered at midnight 8 days before the bound, and 8 > 7.5. C's
        // delivery at 10:00 a day later gives about 6.58 days.
        QTest::newRow("due tomorrow") << "(#2026/12/09# - LastDeliverDate) > 7.5"
                                      << "A B";
        // ' as ' inside a quoted text must not be taken for a column alias.
        QTest::newRow("as in a text") << "CustName <> 'x as y'"
                                      << "A B C";
    }
    void translatedStatementsFindTheRightRows() {
        // Three customers are set up with the same columns written three ways. A gets a literal
        // #d# on insert and on update, B gets the canonical text from SqlDateTimeText, and C gets
        // a literal with a time.
        QFETCH(QString, condition);
        QFETCH(QString, found);
        TestDatabase db;
        db.dm().ExecSql(
            "Insert into CustInfo (CustID, CustName, Region, IsVIP, RegisterDate, DeliverFreq, UnPayAmt, "
            "TicketCount) Values ('A', '张三', '01', -1, #2005/10/15#, 7, 12.5, 3)");
        db.dm().ExecSql(
            "Insert into CustInfo (CustID, CustName, Region, IsVIP, RegisterDate, DeliverFreq, UnPayAmt, "
            "LastDeliverDate) Values ('B', '王五', '02', 0, '2005-10-15 23:59:59', 7, 7.25, " +
            QuotedStr(SqlDateTimeText(QDate(2026, 12, 1))) + ")");
        db.dm().ExecSql(
            "Insert into CustInfo (CustID, CustName, Region, IsVIP, RegisterDate, DeliverFreq) Values ('C', "
            "'李四 Li', '01', -1, #2005/10/16#, 10)");
        db.dm().ExecSql("Update CustInfo set LastDeliverDate = #2026/12/01# where CustID = 'A'");
        db.dm().ExecSql("Update CustInfo set LastDeliverDate = #2026/12/02 10:00# where CustID = 'C'");
        DataSet rows;
        // Ordering by CustID matches the order of the expected IDs.
        db.dm().OpenQuery(rows, "Select CustID from CustInfo where " + condition + " order by CustID");
        QStringList ids;
        for (int r = 0; r < rows.recordCount(); ++r)
            ids << rows.text(r, "CustID");
        QCOMPARE(ids.join(' '), found);
    }

    // If ShortestDecimal(-5.0) yields "-5", the statement reads "UnPayAmt --5 where ...", and "--"
    // starts an SQL comment that would swallow the WHERE clause. B staying at 10 shows the
    // condition survived.
    void minusBeforeANegativeValueKeepsTheWhereClause() {
        TestDatabase db;
        db.dm().ExecSql("Insert into CustInfo (CustID, UnPayAmt) Values ('A', 10)");
        db.dm().ExecSql("Insert into CustInfo (CustID, UnPayAmt) Values ('B', 10)");
        db.dm().ExecSql("Update CustInfo Set UnPayAmt = UnPayAmt -" + ShortestDecimal(-5.0) +
                        " where CustID = 'A'");
        QCOMPARE(db.scalar("Select UnPayAmt from CustInfo where CustID = 'A'"), QString("15"));
        QCOMPARE(db.scalar("Select UnPayAmt from CustInfo where CustID = 'B'"), QString("10"));
    }

    // The embedded engine stores what its checks let through; the server's types refuse the same
    // non-numbers and impossible dates, and keep any date form they read as a date.
    void schemaTakesOnlyNumbersAndCanonicalDates_data() {
        // stored is what the embedded engine keeps, and storedOnServer what a server keeps. An
        // empty value means the insert is refused.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");          // empty: refused
        QTest::addColumn<QString>("storedOnServer");  // empty: refused
        // A null onServer means the server stores the same as the embedded engine.
        const char* same = nullptr;
        const struct {
            const char* name;
            const char* column;
            const char* value;
            const char* stored;
            const char* onServer;
        } rows[] = {
            {"money, quoted number", "UnPayAmt", "'12.50'", "12.5", same},
            {"number, blanks around", "DeliverFreq", "' 5 '", "5", same},
            {"yes/no, quoted", "IsVIP", "'-1'", "-1", same},
            {"money, plain", "BucketAmt", "0.1", "0.1", same},
            {"money, text", "UnPayAmt", "'abc'", "", same},
            {"money, empty", "UnPayAmt", "''", "", same},
            {"money, thousands separator", "ShipPrice", "'1,234.50'", "", same},
            {"count, text", "TicketCount", "'x'", "", same},
            {"yes/no, word", "IsVIP", "'yes'", "", same},
            {"date, canonical", "RegisterDate", "'2026-12-12 09:30:00'", "2026-12-12 09:30:00", same},
            {"date, literal", "RegisterDate", "#2026/12/12#", "2026-12-12 00:00:00", same},
            {"date, none", "RegisterDate", "NULL", "", same},
            {"date, bare", "RegisterDate", "'2026-12-12'", "", "2026-12-12 00:00:00"},
            {"date, slashes", "LastDeliverDate", "'2026/12/12 00:00:00'", "", "2026-12-12 00:00:00"},
            {"date, no padding", "LastWashDate", "'2026-1-2 00:00:00'", "", "2026-01-02 00:00:00"},
            {"date, impossible day", "RegisterDate", "'2026-02-30 00:00:00'", "", same},
            {"date, fraction of a second", "RegisterDate", "'2026-12-12 09:30:00.400'", "",
             "2026-12-12 09:30:00"},
        };
        // A null onServer falls back to the embedded result, so storedOnServer is never null.
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.column << row.value << row.stored
                                    << (row.onServer ? row.onServer : row.stored);
    }
    void schemaTakesOnlyNumbersAndCanonicalDates() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QFETCH(QString, storedOnServer);
        // On a server the server's expectation replaces the embedded one. The refused and stored
        // checks below then apply to whichever engine is running.
        if (TestDatabase::onServer())
            stored = storedOnServer;
        TestDatabase db;
        const QString insert = "Insert into CustInfo (CustID, " + column + ") Values ('X', " + value + ")";
        // An explicit NULL stores nothing, which scalar reads back as empty. So an empty
        // expectation means refusal only when the value is not NULL.
        const bool refused = stored.isEmpty() && value != "NULL";
        if (refused) {
            try {
                db.dm().ExecSql(insert);
                QFAIL("the value was stored");
            } catch (const DatabaseError& e) {
                // "CHECK constraint failed" is the embedded engine's wording. A server's refusal
                // is only required to throw.
                if (!TestDatabase::onServer())
                    QVERIFY2(e.text().contains("CHECK constraint failed"), qPrintable(e.text()));
            }
            QCOMPARE(db.count("CustInfo"), 0);
            // An update is refused the same way.
            db.dm().ExecSql("Insert into CustInfo (CustID) Values ('X')");
            QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                     db.dm().ExecSql("Update CustInfo set " + column + " = " + value));
            return;
        }
        db.dm().ExecSql(insert);
        QCOMPARE(db.scalar("Select " + column + " from CustInfo"), stored);
    }

    // Every column in the catalogue except auto numbers and text columns must refuse a value of
    // the wrong form. Numbers get 'abc'. Dates get a bare day on the embedded engine, which
    // refuses it as non-canonical, but an impossible day on a server, which would accept a bare
    // day.
    void everyNumberAndDateColumnIsChecked() {
        TestDatabase db;
        for (const schema::Table& table : schema::Tables()) {
            for (const schema::Column& column : table.columns) {
                if (column.autoNumber || column.kind == FieldKind::Text || column.kind == FieldKind::LongText)
                    continue;
                const QString badDate = TestDatabase::onServer() ? "'2026-12-32'" : "'2026-12-12'";
                const QString bad = column.kind == FieldKind::Date ? badDate : "'abc'";
                const QString sql =
                    QString("Insert into %1 (%2) Values (%3)").arg(table.name, column.name, bad);
                QVERIFY_THROWS_EXCEPTION(DatabaseError, db.dm().ExecSql(sql));
            }
        }
    }

    // Right after an insert, "Select Max(...)" on the inserted table's key is answered with this
    // connection's own new key. A later insert from another connection does not change the answer,
    // so the read-back gets 1 rather than 2.
    void newKeysAreReadBackAsThisConnectionsOwn() {
        TestDatabase db;
        db.dm().setStatementLogging(true);
        db.dm().ExecSql("Insert into Orders (OrderType) Values ('1')");
        // Another counter inserts between our insert and our read-back.
        TDMWater other;
        other.ExecSql("Insert into Orders (OrderType) Values ('2')");
        QCOMPARE(db.scalar("Select Max(OrderID) from Orders"), QString("1"));
        // statementLog records the statement as the caller wrote it, not its rewritten form.
        QCOMPARE(db.dm().statementLog().last(), QString("Select Max(OrderID) from Orders"));
        // Only right after an insert into that table: otherwise it is the real maximum.
        QCOMPARE(db.scalar("Select Max(OrderID) from Orders"), QString("2"));
        // This connection gets CostID 1 and the other gets 2.
        db.dm().ExecSql("Insert into CostInfo (CostType) Values ('I')");
        other.ExecSql("Insert into CostInfo (CostType) Values ('O')");
        DataSet key;
        db.dm().OpenQuery(key, "Select Max(CostID) from CostInfo");
        // The answer keeps the column name and kind that a real Max query would give.
        QCOMPARE(key.field(0).name, QString("Max(CostID)"));
        QCOMPARE(key.field(0).kind, FieldKind::Integer);
        QCOMPARE(key.integer(0, "Max(CostID)"), 1);
        // Our new key is 3. Max(OrderID) now gets the real maximum, 2, because the last insert
        // went to another table.
        db.dm().ExecSql("Insert into CostInfo (CostType) Values ('I')");
        QCOMPARE(db.scalar("Select Max(OrderID) from Orders"), QString("2"));
        db.dm().OpenQuery(key, "Select Max(CostID) from CostInfo");
        QCOMPARE(key.field(0).name, QString("Max(CostID)"));
        QCOMPARE(key.integer(0, "Max(CostID)"), 3);
    }

    // A server is a round trip away: the key comes back with the insert, and its read-back is answered
    // without a statement of its own. The embedded engine asks for it.
    void theServerReturnsTheKeyWithTheInsert() {
        TestDatabase db;
        db.dm().setStatementLogging(true);
        QCOMPARE(db.dm().ExecSql("Insert into Orders (OrderType) Values ('1')"), 1);
        QCOMPARE(db.scalar("Select Max(OrderID) from Orders"), QString("1"));
        // CustInfo has no auto number, so its insert is sent unchanged.
        db.dm().ExecSql("Insert into CustInfo (CustID) Values ('A')");
        // An insert ending in "; " is not given RETURNING on a server, and its read-back goes to
        // lastval() instead.
        QCOMPARE(db.dm().ExecSql("Insert into CostInfo (CostType) Values ('I'); "), 1);
        QCOMPARE(db.scalar("Select Max(CostID) from CostInfo"), QString("1"));
        const QStringList expected =
            TestDatabase::onServer()
                ? QStringList{"Insert into Orders (OrderType) Values ('1') RETURNING OrderID",
                              "Insert into CustInfo (CustID) Values ('A')",
                              "Insert into CostInfo (CostType) Values ('I'); ",
                              "Select lastval() AS \"Max(CostID)\""}
                : QStringList{"Insert into Orders (OrderType) Values ('1')",
                              "Select last_insert_rowid() AS \"Max(OrderID)\"",
                              "Insert into CustInfo (CustID) Values ('A')",
                              "Insert into CostInfo (CostType) Values ('I'); ",
                              "Select last_insert_rowid() AS \"Max(CostID)\""};
        QCOMPARE(db.dm().engineStatementLog(), expected);
        // Answered once: asked again, it is the real maximum.
        db.dm().ExecSql("Insert into Orders (OrderType) Values ('1')");
        QCOMPARE(db.scalar("Select Max(OrderID) from Orders"), QString("2"));
        QCOMPARE(db.scalar("Select Max(OrderID) from Orders"), QString("2"));
        QVERIFY2(db.dm().engineStatementLog().last().startsWith("Select Max(OrderID)"),
                 qPrintable(db.dm().engineStatementLog().last()));
    }

    // SQL gives NULL for Sum over no rows, and OpenFigure turns that into zero. It returns a zero
    // Money that is not null.
    void figuresOverNoRowsAreZero() {
        TestDatabase db;
        QCOMPARE(db.dm().OpenFigure("Select Sum(UnPayAmt) AS S from CustInfo").value<Money>(), Money());
        QVERIFY(!db.dm().OpenFigure("Select Sum(UnPayAmt) AS S from CustInfo").isNull());
        QCOMPARE(db.dm().OpenFigure("Select Sum(TicketCount) from CustInfo").toDouble(), 0.0);
        QCOMPARE(db.dm().OpenFigure("Select Count(*) AS N from Orders").toLongLong(), 0);
        db.dm().ExecSql("Insert into CustInfo (CustID, UnPayAmt, TicketCount) Values ('A', 0.1, 2)");
        db.dm().ExecSql("Insert into CustInfo (CustID, UnPayAmt, TicketCount) Values ('B', 0.2, 3)");
        // 0.1 + 0.2 comes back as exactly 3000 units.
        QCOMPARE(db.dm().OpenFigure("Select Sum(UnPayAmt) from CustInfo").value<Money>(),
                 Money::fromUnits(3000));
        QCOMPARE(db.dm().OpenFigure("Select Sum(TicketCount) from CustInfo").toDouble(), 5.0);
    }

    void traceFollowsSwitchAndFile_data() {
        // writeFlag goes into App().DebugFlag. fileExists says whether temp.txt is there before
        // the statement, and traced says whether a line must be written to it.
        QTest::addColumn<QString>("writeFlag");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("traced");
        // Blanks around 1 are ignored. A word such as yes does not switch tracing on.
        QTest::newRow("on, file") << " 1 " << true << true;
        // Tracing writes only into a temp.txt that already exists. It never creates one.
        QTest::newRow("on, no file") << "1" << false << false;
        QTest::newRow("off, file") << "" << true << false;
        QTest::newRow("word, file") << "yes" << true << false;
    }
    void traceFollowsSwitchAndFile() {
        QFETCH(QString, writeFlag);
        QFETCH(bool, fileExists);
        QFETCH(bool, traced);
        TestDatabase db;
        // DebugFlag is set after the fixture is built, so only statements from here on can be
        // traced.
        App().DebugFlag = writeFlag;
        const QString path = db.appDir() + "/temp.txt";
        if (fileExists)
            db.writeFile("temp.txt", "");
        db.dm().ExecSql("Insert into LogInfo Values ('2026-12-12 09:30:00', '管理员', '登录系统', '')");
        db.dm().CheckLogon("admin", "admin");
        // Whether the file exists is unchanged by the statements.
        QCOMPARE(QFile::exists(path), fileExists);
        if (!fileExists)
            return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The trace file is written in GBK.
        const QString text = QStringDecoder("GBK").decode(file.readAll());
        // The line starts with the fixed clock's time and two blanks. Only the insert is written:
        // the logon check that follows adds no line.
        const QString expected =
            "2026-12-12 09:30:00  Sql is: Insert into LogInfo Values ('2026-12-12 09:30:00', '管理员', "
            "'登录系统', '')\n";
        QCOMPARE(text, traced ? expected : QString());
    }

    // A folder named temp.txt counts as an existing trace file but cannot be opened for writing.
    // The trace failure throws, and the statement is not run.
    void unwritableTraceStopsTheStatement() {
        TestDatabase db;
        App().DebugFlag = "1";
        // A folder of that name exists but cannot take a line, whatever the rights of the user.
        QVERIFY(QDir(db.appDir()).mkdir("temp.txt"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 db.dm().ExecSql("Insert into CustInfo (CustID) Values ('T')"));
        // The flag is cleared before the count so that the count's own statement is not stopped by
        // the same trace failure.
        App().DebugFlag.clear();
        QCOMPARE(db.count("CustInfo"), 0);
    }

    void checkLogonCodes_data() {
        // The code is 0 for a match, 1 for an unknown user and 2 for a wrong password. Names and
        // passwords are trimmed. Names compare without letter case, passwords with it.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::newRow("exact") << "admin"
                               << "admin" << 0;
        QTest::newRow("blanks around both") << "  admin "
                                            << " admin  " << 0;
        QTest::newRow("name in other case") << "ADMIN"
                                            << "admin" << 0;
        QTest::newRow("password in other case") << "admin"
                                                << "ADMIN" << 2;
        QTest::newRow("wrong password") << "Boss"
                                        << "admin" << 2;
        QTest::newRow("no such user") << "nobody"
                                      << "x" << 1;
        // A quote in the name does not break the lookup statement. It just finds no user.
        QTest::newRow("quote in name") << "o'neil"
                                       << "x" << 1;
    }
    void checkLogonCodes() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, code);
        TestDatabase db;
        QCOMPARE(db.dm().CheckLogon(user, password), code);
        // A successful logon sets CurUserAuth to the user's rights. A failed one leaves it empty,
        // as init() set it.
        QCOMPARE(App().CurUserAuth, code == 0 ? QString("111111;111;1111;11111111;11;") : QString());
    }

    void passwordsChangeWithTheUnspacedStatement() {
        TestDatabase db;
        db.dm().setStatementLogging(true);
        // A wrong old password returns 2 and changes nothing.
        QCOMPARE(db.dm().ChangePassword("Boss", "wrong", "x"), 2);
        // The user name, old password and new password are all trimmed, so Boss's password becomes
        // n1.
        QCOMPARE(db.dm().ChangePassword(" Boss ", " boss ", " n1 "), 0);
        // The statement is sent with no blank between the closing quote and Where.
        QCOMPARE(db.dm().statementLog().last(),
                 QString("Update UserInfo Set LogonPwd = 'n1'Where UserName = 'Boss'"));
        QCOMPARE(db.dm().CheckLogon("Boss", "n1"), 0);
        // An unknown user gives 1 and no row takes the new password. count appends its argument to
        // the table text, so the WHERE clause passes through.
        QCOMPARE(db.dm().ResetPassword("ghost", "p"), 1);
        QCOMPARE(db.count("UserInfo where LogonPwd = 'p'"), 0);
        QCOMPARE(db.dm().ResetPassword("admin", "new"), 0);
        QCOMPARE(db.dm().CheckLogon("admin", "new"), 0);
    }

    // A shop's server: the data source carries the watch options, and over TLS its own password, which
    // the program connects with (the server checks it) on an encrypted connection.
    void theServerDataSourceWatchesTheServerAndUsesItsOwnPassword() {
        // The odbc.ini data source is written only for a server.
        if (!TestDatabase::onServer())
            QSKIP("a server's data source only");
        TestDatabase db;
        QFile odbcIni(QDir(TestDatabase::appDir()).filePath(QStringLiteral("odbc.ini")));
        QVERIFY(odbcIni.open(QIODevice::ReadOnly));
        const QString settings = QString::fromUtf8(odbcIni.readAll());
        // The pqopt values set an 8000 ms TCP user timeout and keepalive probes: 5 s idle, 2 s
        // apart, 3 tries.
        QVERIFY2(settings.contains(QStringLiteral("pqopt=tcp_user_timeout=8000 keepalives_idle=5 "
                                                  "keepalives_interval=2 keepalives_count=3")),
                 qPrintable(settings));
        // The TLS checks below apply only when KORVANE_TEST_ENGINE is server-tls.
        if (qEnvironmentVariable("KORVANE_TEST_ENGINE") != QLatin1String("server-tls"))
            return;
        QVERIFY(settings.contains(QStringLiteral("SSLmode=require")));
        QVERIFY(settings.contains(QStringLiteral("Password=")));
        // The data source must carry its own password, not TDMWater::DefaultPassword. Group and
        // others must not be able to read the file.
        QVERIFY(!settings.contains(QLatin1String(TDMWater::DefaultPassword)));
        QCOMPARE(odbcIni.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // pg_stat_ssl reports whether this backend's own connection is encrypted. scalar reads its
        // true as "1".
        QCOMPARE(db.scalar(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")),
                 QStringLiteral("1"));
    }
};

// QTEST_MAIN supplies main(). Including the moc output is required because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
