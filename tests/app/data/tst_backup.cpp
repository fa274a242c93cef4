/*
 * Exercises the daily database backup and its restore. Copies are started by a logon or directly
 * through DailyBackup, which runs them on its own thread. Each test waits for the finished signal,
 * then checks the copy with backup::IsWholeShopDatabase and counts UserInfo rows over a separate
 * raw sqlite3 connection. Rotation is checked two ways: by running copies over many clock days,
 * and by feeding date lists straight to backup::CopiesToRemove. Restores run the INITDB_PROGRAM
 * executable with --restore, or call backup::RestoreDatabase directly. The hooks BeforeCopyCheck
 * and FailPuttingCopyInPlace are globals, so each is cleared right after the call it affects.
 */
#include <sqlite3.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "appstate.h"
#include "clock.h"
#include "data/backup/backupset.h"
#include "data/backup/dailybackup.h"
#include "data/backup/databasecopy.h"
#include "data/backup/restore.h"
#include "data/dialect.h"
#include "mainform/statuspanels.h"
#include "mainform/tmainform.h"
#include "scriptedmessages.h"
#include "startup/datafolder.h"
#include "testdatabase.h"

namespace {

// The fixed test day. init sets the clock to 08:00 on it, so copyPath(Monday) names the copy that
// a logon makes.
const QDate Monday(2026, 12, 14);

QString backupFolder() {
    return QDir(TestDatabase::appDir()).filePath(QStringLiteral("backup"));
}

// Gives the permission bits (setuid, setgid, sticky and rwx) of a path, or 07777 when stat fails.
// None of the expected modes equal 07777, so a missing path fails the comparison.
mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

QString copyPath(const QDate& day) {
    return QDir(backupFolder()).filePath(backup::CopyFileName(day));
}

// A second connection of its own, as another program on the same file would hold.
class RawConnection {
public:
    // An open failure ends the test through qFatal. The five-second busy timeout lets a statement
    // wait out a lock held by another connection instead of failing at once with SQLITE_BUSY.
    explicit RawConnection(const QString& path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawConnection() { sqlite3_close(db_); }
    void exec(const QString& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), message);
    }
    // Returns the first column of the first row as an int, or -1 when the query yields no row.
    int count(const QString& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr);
        const int n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

// Each call opens and closes its own connection, so it sees only what other connections have
// committed.
int users(const QString& databasePath) {
    return RawConnection(databasePath).count(QStringLiteral("Select Count(*) From UserInfo"));
}

void addUser(const QString& databasePath, const QString& name) {
    RawConnection(databasePath)
        .exec(
            QStringLiteral(
                "Insert Into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) Values ('%1', '', 'p', '1;')")
                .arg(name));
}

// Runs a copy to its end on the backup's own thread; its outcome.
bool runBackup(DailyBackup& backup, const QDate& day) {
    // The spy is attached before start, so a finish that comes quickly is still caught. A refused
    // start returns false at once; otherwise the outcome is the first argument of the first
    // finished emission.
    QSignalSpy finished(&backup, &DailyBackup::finished);
    if (!backup.start(DataModule().EmbeddedDatabaseFile(), backupFolder(), day))
        return false;
    if (!finished.wait(30000))
        qFatal("the backup did not finish");
    return finished.first().first().toBool();
}

struct InitdbRun {
    int exitCode;
    QString output;
};

// Runs the restore program with --restore followed by the given arguments. Stdout and stderr are
// merged, so assertions can search the whole message text. A run longer than 30 seconds ends the
// test.
InitdbRun restore(const QStringList& arguments) {
    QProcess initdb;
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    initdb.start(QStringLiteral(INITDB_PROGRAM), QStringList{QStringLiteral("--restore")} + arguments);
    if (!initdb.waitForFinished(30000))
        qFatal("korvane-initdb did not finish");
    return {initdb.exitCode(), QString::fromUtf8(initdb.readAll())};
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Every test gets fresh application state and a fixed clock, because copy names, the
        // once-a-day rule and rotation all go by the clock's date.
        App() = AppState();
        SetClock(QDateTime(Monday, QTime(8, 0)));
    }
    void cleanup() { SetClock(QDateTime()); }

    void onlyTheEmbeddedEngineIsCopied() {
        QVERIFY(SqlDialect::forEngine(QStringLiteral("SQLite"))->embedded());
        QVERIFY(!SqlDialect::forEngine(QStringLiteral("PostgreSQL"))->embedded());
        TestDatabase db;
        QCOMPARE(QFileInfo(db.dm().EmbeddedDatabaseFile()).canonicalFilePath(),
                 QFileInfo(db.databasePath()).canonicalFilePath());
    }

    // FormLogonOK starts the day's copy by itself, so the test only waits for finished. The copy
    // must hold the test database's 2 users. startAtLogon returns false when a copy for the
    // clock's day already exists and true when it starts one. CopiesIn lists dates newest first.
    void logonMakesOneCheckedCopyADay() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TMainForm form;
        form.FormLogonOK();
        QVERIFY(form.dailyBackup());
        QSignalSpy finished(form.dailyBackup(), &DailyBackup::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toBool(), true);
        QString error;
        QVERIFY2(backup::IsWholeShopDatabase(copyPath(Monday), &error), qPrintable(error));
        QCOMPARE(users(copyPath(Monday)), 2);
        // A second logon the same day copies nothing.
        QVERIFY(!form.dailyBackup()->startAtLogon());
        QCOMPARE(backup::CopiesIn(backupFolder()), QList<QDate>{Monday});
        // The next day it does.
        SetClock(QDateTime(Monday.addDays(1), QTime(8, 0)));
        QVERIFY(form.dailyBackup()->startAtLogon());
        QVERIFY(finished.wait(30000));
        QCOMPARE(backup::CopiesIn(backupFolder()), (QList<QDate>{Monday.addDays(1), Monday}));
        QVERIFY(msgs->texts().isEmpty());
    }

    // BEGIN IMMEDIATE takes the write lock, and 500 rows are inserted but not committed while the
    // copy runs. The copy must still finish, and it must hold only the 2 committed users, while
    // the database holds 502 once COMMIT runs.
    void aCopyTakenDuringAWriteTransactionIsWholeAndCommittedOnly() {
        TestDatabase db;
        RawConnection writer(db.databasePath());
        writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (int i = 0; i < 500; ++i)
            writer.exec(QStringLiteral("Insert Into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) "
                                       "Values ('u%1', '', 'p', '1;')")
                            .arg(i));
        DailyBackup backup;
        QVERIFY(runBackup(backup, Monday));
        writer.exec(QStringLiteral("COMMIT"));
        QString error;
        QVERIFY2(backup::IsWholeShopDatabase(copyPath(Monday), &error), qPrintable(error));
        QCOMPARE(users(copyPath(Monday)), 2);
        QCOMPARE(users(db.databasePath()), 502);
    }

    // The recursive CTE inserts 200,000 users, so the copy runs long enough to be cut off when its
    // DailyBackup is destroyed inside the inner block. No .part file may remain, and a copy file,
    // if one was finished, must pass the whole-database check.
    void closingDuringACopyLeavesNothingHalfWritten() {
        TestDatabase db;
        RawConnection(db.databasePath())
            .exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                "Insert Into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) "
                "Select 'u' || i, '', 'p', '1;' From n"));
        const QString database = db.dm().EmbeddedDatabaseFile();
        {
            DailyBackup closing;
            QVERIFY(closing.start(database, backupFolder(), Monday));
        }
        QVERIFY(QDir(backupFolder()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
        QString error;
        if (QFileInfo::exists(copyPath(Monday)))
            QVERIFY2(backup::IsWholeShopDatabase(copyPath(Monday), &error), qPrintable(error));
        // The next logon makes the copy.
        DailyBackup next;
        // The interrupted run may already have left the day's copy, so either a successful run or
        // an existing file is accepted. Either way the copy must hold all 200,002 users.
        QVERIFY(runBackup(next, Monday) || QFileInfo::exists(copyPath(Monday)));
        QCOMPARE(users(copyPath(Monday)), 200002);
    }

    // The source file does not exist, so all three starts finish with false. Both Monday failures
    // yield a single failureToReport and the Tuesday failure a second one: the report is limited
    // to once a day, yet every start still tries again.
    void aFailureIsToldOnceADayAndTriedAgain() {
        TestDatabase db;
        DailyBackup backup;
        QSignalSpy told(&backup, &DailyBackup::failureToReport);
        QSignalSpy finished(&backup, &DailyBackup::finished);
        const QString missing = QDir(TestDatabase::appDir()).filePath(QStringLiteral("data/gone.db"));
        for (const QDate& day : {Monday, Monday, Monday.addDays(1)}) {
            QVERIFY(backup.start(missing, backupFolder(), day));
            QVERIFY(finished.wait(30000));
            QCOMPARE(finished.last().first().toBool(), false);
        }
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.first().first().toString().startsWith(QStringLiteral("数据库备份失败：")),
                 qPrintable(told.first().first().toString()));
        QVERIFY(told.first().first().toString().contains(QStringLiteral("gone.db")));
        QVERIFY(backup::CopiesIn(backupFolder()).isEmpty());
        QVERIFY(QDir(backupFolder()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    }

    void theStatusBarShowsAFailure() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        // A file where the folder should be: the copy cannot be written.
        db.writeFile(QStringLiteral("backup"), "not a folder");
        TMainForm form;
        form.FormLogonOK();
        QSignalSpy finished(form.dailyBackup(), &DailyBackup::finished);
        QVERIFY(finished.wait(30000));
        QVERIFY2(form.StatusBar1->panelText(TStatusPanels::TextPanel)
                     .startsWith(QStringLiteral("数据库备份失败：")),
                 qPrintable(form.StatusBar1->panelText(TStatusPanels::TextPanel)));
    }

    // The test runs 52 daily logons, one for each clock day from 2026-11-20 to 2027-01-10. Newest
    // first, the expected copies are the last DailyCopiesKept days, then 2026-12-01 and
    // 2026-11-20, each the first copy of an earlier month.
    void rotationKeepsFourteenDaysAndAMonthlyCopyForAYear() {
        TestDatabase db;
        DailyBackup backup;
        // A logon every day from the middle of November to early January.
        const QDate first(2026, 11, 20), last(2027, 1, 10);
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            SetClock(QDateTime(day, QTime(8, 0)));
            QSignalSpy finished(&backup, &DailyBackup::finished);
            QVERIFY(backup.startAtLogon());
            QVERIFY(finished.wait(30000));
        }
        QList<QDate> expected;
        for (int i = 0; i < backup::DailyCopiesKept; ++i)
            expected << last.addDays(-i);
        expected << QDate(2026, 12, 1) << QDate(2026, 11, 20);
        QCOMPARE(backup::CopiesIn(backupFolder()), expected);
    }

    // A copy damaged after it was written, before its check: it must not pass for the day's copy, nor
    // push the older good ones out of the rotation.
    void aCopyThatFailsItsCheckNeitherCountsNorRotates() {
        TestDatabase db;
        DailyBackup first;
        // One real copy is made for the day before Monday, then duplicated under every other date
        // from 2026-11-29 to 2026-12-13. before lists those dates newest first, as CopiesIn
        // returns them.
        QVERIFY(runBackup(first, Monday.addDays(-1)));
        // Fifteen good copies; a sixteenth, today's, would push out the 30th of November.
        QList<QDate> before;
        for (QDate day(2026, 11, 29); day < Monday; day = day.addDays(1)) {
            if (day != Monday.addDays(-1))
                QVERIFY(QFile::copy(copyPath(Monday.addDays(-1)), copyPath(day)));
            before.prepend(day);
        }
        // This is the test's precondition: had today's copy counted, rotation would remove 30
        // November. An unchanged list afterwards therefore shows that the failed copy did not
        // rotate.
        QVERIFY(backup::CopiesToRemove(QList<QDate>{Monday} + before, Monday).contains(QDate(2026, 11, 30)));
        // The hook overwrites the copied file's header after it is written and before it is
        // checked, so the check must fail. The hook is cleared straight after the run.
        backup::BeforeCopyCheck = [](const QString& file) {
            QFile copy(file);
            if (copy.open(QIODevice::ReadWrite))
                copy.write("not a database header");
        };
        DailyBackup damaged;
        QSignalSpy told(&damaged, &DailyBackup::failureToReport);
        const bool ok = runBackup(damaged, Monday);
        backup::BeforeCopyCheck = nullptr;
        QVERIFY(!ok);
        QCOMPARE(backup::CopiesIn(backupFolder()), before);
        QVERIFY(QDir(backupFolder()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().first().toString().contains(QStringLiteral("文件不是数据库")),
                 qPrintable(told.first().first().toString()));
    }

    // Each row gives a day and the monthly dates expected besides the daily ones, newest first.
    // The test body adds any monthly date that is already a daily one only once.
    void rotationOverMoreThanAYear_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<QDate>>("monthly");
        // Daily copies since 2025-10-05 up to today; besides the newest 14, the first copy of each of
        // the last twelve months stays.
        QTest::newRow("mid month") << QDate(2026, 12, 20)
                                   << QList<QDate>{{2026, 12, 1}, {2026, 11, 1}, {2026, 10, 1}, {2026, 9, 1},
                                                   {2026, 8, 1},  {2026, 7, 1},  {2026, 6, 1},  {2026, 5, 1},
                                                   {2026, 4, 1},  {2026, 3, 1},  {2026, 2, 1},  {2026, 1, 1}};
        // On 2027-01-03 the January copy is already one of the daily copies. The twelve months
        // therefore end at February 2026, and only eleven monthly dates are listed.
        QTest::newRow("month's first days")
            << QDate(2027, 1, 3) << QList<QDate>{{2026, 12, 1}, {2026, 11, 1}, {2026, 10, 1}, {2026, 9, 1},
                                                 {2026, 8, 1},  {2026, 7, 1},  {2026, 6, 1},  {2026, 5, 1},
                                                 {2026, 4, 1},  {2026, 3, 1},  {2026, 2, 1}};
        // Copies begin on 2025-10-05, so the 5th is October 2025's first copy.
        QTest::newRow("first month partial")
            << QDate(2026, 9, 10) << QList<QDate>{{2026, 9, 1}, {2026, 8, 1},  {2026, 7, 1},  {2026, 6, 1},
                                                  {2026, 5, 1}, {2026, 4, 1},  {2026, 3, 1},  {2026, 2, 1},
                                                  {2026, 1, 1}, {2025, 12, 1}, {2025, 11, 1}, {2025, 10, 5}};
    }
    // This checks rotation arithmetic alone. Copies for every day from 2025-10-05 to today go to
    // CopiesToRemove, newest first. What remains must be exactly the newest DailyCopiesKept days
    // followed by the monthly dates, in that order.
    void rotationOverMoreThanAYear() {
        QFETCH(QDate, today);
        QFETCH(QList<QDate>, monthly);
        QList<QDate> copies;
        for (QDate day(2025, 10, 5); day <= today; day = day.addDays(1))
            copies.prepend(day);
        const QList<QDate> removed = backup::CopiesToRemove(copies, today);
        QList<QDate> kept;
        for (const QDate& day : copies)
            if (!removed.contains(day))
                kept << day;
        QList<QDate> expected;
        for (int i = 0; i < backup::DailyCopiesKept; ++i)
            expected << today.addDays(-i);
        for (const QDate& day : monthly)
            if (!expected.contains(day))
                expected << day;
        QCOMPARE(kept, expected);
    }

    // The copies, their folder and a restored database are the user's alone, also under a umask that
    // shares (a copy carried over from elsewhere may come readable by all).
    void restoreRoundTrip() {
        TestDatabase db;
        DailyBackup backup;
        // Under umask 022 new files would be readable by group and others, yet the folder must
        // still come out 0700 and the copy 0600. The umask is put back before any assertion.
        const mode_t savedUmask = ::umask(022);
        const bool copied = runBackup(backup, Monday);
        ::umask(savedUmask);
        QVERIFY(copied);
        QCOMPARE(modeOf(backupFolder()), mode_t(0700));
        QCOMPARE(modeOf(copyPath(Monday)), mode_t(0600));
        QVERIFY(QFile::setPermissions(copyPath(Monday), QFile::permissions(copyPath(Monday)) |
                                                            QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // The user added after the copy makes 3 users, so finding 2 after the restore shows that
        // the copy replaced the database.
        addUser(db.databasePath(), QStringLiteral("after"));
        QCOMPARE(users(db.databasePath()), 3);

        // The arguments are the copy, then the application folder. On success, the replaced
        // database is kept in data/ under a water-before-restore- name with its 3 users, and the
        // output names both files.
        const InitdbRun run = restore({copyPath(Monday), TestDatabase::appDir()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(users(db.databasePath()), 2);
        QCOMPARE(modeOf(db.databasePath()), mode_t(0600));
        const QStringList aside = QDir(TestDatabase::appDir() + QStringLiteral("/data"))
                                      .entryList({QStringLiteral("water-before-restore-*.db")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(users(TestDatabase::appDir() + QStringLiteral("/data/") + aside.first()), 3);
        QVERIFY2(run.output.contains(QStringLiteral("原数据库已改名保存为")) &&
                     run.output.contains(aside.first()) &&
                     run.output.contains(QStringLiteral("已把备份%1恢复为").arg(copyPath(Monday))),
                 qPrintable(run.output));
    }

    // The current database was moved aside when the copy could not take its place: it goes back, and
    // the message says what happened to it.
    void aRestoreThatCannotPutTheCopyInPlacePutsTheDatabaseBack() {
        TestDatabase db;
        DailyBackup backup;
        QVERIFY(runBackup(backup, Monday));
        addUser(db.databasePath(), QStringLiteral("after"));
        QString keptAside, error;
        // This global makes RestoreDatabase fail after it has moved the current database aside. It
        // is cleared straight after the call. The database must be back with 3 users, keptAside
        // must stay empty, the error must carry the first text and not the second, and nothing
        // named like a restore may be left in data/.
        backup::FailPuttingCopyInPlace = true;
        const bool restored =
            backup::RestoreDatabase(copyPath(Monday), db.databasePath(), Now(), &keptAside, &error);
        backup::FailPuttingCopyInPlace = false;
        QVERIFY(!restored);
        QCOMPARE(users(db.databasePath()), 3);
        QVERIFY(keptAside.isEmpty());
        QVERIFY2(error.contains(QStringLiteral("原数据库曾被移开，现已放回原处")) &&
                     !error.contains(QStringLiteral("没有改动")),
                 qPrintable(error));
        QVERIFY(QDir(TestDatabase::appDir() + QStringLiteral("/data"))
                    .entryList({QStringLiteral("*restor*")}, QDir::Files)
                    .isEmpty());
    }

    // Each row names one way the restore must refuse, and a fragment its output must contain.
    void restoreRefusesBadCopiesAndARunningProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated copy") << "truncated"
                                        << "不是完整的数据库";
        QTest::newRow("text file") << "text"
                                   << "文件不是数据库";
        QTest::newRow("another program's database") << "foreign"
                                                    << "缺少表";
        QTest::newRow("missing file") << "missing"
                                      << "不存在";
        QTest::newRow("program running") << "running"
                                         << "中运行，请先关闭它";
    }
    void restoreRefusesBadCopiesAndARunningProgram() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TestDatabase db;
        DailyBackup backup;
        QVERIFY(runBackup(backup, Monday));
        addUser(db.databasePath(), QStringLiteral("after"));
        const QString copy = QDir(TestDatabase::appDir()).filePath(QStringLiteral("copy.db"));
        QByteArray whole;
        {
            QFile file(copyPath(Monday));
            QVERIFY(file.open(QIODevice::ReadOnly));
            whole = file.readAll();
        }
        // truncated keeps the first half of the copy's bytes. text writes a file that is not a
        // database. foreign creates a new SQLite file holding only a Notes table. The other kinds
        // use an exact copy; missing then points at that path with -none appended.
        if (kind == "truncated")
            db.writeFile(QStringLiteral("copy.db"), whole.left(whole.size() / 2));
        else if (kind == "text")
            db.writeFile(QStringLiteral("copy.db"), "Customers\n1;Wang\n");
        else if (kind == "foreign")
            RawConnection(copy).exec(QStringLiteral("Create Table Notes (Id Integer)"));
        else
            QFile::copy(copyPath(Monday), copy);
        // Holding the program's lock file, as a running instance would, makes the restore refuse.
        // The lock object exists for every row but is taken only for running, and it is released
        // when programLock goes out of scope.
        QLockFile programLock(datafolder::LockFilePath(TestDatabase::appDir()));
        if (kind == "running")
            QVERIFY(programLock.tryLock(0));

        const InitdbRun run = restore({kind == "missing" ? copy + "-none" : copy, TestDatabase::appDir()});
        // Every refusal must exit with 1, leave the 3 users in place and set no
        // water-before-restore file aside.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(reason) && run.output.contains(QStringLiteral("数据库没有改动。")),
                 qPrintable(run.output));
        QCOMPARE(users(db.databasePath()), 3);
        QVERIFY(QDir(TestDatabase::appDir() + QStringLiteral("/data"))
                    .entryList({QStringLiteral("water-before-restore-*")}, QDir::Files)
                    .isEmpty());
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
