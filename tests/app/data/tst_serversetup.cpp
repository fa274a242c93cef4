// korvane-initdb --server: the shop's own password, kept when given and generated when not, in an
// odbc.ini that only its owner reads, with the options that watch the server.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "data/serversetup.h"
#include "data/sqltext.h"
#include "testdatabase.h"

namespace {

// `QVERIFY2` in a helper returns only from the helper, so a failing statement does not stop the
// calling test.
void admin(const QStringList& statements) {
    QString error;
    QVERIFY2(databasesetup::RunOnServer(TestDatabase::adminConnection(), statements, &error, false),
             qPrintable(error));
}

// `-At` prints bare values with no header or alignment. Errors are not checked: a failed query
// gives an empty string.
QString adminScalar(const QString& sql) {
    QProcess psql;
    psql.start(QStringLiteral("psql"), {"-At", TestDatabase::adminConnection(), "-c", sql});
    psql.waitForFinished(30000);
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

struct Shop {
    QString role;
    QString database;
    // The admin connection's `user=` and `dbname=` settings are removed and the shop's own are
    // appended, keeping host and port.
    QString connection() const {
        return TestDatabase::adminConnection().replace(
                   QRegularExpression(QStringLiteral(R"(\b(user|dbname)=\S+)")), QString()) +
               QStringLiteral(" user=%1 dbname=%2").arg(role, database);
    }
};

// The process id in the name keeps concurrent runs apart. Leftovers of a run that died are dropped
// first. The role is created without a password.
Shop newShop(const QString& tag) {
    const Shop shop{QStringLiteral("korvane_%1_%2").arg(tag).arg(QCoreApplication::applicationPid()),
                    QStringLiteral("korvane_%1_%2").arg(tag).arg(QCoreApplication::applicationPid())};
    // The database goes before the role, because the role owns it.
    admin({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(shop.database),
           QStringLiteral("DROP ROLE IF EXISTS %1").arg(shop.role),
           QStringLiteral("CREATE ROLE %1 LOGIN").arg(shop.role),
           QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(shop.database, shop.role)});
    return shop;
}

// `WITH (FORCE)` ends any sessions still open on the database, so the drop does not wait for them.
void dropShop(const Shop& shop) {
    admin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(shop.database),
           QStringLiteral("DROP ROLE IF EXISTS %1").arg(shop.role)});
}

// Returns the program's exit code, with its error output copied into `said` when asked for.
int initdb(const QString& connection, const QString& folder, QString* said = nullptr) {
    QProcess run;
    run.start(QStringLiteral(INITDB_PROGRAM), {"--server", connection, folder});
    run.waitForFinished(60000);
    if (said)
        *said = QString::fromUtf8(run.readAllStandardError());
    return run.exitCode();
}

// Reads the value of the first `Password=` line. A missing file or line gives an empty string.
QString passwordIn(const QString& folder) {
    QFile file(folder + QStringLiteral("/odbc.ini"));
    file.open(QIODevice::ReadOnly);
    return QRegularExpression(QStringLiteral(R"(^Password=(.*)$)"), QRegularExpression::MultilineOption)
        .match(QString::fromUtf8(file.readAll()))
        .captured(1);
}

// `pg_authid` holds the stored verifier. A role without a password gives an empty result.
QString verifierOf(const Shop& shop) {
    return adminScalar(
        QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = %1").arg(QuotedStr(shop.role)));
}

}  // namespace

class TestServerSetup : public QObject {
    Q_OBJECT
private slots:
    void aShopWithoutAPasswordGetsAStrongOneOfItsOwn() {
        const Shop shop = newShop(QStringLiteral("gen"));
        QTemporaryDir folder;
        QCOMPARE(initdb(shop.connection(), folder.path()), 0);
        const QString password = passwordIn(folder.path());
        // The generated password must be exactly 24 letters and digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{24}$")).match(password).hasMatch(),
                 qPrintable(password));
        QFile odbcIni(folder.path() + QStringLiteral("/odbc.ini"));
        // No read or write bit may be set for group or others.
        QCOMPARE(odbcIni.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        const QString verifier = verifierOf(shop);
        QVERIFY2(verifier.startsWith(QStringLiteral("SCRAM-SHA-256$")), qPrintable(verifier));
        // The server holds a SCRAM verifier and never the password in plain text.
        QVERIFY(!verifier.contains(password));

        // A second run on the same database refuses and leaves the role's password as it was.
        QTemporaryDir again;
        QString said;
        // The second run must fail, and its message must say the database already has tables and
        // that nothing was changed.
        QVERIFY(initdb(shop.connection(), again.path(), &said) != 0);
        QVERIFY2(said.contains(QStringLiteral("数据库中已有数据表")) &&
                     said.contains(QStringLiteral("没有做任何改动")),
                 qPrintable(said));
        // An unchanged verifier proves the refused run set no new password.
        QCOMPARE(verifierOf(shop), verifier);
        dropShop(shop);
    }

    void aGivenPasswordIsKept() {
        const Shop shop = newShop(QStringLiteral("given"));
        QTemporaryDir folder;
        QCOMPARE(initdb(shop.connection() + QStringLiteral(" password=Given-Shop-1"), folder.path()), 0);
        QCOMPARE(passwordIn(folder.path()), QStringLiteral("Given-Shop-1"));
        // With a given password the role keeps no verifier at all, so the server's password was
        // not set by the program.
        QCOMPARE(verifierOf(shop), QString());
        dropShop(shop);
    }
};

QTEST_GUILESS_MAIN(TestServerSetup)
#include "tst_serversetup.moc"
