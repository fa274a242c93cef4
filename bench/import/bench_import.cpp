// Customer rows per second through ImportCustomerWorkbook (workbook read, report window shown and
// repainted offscreen; per row a select and two inserts under a savepoint, 500 rows to a transaction).
// Beside it the very same statements in the same batches, on databases created the same way: once
// through the data module (ODBC) and once through the SQLite C API, and the ratio of the two.
#include <xlsxwriter.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

#include "benchdatabase.h"
#include "capirun.h"
#include "customers/batchimport/importcustomers.h"
#include "customers/batchimport/workbookreader.h"
#include "customers/tshowinfoform.h"
#include "data/databasesetup.h"
#include "data/dialect.h"
#include "data/dmwater.h"
#include "sqlitereference.h"

namespace {

// The row count; an argument changes it (a few hundred rows to watch the report under Xvfb).
int Rows = 10000;
constexpr double Limit = 2.0;
// Rows to a transaction on the C API side: the import commits every 500 rows, or sooner when a batch
// takes half a second, which at these speeds it does not.
constexpr int BatchRows = 500;

// Seconds of processor time this process has used: on a machine shared with other work the rows per
// processor second stay comparable where the rows per second do not.
double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

void writeWorkbook(const QString& path) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_number(sheet, 0, 15, Rows, nullptr);
    const char* regions[] = {"城东", "城西", "城南", "城北", "开发区"};
    for (int i = 1; i <= Rows; ++i) {
        const QByteArray id = QByteArray("K") + QByteArray::number(100000 + i);
        const QByteArray name = QStringLiteral("客户%1号").arg(i).toUtf8();
        worksheet_write_string(sheet, i, 0, id.constData(), nullptr);
        worksheet_write_string(sheet, i, 1, name.constData(), nullptr);
        worksheet_write_string(sheet, i, 2, regions[i % 5], nullptr);
        worksheet_write_string(sheet, i, 3, i % 7 ? "家庭" : "单位", nullptr);
        worksheet_write_string(sheet, i, 4, "北京路1号", nullptr);
        worksheet_write_number(sheet, i, 5, 13800000000.0 + i, nullptr);
        worksheet_write_string(sheet, i, 6, "张三", nullptr);
        worksheet_write_string(sheet, i, 8, "现金", nullptr);
        worksheet_write_boolean(sheet, i, 9, i % 2, nullptr);
        worksheet_write_number(sheet, i, 10, 7, nullptr);
        worksheet_write_number(sheet, i, 11, 30, nullptr);
        worksheet_write_string(sheet, i, 13, "纯净水", nullptr);
        worksheet_write_number(sheet, i, 14, 12.5, nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("cannot write the workbook");
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::DrawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    if (argc > 1)
        Rows = qMax(1, QByteArray(argv[1]).toInt());
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString odbcPath = QDir(dir.path()).filePath(QStringLiteral("data/water.db"));
    const QString capiPath = QDir(dir.path()).filePath(QStringLiteral("data/capi.db"));
    const QString bookPath = QDir(dir.path()).filePath(QStringLiteral("customers.xlsx"));
    QString error;
    if (!databasesetup::CreateDatabase(odbcPath, &error) ||
        !databasesetup::CreateDatabase(capiPath, &error) ||
        !databasesetup::WriteOdbcFiles(dir.path(), odbcPath, &error))
        qFatal("cannot create the databases %s", qPrintable(error));
    if (!QFile::copy(QStringLiteral(KORVANE_SHIPPED_DIR "/DictParam.ini"),
                     dir.filePath(QStringLiteral("DictParam.ini"))))
        qFatal("cannot copy DictParam.ini");
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("KORVANE_HOME", QFile::encodeName(dir.path()));
    writeWorkbook(bookPath);

    QElapsedTimer timer;
    timer.start();
    QString reason;
    if (!OpenWorkbook(bookPath, &reason))
        qFatal("cannot read the workbook: %s", qPrintable(reason));
    const double readSeconds = timer.nsecsElapsed() / 1e9;

    TDMWater dm;
    SetDataModule(&dm);
    TShowInfoForm form;
    dm.setStatementLogging(true);
    timer.restart();
    double processorStart = processorSeconds();
    ImportCustomerWorkbook(bookPath, dm, form, {[] {}, [] {}}, nullptr);
    const double importSeconds = timer.nsecsElapsed() / 1e9;
    const double importProcessor = processorSeconds() - processorStart;
    dm.setStatementLogging(false);
    if (form.Lines().size() != Rows || !form.Lines().last().startsWith(QLatin1String("T:")))
        qFatal("the import did not store every row");

    // The same statements per row: the select, the savepoint, both inserts and its release.
    const SqliteDialect dialect;
    QVector<QStringList> perRowText;
    QVector<QVector<QByteArray>> perRow;
    for (const QString& sql : dm.statementLog()) {
        if (sql.startsWith(QLatin1String("Select * from CustInfo where"))) {
            perRowText.append(QStringList());
            perRow.append(QVector<QByteArray>());
        } else if (perRow.isEmpty()) {
            continue;
        }
        perRowText.last().append(sql);
        perRow.last().append(dialect.translate(sql).toUtf8());
    }
    // The data module's own road, without the workbook and the report around it, into the emptied
    // tables of the same database.
    TDMWater& replay = dm;
    replay.ExecSql(QStringLiteral("Delete from CustProductInfo"));
    replay.ExecSql(QStringLiteral("Delete from CustInfo"));
    processorStart = processorSeconds();
    timer.restart();
    for (int row = 0; row < perRowText.size(); ++row) {
        if (row % BatchRows == 0)
            replay.BeginTrans();
        for (const QString& statement : perRowText[row])
            replay.ExecSql(statement);
        if (row % BatchRows == BatchRows - 1 || row == perRowText.size() - 1)
            replay.CommitTrans();
    }
    const double replaySeconds = timer.nsecsElapsed() / 1e9;
    const double replayProcessor = processorSeconds() - processorStart;

    sqlite3* db = nullptr;
    bench::Check(sqlite3_open(QFile::encodeName(capiPath).constData(), &db), db);
    bench::Check(sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db);
    processorStart = processorSeconds();
    timer.restart();
    for (int row = 0; row < perRow.size(); ++row) {
        if (row % BatchRows == 0)
            RunSqlite(db, "BEGIN IMMEDIATE");
        for (const QByteArray& statement : perRow[row])
            RunSqlite(db, statement);
        if (row % BatchRows == BatchRows - 1 || row == perRow.size() - 1)
            RunSqlite(db, "COMMIT");
    }
    const double capiSeconds = timer.nsecsElapsed() / 1e9;
    const double capiProcessor = processorSeconds() - processorStart;
    sqlite3_close(db);

    const auto rate = [&](const char* what, double seconds, double processor) {
        out << QStringLiteral("  %1: %2 rows/s (%3 rows per processor second)\n")
                   .arg(QLatin1String(what))
                   .arg(Rows / seconds, 0, 'f', 0)
                   .arg(Rows / processor, 0, 'f', 0);
    };
    out << QStringLiteral(
               "batch import of %1 customer rows (select + two inserts under a savepoint, %2 rows to a "
               "transaction):\n")
               .arg(Rows)
               .arg(BatchRows);
    out << QStringLiteral("  reading the .xlsx workbook: %1 ms\n").arg(readSeconds * 1000, 0, 'f', 0);
    rate("ImportCustomerWorkbook", importSeconds, importProcessor);
    rate("its statements through the data module (ODBC)", replaySeconds, replayProcessor);
    rate("the same statements, SQLite C API", capiSeconds, capiProcessor);
    out << QStringLiteral("  data module / C API: time %1, processor %2 (limit %3)\n")
               .arg(replaySeconds / capiSeconds, 0, 'f', 2)
               .arg(replayProcessor / capiProcessor, 0, 'f', 2)
               .arg(Limit, 0, 'f', 1);
    out << QStringLiteral("  whole import / C API: time %1, processor %2\n")
               .arg(importSeconds / capiSeconds, 0, 'f', 2)
               .arg(importProcessor / capiProcessor, 0, 'f', 2);
    return 0;
}
