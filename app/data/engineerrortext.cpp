/*
 * Maps an embedded-engine result code to a text for the operator: common failures get a fixed
 * Chinese text, and any other code gets the engine's own message inside a general one.
 */
#include "data/engineerrortext.h"

#include <sqlite3.h>

QString EngineErrorText(sqlite3* db, int code) {
    // The low byte of an extended result code is its primary code, so every variant of, say,
    // SQLITE_IOERR reaches the same case.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
            return QStringLiteral("文件不是数据库");
        case SQLITE_CORRUPT:
            return QStringLiteral("数据库文件已损坏");
        case SQLITE_CANTOPEN:
            return QStringLiteral("文件无法打开");
        case SQLITE_FULL:
            return QStringLiteral("磁盘已满");
        case SQLITE_IOERR:
            return QStringLiteral("读写文件出错");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("数据库正被其他程序使用");
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            return QStringLiteral("没有权限");
        case SQLITE_INTERRUPT:
            return QStringLiteral("操作被中止");
        default:
            // With a connection, sqlite3_errmsg gives its latest message; without one,
            // sqlite3_errstr gives the generic text for the code.
            return QStringLiteral("数据库引擎出错（%1）")
                .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
    }
}
