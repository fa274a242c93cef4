/*
 * Keeps trying to open the data module's connection at start-up; after each failure the operator
 * sees the server or data source name and the database's error text, and chooses whether to try
 * again.
 */
#include "startup/connectatstart.h"

#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "ui/messageservice.h"

namespace {

QString unreachableText(const DatabaseError& error) {
    const QString server = TDMWater::ServerName();
    const QString what =
        server.isEmpty() ? QStringLiteral("无法打开数据库 %1。").arg(QLatin1String(TDMWater::DataSourceName))
                         : QStringLiteral("无法连接数据库服务器 %1。").arg(server);
    return what + QStringLiteral("\n原因：") + error.text() +
           QStringLiteral("\n\n服务器恢复后请按“重试”；按“退出”结束程序。");
}

}  // namespace

bool ConnectAtStart(TDMWater& dm) {
    for (;;) {
        try {
            dm.Connect();
            return true;
        } catch (const DatabaseError& error) {
            // Any answer other than the first button, 重试, ends the loop with false.
            if (AskChoice(unreachableText(error), {QStringLiteral("重试"), QStringLiteral("退出")}) != 0)
                return false;
        }
    }
}
