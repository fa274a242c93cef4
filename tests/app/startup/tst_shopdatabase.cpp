/*
 * Tests EnsureShopDatabase, the start-up check of the embedded SQLite file in the test application
 * directory. A whole file passes without a message; a missing, empty or unreadable one opens a
 * choice box whose buttons ScriptedMessagesGuard answers from its choices list, one index per box
 * shown. Helpers read and write SQLite files through the C API directly, so the checks do not go
 * through the program's own data layer. init fixes the clock, which makes the timestamped names of
 * set-aside files predictable, and saves ODBCINI; cleanup puts both back.
 */
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include "clock.h"
#include "data/backup/backupset.h"
#include "data/backup/databasecopy.h"
#include "data/databasesetup.h"
#include "scriptedmessages.h"
#include "startup/shopdatabase.h"
#include "testdatabase.h"

namespace {

// The fixed clock; its date and time appear as digits in the set-aside names of
// anEmptyFileIsKeptAside_data, and its day is the newest copy day planted below.
const QDateTime Morning(QDate(2026, 12, 14), QTime(8, 30, 5));
// A choice text ends with its button labels joined by "/", so tests match that ending to learn
// which buttons were offered.
const QString NewButton = QStringLiteral("新建空数据库");
const QString QuitButton = QStringLiteral("退出");

QString appFile(const QString& relative) {
    return QDir(TestDatabase::appDir()).filePath(relative);
}

// Opens read-only and returns the first column of the first row; -1 stands for any failure to
// open, prepare or get a row, such as a file that is not a database.
int scalar(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Counts accounts, the figure the tests use to tell which copy ended up in place.
int users(const QString& database) {
    return scalar(database, "Select Count(*) From UserInfo");
}

// A daily copy of the shop: the default accounts and `extraUsers` more, so that tests can tell copies apart.
void plantCopy(const QDate& day, int extraUsers) {
    // The backup folder may not exist yet in a fresh test directory.
    QDir().mkpath(appFile(QStringLiteral("backup")));
    const QString path = appFile(QStringLiteral("backup/") + backup::CopyFileName(day));
    QString error;
    QVERIFY2(databasesetup::CreateDatabase(path, &error), qPrintable(error));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Each extra account is named u0, u1 and so on; a new database holds 2 accounts, so 1 and 2
    // extras give 3 and 4.
    for (int i = 0; i < extraUsers; ++i)
        sqlite3_exec(
            db,
            QStringLiteral("Insert Into UserInfo (UserName, LogonPwd, UserAuth) Values ('u%1', 'p', '1;')")
                .arg(i)
                .toUtf8()
                .constData(),
            nullptr, nullptr, nullptr);
    // Folds any write-ahead log into the main file, so the copy is complete as a single file when
    // the program checks or copies it.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Writes raw bytes, used to plant files that must fail the database check.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What the SQLite driver leaves when told to open a file that is not there: an empty database.
void plantDriverMadeFile(const QString& path) {
    // The create-and-drop writes to the file, leaving an initialized database with no tables,
    // which the tests then find still empty after it was set aside.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "Create Table Scratch (X Integer); Drop Table Scratch", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Returns file names only, matched in the data folder where set-aside files land.
QStringList dataFiles(const QString& pattern) {
    return QDir(appFile(QStringLiteral("data"))).entryList({pattern}, QDir::Files);
}

}  // namespace

class TestShopDatabase : public QObject {
    Q_OBJECT
private slots:
    void init() {
        SetClock(Morning);
        // Saved because anotherDataSourceIsNotLookedAt points ODBCINI at its own file.
        userOdbcIni_ = qgetenv("ODBCINI");
    }
    void cleanup() {
        SetClock(QDateTime());
        qputenv("ODBCINI", userOdbcIni_);
    }

    void aWholeDatabaseStartsWithoutAWord() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        // Canonical paths are compared so differing relative or linked forms of the same file
        // still match.
        QCOMPARE(QFileInfo(AppEmbeddedDatabase()).canonicalFilePath(),
                 QFileInfo(db.databasePath()).canonicalFilePath());
        QVERIFY(EnsureShopDatabase());
        QVERIFY(msgs->shown.empty());
    }

    // A missing file is restored from the newest copy that passes its check.
    void aMissingDatabaseIsRestoredFromTheNewestGoodCopy() {
        TestDatabase db;
        // The copy two days back holds 3 accounts, the day before holds 4 and the clock's own day
        // holds garbage, so the restore must skip the garbage and arrive at 4.
        plantCopy(QDate(2026, 12, 12), 1);
        plantCopy(QDate(2026, 12, 13), 2);
        writeBytes(appFile(QStringLiteral("backup/") + backup::CopyFileName(QDate(2026, 12, 14))), "garbage");
        QVERIFY(QFile::remove(db.databasePath()));
        ScriptedMessagesGuard msgs;
        // Index 0 is the restore button offered for the newest good copy.
        msgs->choices = {0};
        QVERIFY(EnsureShopDatabase());
        QCOMPARE(users(db.databasePath()), 4);
        QCOMPARE(msgs->shown.size(), size_t(2));
        const QString& choice = msgs->shown[0].text;
        QVERIFY2(choice.contains(db.databasePath() + QStringLiteral("不存在")) &&
                     choice.endsWith(QStringLiteral("恢复2026-12-13的备份/") + NewButton + "/" + QuitButton),
                 qPrintable(choice));
        QCOMPARE(msgs->shown[1].kind, QString("info"));
        QVERIFY2(msgs->shown[1].text.contains(QStringLiteral("已恢复2026-12-13的备份")),
                 qPrintable(msgs->shown[1].text));
        QString error;
        // The restored file must also pass the same whole-database check the program applies.
        QVERIFY2(backup::IsWholeShopDatabase(db.databasePath(), &error), qPrintable(error));
    }

    // The empty file the driver made is kept aside, never overwritten, whichever way the operator goes on.
    void anEmptyFileIsKeptAside_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expectedUsers");
        QTest::addColumn<QString>("asidePattern");
        // Button 0 restores the copy with one extra account, giving 3; button 1 makes a new
        // database with its 2 default accounts; each keeps the empty file under a different name.
        QTest::newRow("restore") << 0 << 3 << "water-before-restore-20261214-083005.db";
        QTest::newRow("new database") << 1 << 2 << "water.db.empty-20261214-083005";
    }
    void anEmptyFileIsKeptAside() {
        QFETCH(int, button);
        QFETCH(int, expectedUsers);
        QFETCH(QString, asidePattern);
        TestDatabase db;
        plantCopy(QDate(2026, 12, 13), 1);
        QVERIFY(QFile::remove(db.databasePath()));
        // The file is replaced by the empty database the driver would leave, rather than being
        // absent.
        plantDriverMadeFile(db.databasePath());
        ScriptedMessagesGuard msgs;
        msgs->choices = {button};
        QVERIFY(EnsureShopDatabase());
        QVERIFY2(msgs->shown[0].text.contains(QStringLiteral("是空的")), qPrintable(msgs->shown[0].text));
        QCOMPARE(users(db.databasePath()), expectedUsers);
        // Exactly one file with that name, and still without tables, shows the empty file was
        // moved aside and not written over.
        QCOMPARE(dataFiles(asidePattern), QStringList{asidePattern});
        QCOMPARE(scalar(appFile("data/" + asidePattern), "Select Count(*) From sqlite_master"), 0);
        QVERIFY2(msgs->shown.back().text.contains(asidePattern), qPrintable(msgs->shown.back().text));
    }

    void aNewDatabaseNamesTheDefaultLogon() {
        TestDatabase db;
        QVERIFY(QFile::remove(db.databasePath()));
        // With no backup folder, the box offers only a new database or quitting, so choice 0 here
        // is the new database.
        writeBytes(db.databasePath(), "not a database at all");
        ScriptedMessagesGuard msgs;
        msgs->choices = {0};
        QVERIFY(EnsureShopDatabase());
        QVERIFY2(msgs->shown[0].text.contains(QStringLiteral("备份文件夹")) &&
                     msgs->shown[0].text.endsWith(NewButton + "/" + QuitButton),
                 qPrintable(msgs->shown[0].text));
        // The second message names the default logon of the new database.
        QVERIFY2(msgs->shown[1].text.contains(QStringLiteral("admin")), qPrintable(msgs->shown[1].text));
        // The unreadable file is kept aside under an unusable- name before the new one is made.
        QCOMPARE(dataFiles(QStringLiteral("water.db.unusable-*")).size(), 1);
        QCOMPARE(users(db.databasePath()), 2);
    }

    // Quitting, or closing the box, leaves no file where the database belongs.
    void quittingCreatesNothing_data() {
        QTest::addColumn<int>("button");
        // With no copies the buttons are new and quit, so 1 is quit; -1 is the box closed without
        // a button.
        QTest::newRow("quit") << 1;
        QTest::newRow("box closed") << -1;
    }
    void quittingCreatesNothing() {
        QFETCH(int, button);
        TestDatabase db;
        QVERIFY(QFile::remove(db.databasePath()));
        ScriptedMessagesGuard msgs;
        msgs->choices = {button};
        // Either way the start stops, after just the one box.
        QVERIFY(!EnsureShopDatabase());
        QCOMPARE(msgs->shown.size(), size_t(1));
        QVERIFY(!QFileInfo::exists(db.databasePath()));
    }

    // A refused restore says why and asks again; nothing of the copy's is lost meanwhile.
    void aFailedChoiceIsToldAndAskedAgain() {
        TestDatabase db;
        plantCopy(QDate(2026, 12, 13), 1);
        QVERIFY(QFile::remove(db.databasePath()));
        // A folder in the way: the copy cannot take the database's place.
        QVERIFY(QDir().mkpath(db.databasePath() + QStringLiteral(".restoring/x")));
        ScriptedMessagesGuard msgs;
        // 0 tries the restore, which fails; the box comes back and 2 then picks quit among
        // restore, new and quit.
        msgs->choices = {0, 2};
        QVERIFY(!EnsureShopDatabase());
        // The three messages are the choice, the error and the repeated choice.
        QCOMPARE(msgs->shown.size(), size_t(3));
        QCOMPARE(msgs->shown[1].kind, QString("error"));
        QVERIFY2(msgs->shown[1].text.startsWith(QStringLiteral("恢复备份失败：")),
                 qPrintable(msgs->shown[1].text));
        QCOMPARE(msgs->shown[2].kind, QString("choice"));
        // The copy still holds its 3 accounts after the failed attempt.
        QCOMPARE(users(appFile(QStringLiteral("backup/water-2026-12-13.db"))), 3);
    }

    // A data source defined for the user is not the application directory's file: left to its engine.
    void anotherDataSourceIsNotLookedAt() {
        TestDatabase db;
        QVERIFY(QFile::remove(db.databasePath()));
        // A user data source file with a different driver; ODBCINI is pointed at it so the program
        // reads it instead of the application directory's file.
        writeBytes(appFile(QStringLiteral("user-odbc.ini")),
                   "[WaterDB]\nDriver=PostgreSQL Unicode\nServername=counter1\nDatabase=water\n");
        qputenv("ODBCINI", QFile::encodeName(appFile(QStringLiteral("user-odbc.ini"))));
        ScriptedMessagesGuard msgs;
        // An empty path means the program's data source is not the embedded file, so there is
        // nothing to check or create.
        QVERIFY(AppEmbeddedDatabase().isEmpty());
        QVERIFY(EnsureShopDatabase());
        QVERIFY(msgs->shown.empty());
        QVERIFY(!QFileInfo::exists(db.databasePath()));
    }

private:
    // The ODBCINI value seen in init, put back in cleanup.
    QByteArray userOdbcIni_;
};

QTEST_MAIN(TestShopDatabase)
#include "tst_shopdatabase.moc"
