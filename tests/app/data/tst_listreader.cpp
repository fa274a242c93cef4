#include <QSignalSpy>
#include <QtTest>

#include "appstate.h"
#include "clock.h"
#include "data/databaseerror.h"
#include "data/listreader.h"
#include "data/transaction.h"
#include "serversessions.h"
#include "testdatabase.h"

namespace {

const QDateTime Start(QDate(2026, 1, 1), QTime(0, 0, 0));

// Log rows one second apart from the start, their text "行<n>", in one transaction.
void addLogRows(TDMWater& dm, int first, int count, const QString& text = QString()) {
    dm.BeginTrans();
    for (int n = first; n < first + count; ++n)
        dm.ExecSql(QStringLiteral("Insert Into LogInfo Values ('%1', 'admin', '%2', '')")
                       .arg(Start.addSecs(n).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            text.isEmpty() ? QStringLiteral("行%1").arg(n) : text));
    dm.CommitTrans();
}

const QString AllLogRows = QStringLiteral("Select * from LogInfo order by InfoDate");

int rowsWithText(const DataSet& rows, const QString& text) {
    int found = 0;
    for (int row = 0; row < rows.recordCount(); ++row)
        found += rows.text(row, QStringLiteral("InfoText")) == text ? 1 : 0;
    return found;
}

}  // namespace

class TestListReader : public QObject {
    Q_OBJECT
private slots:
    void init() {
        App() = AppState();
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }

    void shortListIsWholeWhenReadReturns() {
        TestDatabase db;
        addLogRows(db.dm(), 0, 5);
        DataSet rows;
        ListReader reader(&rows);
        QSignalSpy completed(&reader, &ListReader::completed);
        reader.read(AllLogRows,
                    [](DataSet& set) { set.findField(QStringLiteral("InfoText"))->displayLabel = "内容"; });
        QCOMPARE(completed.count(), 1);
        QVERIFY(reader.isComplete());
        QVERIFY(!reader.isReading());
        QCOMPARE(rows.recordCount(), 5);
        QCOMPARE(rows.field(rows.fieldIndex(QStringLiteral("InfoText"))).displayLabel, QString("内容"));
        QCOMPARE(rows.text(4, QStringLiteral("InfoText")), QString("行4"));
    }

    void longListShowsItsFirstRowsThenEveryRowInOrder() {
        TestDatabase db;
        const int total = 3 * ListReader::FirstBlockRows + 17;
        addLogRows(db.dm(), 0, total);
        DataSet rows;
        ListReader reader(&rows);
        QSignalSpy completed(&reader, &ListReader::completed);
        QSignalSpy failed(&reader, &ListReader::failed);
        reader.read(AllLogRows);
        QVERIFY(rows.recordCount() >= ListReader::FirstBlockRows);
        QCOMPARE(rows.text(0, QStringLiteral("InfoText")), QString("行0"));
        QVERIFY(reader.finish());
        QCOMPARE(rows.recordCount(), total);
        for (int n = 0; n < total; ++n)
            QCOMPARE(rows.text(n, QStringLiteral("InfoText")), QStringLiteral("行%1").arg(n));
        QCOMPARE(completed.count(), 1);
        QCOMPARE(failed.count(), 0);
        // The rest arrives by itself too, without finish().
        reader.read(AllLogRows);
        QTRY_COMPARE(completed.count(), 2);
        QCOMPARE(rows.recordCount(), total);
    }

    void statementRefusedBeforeItsFirstRowsThrows() {
        TestDatabase db;
        DataSet rows;
        ListReader reader(&rows);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, reader.read(QStringLiteral("Select * from NoSuchTable")));
        QVERIFY(!reader.isReading());
        QVERIFY(!reader.isComplete());
    }

    // The statement fails at a row past the first block: the rows before it stay, the list says it is not
    // complete, and no completion is ever told.
    void failureHalfWayIsToldAndNeverComplete() {
        TestDatabase db;
        const int total = 4 * ListReader::FirstBlockRows;
        addLogRows(db.dm(), 0, total);
        const QString failAt = Start.addSecs(2 * ListReader::FirstBlockRows).toString("yyyy-MM-dd HH:mm:ss");
        DataSet rows;
        ListReader reader(&rows);
        QSignalSpy completed(&reader, &ListReader::completed);
        QSignalSpy failed(&reader, &ListReader::failed);
        // abs() of the smallest whole number overflows: the engine fails the statement at that row. The
        // row's own column keeps the server from computing it once before the first row, and there is no
        // order by, whose sort would compute every row first; a fresh table is read in the order its rows
        // were written.
        reader.read(
            QStringLiteral("Select InfoText, case when InfoDate >= '%1' then "
                           "abs(-9223372036854775807 - 1 + 0 * length(InfoText)) end as Boom from LogInfo")
                .arg(failAt));
        QVERIFY(!reader.finish());
        QCOMPARE(failed.count(), 1);
        const QString reason = failed.at(0).at(0).toString();
        QVERIFY2(reason.contains(QLatin1String("overflow")) || reason.contains(QLatin1String("out of range")),
                 qPrintable(reason));
        QCOMPARE(completed.count(), 0);
        QVERIFY(reader.isPartial());
        QVERIFY(rows.recordCount() >= ListReader::FirstBlockRows);
        QVERIFY(rows.recordCount() <= 2 * ListReader::FirstBlockRows);
        // The next read of a sound statement is whole again.
        reader.read(AllLogRows);
        QVERIFY(reader.finish());
        QVERIFY(!reader.isPartial());
        QCOMPARE(rows.recordCount(), total);
    }

    // The server ends the list's session while its later rows are still coming: the list says the link was
    // lost, is never complete, and the next list is read whole on a new session.
    void lostConnectionHalfWayIsToldAndNeverComplete() {
        if (!TestDatabase::onServer())
            QSKIP("an embedded database has no link to lose");
        TestDatabase db;
        const int total = 4 * ListReader::FirstBlockRows;
        addLogRows(db.dm(), 0, total);
        QVERIFY(!db.dm().sessionIdentity().isEmpty());
        const QString slowFrom =
            Start.addSecs(2 * ListReader::FirstBlockRows).toString("yyyy-MM-dd HH:mm:ss");
        DataSet rows;
        ListReader reader(&rows);
        QSignalSpy completed(&reader, &ListReader::completed);
        QSignalSpy failed(&reader, &ListReader::failed);
        // The rows after the first blocks take the server a while each, so that the list is still being
        // read when its session ends. The sleep is a plain call: one in a subquery would be run once and
        // its result kept for every row.
        reader.read(QStringLiteral("Select InfoText, case when InfoDate >= '%1' then "
                                   "length(pg_sleep(0.02)::text) end as Slow from LogInfo")
                        .arg(slowFrom));
        QVERIFY(rows.recordCount() >= ListReader::FirstBlockRows);
        serversessions::EndAllBut(db.dm().sessionIdentity());
        QVERIFY(!reader.finish());
        QCOMPARE(failed.count(), 1);
        const QString reason = failed.at(0).at(0).toString();
        QVERIFY2(reason.contains(QLatin1String("terminating connection")), qPrintable(reason));
        QCOMPARE(completed.count(), 0);
        QVERIFY(reader.isPartial());
        QVERIFY(rows.recordCount() < total);
        reader.read(AllLogRows);
        QVERIFY(reader.finish());
        QCOMPARE(rows.recordCount(), total);
    }

    // A posting committed on the program's own connection while a long list is read: the list read then
    // holds all of it or none, the next one all of it, and the posting never waited for the list.
    void postingDuringLongReadIsWholeInTheNextList() {
        TestDatabase db;
        const int total = 20000;
        addLogRows(db.dm(), 0, total);
        DataSet rows;
        ListReader reader(&rows);
        reader.read(AllLogRows);
        const bool readingDuringPosting = reader.isReading();
        addLogRows(db.dm(), total, 2, QStringLiteral("过账"));
        QVERIFY(reader.finish());
        const int seen = rowsWithText(rows, QStringLiteral("过账"));
        QVERIFY2(seen == 0 || seen == 2, qPrintable(QString::number(seen)));
        if (readingDuringPosting)
            QVERIFY(rows.recordCount() == total || rows.recordCount() == total + 2);
        reader.read(AllLogRows);
        QVERIFY(reader.finish());
        QCOMPARE(rowsWithText(rows, QStringLiteral("过账")), 2);
        QCOMPARE(rows.recordCount(), total + 2);
    }

    // A new read while one is under way replaces it: no row of the first is mixed in, and only the second
    // is told complete. A reader that goes away in the middle of a read takes nothing with it.
    void newReadReplacesTheOneUnderWay() {
        TestDatabase db;
        addLogRows(db.dm(), 0, 20000);
        DataSet rows;
        ListReader reader(&rows);
        QSignalSpy completed(&reader, &ListReader::completed);
        reader.read(AllLogRows);
        reader.read(QStringLiteral(
            "Select InfoText from LogInfo where InfoDate < '2026-01-01 00:00:03' order by InfoDate"));
        QCOMPARE(completed.count(), 1);
        QCOMPARE(rows.fieldCount(), 1);
        QCOMPARE(rows.recordCount(), 3);
        QTest::qWait(50);
        QCOMPARE(rows.recordCount(), 3);
        QCOMPARE(completed.count(), 1);

        DataSet other;
        {
            ListReader leaving(&other);
            leaving.read(AllLogRows);
        }
        const int taken = other.recordCount();
        QVERIFY(taken >= ListReader::FirstBlockRows);
        QTest::qWait(50);
        QCOMPARE(other.recordCount(), taken);
    }
};

QTEST_MAIN(TestListReader)
#include "tst_listreader.moc"
