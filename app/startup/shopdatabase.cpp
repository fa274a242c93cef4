/*
 * Checks the embedded database file before the first connection. When its shop tables are not
 * present, it loops on a choice between restoring the newest good daily copy, creating an empty
 * database and quitting. AppEmbeddedDatabase decides which file, if any, is checked.
 * newestGoodCopy, restoreCopy and createEmpty carry out the choices, and the last two report each
 * outcome in a box.
 */
#include "startup/shopdatabase.h"

#include <QDir>
#include <QFileInfo>

#include "clock.h"
#include "config/appdir.h"
#include "data/backup/backupset.h"
#include "data/backup/dailybackup.h"
#include "data/backup/databasecopy.h"
#include "data/backup/databasefiles.h"
#include "data/backup/restore.h"
#include "data/databasesetup.h"
#include "data/dmwater.h"
#include "data/odbc/datasources.h"
#include "ui/messageservice.h"

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

struct DailyCopy {
    QDate day;
    QString path;
};

// The newest daily copy that passes its check; a damaged one is passed over for the one before it.
DailyCopy newestGoodCopy() {
    const QDir folder(DailyBackup::backupFolder());
    // Stops at the first day whose copy passes the check; when none passes, the returned DailyCopy
    // has an invalid day, which EnsureShopDatabase reads as no copy to offer.
    for (const QDate& day : backup::CopiesIn(folder.path())) {
        const QString path = folder.filePath(backup::CopyFileName(day));
        QString ignored;
        if (backup::IsWholeShopDatabase(path, &ignored))
            return {day, path};
    }
    return {};
}

QString keptAsideText(const QString& aside) {
    return aside.isEmpty() ? QString() : QStringLiteral("\n原来的文件已改名保存为%1。").arg(aside);
}

bool restoreCopy(const DailyCopy& copy, const QString& database) {
    QString aside, error;
    if (!backup::RestoreDatabase(copy.path, database, Now(), &aside, &error)) {
        ShowError(QStringLiteral("恢复备份失败：") + error);
        return false;
    }
    ShowInfo(QStringLiteral("已恢复%1的备份。").arg(copy.day.toString(DateFormat)) + keptAsideText(aside));
    return true;
}

bool createEmpty(const QString& database, backup::ShopTables state) {
    QString aside, error;
    // A missing file needs nothing set aside. An existing one is first renamed with the tag empty
    // or unusable, and if that fails the database is left untouched.
    if (state != backup::ShopTables::Missing &&
        !backup::SetAside(
            database,
            state == backup::ShopTables::Empty ? QStringLiteral("empty") : QStringLiteral("unusable"), Now(),
            &aside, &error)) {
        ShowError(QStringLiteral("新建数据库失败：") + error + QStringLiteral("\n数据库没有改动。"));
        return false;
    }
    // When creation fails after the set-aside, the message still names where the old file went.
    if (!databasesetup::CreateDatabase(database, &error)) {
        ShowError(QStringLiteral("新建数据库失败：") + error + keptAsideText(aside));
        return false;
    }
    ShowInfo(QStringLiteral("已新建空数据库%1。").arg(database) + keptAsideText(aside) +
             QStringLiteral("\n请用用户admin、密码admin登录。"));
    return true;
}

}  // namespace

QString AppEmbeddedDatabase() {
    const QString name = QLatin1String(TDMWater::DataSourceName);
    const QString appOdbc = AppFilePath(QStringLiteral("odbc.ini"));
    // Once the program has connected, the driver manager's system folder is the application directory.
    const QString defining = odbc::DataSourceFile(name);
    // A data source defined in any file other than the application's odbc.ini is the one the
    // program will use, so nothing is checked.
    if (!defining.isEmpty() && QFileInfo(defining) != QFileInfo(appOdbc))
        return {};
    if (!odbc::DataSourceValueIn(appOdbc, name, QStringLiteral("Driver"))
             .contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return {};
    const QString database = odbc::DataSourceValueIn(appOdbc, name, QStringLiteral("Database"));
    // A relative Database value is made absolute against the current directory.
    return database.isEmpty() ? QString() : QFileInfo(database).absoluteFilePath();
}

bool EnsureShopDatabase() {
    const QString database = AppEmbeddedDatabase();
    if (database.isEmpty())
        return true;
    for (;;) {
        QString reason;
        const backup::ShopTables state = backup::CheckShopTables(database, &reason);
        if (state == backup::ShopTables::Present)
            return true;
        const DailyCopy copy = newestGoodCopy();
        QStringList buttons;
        QString text = QStringLiteral("本店的数据库不能使用：%1。\n\n").arg(reason);
        if (copy.day.isValid()) {
            text += QStringLiteral("最新的每日备份是%1的：%2。\n")
                        .arg(copy.day.toString(DateFormat), QDir::toNativeSeparators(copy.path));
            buttons << QStringLiteral("恢复%1的备份").arg(copy.day.toString(DateFormat));
        } else {
            text += QStringLiteral("备份文件夹%1中没有可用的每日备份。\n")
                        .arg(QDir::toNativeSeparators(DailyBackup::backupFolder()));
        }
        text += QStringLiteral("程序不会自己在它的位置另建数据库。请选择：");
        buttons << QStringLiteral("新建空数据库") << QStringLiteral("退出");
        // With a copy the buttons are restore, create and quit, so restoreButton is 0,
        // createButton is 1 and 2 quits. Without a copy they are create and quit, so restoreButton
        // is -1, createButton is 0 and 1 quits. Any choice past createButton, or below 0, ends the
        // program.
        const int restoreButton = copy.day.isValid() ? 0 : -1;
        const int createButton = restoreButton + 1;
        const int choice = AskChoice(text, buttons);
        if (choice < 0 || choice > createButton)
            return false;
        // When restoring or creating fails, the loop checks the file again and asks anew.
        if (choice == restoreButton ? restoreCopy(copy, database) : createEmpty(database, state))
            return true;
    }
}
