// korvane-initdb [application directory]: creates data/water.db with the shop's tables and the
// default accounts, and the odbc.ini/odbcinst.ini that name it as the data source WaterDB.
// korvane-initdb --server "<libpq connection string>" [application directory]: creates the tables and
// the default accounts on an empty PostgreSQL database instead, and names it as WaterDB.
// korvane-initdb --restore FILE [application directory]: puts a backup copy in place of data/water.db.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>
#include <algorithm>

#include "clock.h"
#include "config/appdir.h"
#include "data/backup/databasecopy.h"
#include "data/backup/databasefiles.h"
#include "data/backup/restore.h"
#include "data/databasesetup.h"
#include "data/serversetup.h"
#include "privatefiles.h"
#include "startup/datafolder.h"

namespace {

const char* const Usage =
    "用法 usage: korvane-initdb [应用程序目录 application directory]\n"
    "       korvane-initdb --server \"<libpq connection string>\" [应用程序目录 application directory]\n"
    "       korvane-initdb --restore 备份文件FILE [应用程序目录 application directory]\n";

const QString Unchanged = QStringLiteral("数据库没有改动。");

// A file at the database's place without the shop's tables counts as no database: it is kept aside
// under another name and a new database is made. A database of the shop is never touched.
bool makeEmbeddedDatabase(const QString& databasePath, QTextStream& out, QString* error) {
    QString reason;
    const backup::ShopTables state = backup::CheckShopTables(databasePath, &reason);
    if (state == backup::ShopTables::Present) {
        *error = QStringLiteral("%1已经存在，是本店的数据库。%2").arg(databasePath, Unchanged);
        return false;
    }
    if (state != backup::ShopTables::Missing) {
        QString aside;
        const QString label =
            state == backup::ShopTables::Empty ? QStringLiteral("empty") : QStringLiteral("unusable");
        if (!backup::SetAside(databasePath, label, Now(), &aside, error)) {
            *error = QStringLiteral("%1。%2，%3").arg(reason, *error, Unchanged);
            return false;
        }
        out << reason << "。已把它改名保存为" << aside << "\n";
    }
    return databasesetup::CreateDatabase(databasePath, error);
}

// An empty server string creates the embedded database.
int createDatabase(const QDir& appDir, const QString& server, QTextStream& out, QTextStream& err) {
    QString error;
    // An installed program's folder gets its INI files with the database, as at a first start.
    const datafolder::Outcome folder =
        datafolder::Prepare(appDir.absolutePath(), TemplateDirectory(), &error);
    if (folder == datafolder::Outcome::Failed) {
        err << "korvane-initdb: " << error << "\n";
        return 1;
    }
    if (!appDir.exists()) {
        err << "korvane-initdb: 文件夹" << appDir.path() << "不存在\n";
        return 1;
    }
    if (!server.isEmpty()) {
        if (!databasesetup::CreateServerDatabase(server, &error)) {
            err << "korvane-initdb: " << error << "\n";
            return 1;
        }
        // Only a database this run has just set up gets a new password: other counters may use the role.
        QString generated;
        const QString withPassword = databasesetup::WithShopPassword(server, &generated, &error);
        if (withPassword.isEmpty() ||
            !databasesetup::WriteServerOdbcFiles(appDir.absolutePath(), withPassword, &error)) {
            err << "korvane-initdb: 表已经建在服务器上，但" << error << "\n";
            return 1;
        }
        if (!generated.isEmpty())
            out << "已为数据库用户生成新口令并设置在服务器上，口令只写在 "
                << appDir.absoluteFilePath(QStringLiteral("odbc.ini")) << "（仅本用户可读）\n";
        out << "已在服务器上建立数据表：" << server << "\n";
    } else {
        const QString databasePath = appDir.absoluteFilePath(QStringLiteral("data/water.db"));
        const bool made = folder == datafolder::Outcome::Created &&
                          backup::CheckShopTables(databasePath, &error) == backup::ShopTables::Present;
        if (!made && (!makeEmbeddedDatabase(databasePath, out, &error) ||
                      !databasesetup::WriteOdbcFiles(appDir.absolutePath(), databasePath, &error))) {
            err << "korvane-initdb: " << error << "\n";
            return 1;
        }
        out << "已建立数据库" << databasePath << "\n";
    }
    out << "数据源WaterDB定义在" << appDir.absoluteFilePath(QStringLiteral("odbc.ini")) << "\n";
    int count = 0;
    const databasesetup::Account* accounts = databasesetup::DefaultAccounts(&count);
    for (int i = 0; i < count; ++i)
        out << "用户" << accounts[i].userName << "，密码" << accounts[i].password << "\n";
    return 0;
}

int restoreDatabase(const QString& copy, const QDir& appDir, QTextStream& out, QTextStream& err) {
    if (!appDir.exists()) {
        err << "korvane-initdb: 文件夹" << appDir.path() << "不存在。" << Unchanged << "\n";
        return 1;
    }
    // Held until the copy is in place: a program starting meanwhile does not open a half-restored folder.
    QLockFile lock(datafolder::LockFilePath(appDir.absolutePath()));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        err << "korvane-initdb: Korvane正在" << appDir.absolutePath() << "中运行，请先关闭它。" << Unchanged
            << "\n";
        return 1;
    }
    const QString databasePath = appDir.absoluteFilePath(QStringLiteral("data/water.db"));
    QString keptAside, error;
    if (!backup::RestoreDatabase(QFileInfo(copy).absoluteFilePath(), databasePath, Now(), &keptAside,
                                 &error)) {
        err << "korvane-initdb: " << error << "\n";
        return 1;
    }
    if (!keptAside.isEmpty())
        out << "原数据库已改名保存为" << keptAside << "\n";
    out << "已把备份" << QFileInfo(copy).absoluteFilePath() << "恢复为" << databasePath << "\n";
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    privatefiles::RestrictNewFilesToOwner();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments().mid(1);
    QString server;
    if (!args.isEmpty() && args.first() == QLatin1String("--server")) {
        if (args.size() < 2 || args[1].trimmed().isEmpty()) {
            err << Usage;
            return 2;
        }
        server = args[1];
        args = args.mid(2);
    }
    const bool restore = server.isEmpty() && !args.isEmpty() && args.first() == QLatin1String("--restore");
    if (restore)
        args.removeFirst();
    const int maximum = restore ? 2 : 1;
    const int minimum = restore ? 1 : 0;
    const bool optionLike = std::any_of(args.begin(), args.end(),
                                        [](const QString& arg) { return arg.startsWith(QLatin1Char('-')); });
    if (args.size() < minimum || args.size() > maximum || optionLike) {
        err << Usage;
        return 2;
    }
    const int folderArgument = restore ? 1 : 0;
    const QDir appDir(args.size() > folderArgument ? args[folderArgument] : ApplicationDirectory());
    return restore ? restoreDatabase(args[0], appDir, out, err) : createDatabase(appDir, server, out, err);
}
