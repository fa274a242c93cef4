#include "customers/batchimport/importcustomers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <cmath>
#include <optional>
#include <utility>

#include "config/appdir.h"
#include "config/dictionaries.h"
#include "customers/batchimport/customerrow.h"
#include "customers/batchimport/readerprogress.h"
#include "customers/batchimport/workbookreader.h"
#include "customers/tshowinfoform.h"
#include "data/databaseerror.h"
#include "data/dataset.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "data/transaction.h"
#include "messages.h"
#include "ui/grid/busyscope.h"
#include "ui/messageservice.h"

namespace {

// The sheet cell that holds the number of customer rows: row 1, column 16 (P1).
constexpr int CountRow = 1;
constexpr int CountColumn = 16;

QString rowLine(const char* prefix, int row, const QString& what) {
    return QLatin1String(prefix) + QStringLiteral("第") + QString::number(row) + QStringLiteral("行") + what;
}

// While the import runs the operator's window takes no input, and posted messages wait, so neither
// the import button nor a call enters the import halfway; the report still repaints.
class ImportScope {
public:
    explicit ImportScope(QWidget* window) : window_(window) {
        if (window_) {
            wasEnabled_ = window_->isEnabled();
            window_->setEnabled(false);
        }
    }
    ~ImportScope() {
        if (window_)
            window_->setEnabled(wasEnabled_);
    }
    ImportScope(const ImportScope&) = delete;
    ImportScope& operator=(const ImportScope&) = delete;

private:
    BusyScope busy_;
    PostedMessageHold held_;
    QPointer<QWidget> window_;
    bool wasEnabled_ = true;
};

// What the operator is told once the window takes input again: a message box parented to the
// blocked window could not be answered.
struct Outcome {
    QString text;
    bool error = false;
};
using Outcomes = QVector<Outcome>;

// Why the import stopped, and what of it stands.
QString StoppedText(int firstUnsaved, const DatabaseError& e) {
    if (e.connection() == DatabaseError::Connection::Kept)
        return e.text();
    if (e.connection() == DatabaseError::Connection::OutcomeUnknown)
        return QStringLiteral(
                   "导入在第%1行之后停止：第%"
                   "1行之前的客户已经保存，最后一批无法确认是否已保存，请查看后再导入其余的行。\n")
                   .arg(firstUnsaved) +
               e.text();
    const QString stored = firstUnsaved > CountRow + 1
                               ? QStringLiteral("第%1行之前的客户已经保存，").arg(firstUnsaved)
                               : QString();
    return QStringLiteral("导入在第%1行停止：%2从第%1行起没有保存，可以在服务器恢复后再导入这些行。\n")
               .arg(firstUnsaved)
               .arg(stored) +
           e.text();
}

// P1 as a whole number; nullopt when it holds anything else.
std::optional<int> rowCount(const SheetCell& cell) {
    bool ok = cell.kind == SheetCell::Kind::Number;
    double value = cell.number;
    if (!ok)
        value = QLocale::c().toDouble(cell.text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1e9)
        return std::nullopt;
    return int(value);
}

// Rows are stored in batches: one transaction, and so one sync to disk, for many rows, each row under
// a savepoint of its own so that a refused row is undone alone and the batch goes on. A row's report
// line waits for the commit of its batch: nothing is reported as added that a crash could still take.
class RowBatches {
public:
    RowBatches(TDMWater& dm, TShowInfoForm& infoForm, int rowCount)
        : dm_(dm), infoForm_(infoForm), rowCount_(rowCount) {}
    RowBatches(const RowBatches&) = delete;
    RowBatches& operator=(const RowBatches&) = delete;
    ~RowBatches() { rollBackQuietly(); }

    // Begins a batch at the row unless one is open.
    void open(int row) {
        if (open_)
            return;
        dm_.BeginTrans();
        open_ = true;
        firstRow_ = row;
        age_.start();
    }
    // The first row of the open batch, or of the next one.
    int firstRow() const { return firstRow_; }

    // Undoes the open batch and forgets its rows, which run again from its first row.
    int discard() {
        rollBackQuietly();
        pending_.clear();
        return firstRow_;
    }

    // The report line of a row of the open batch; added rows are told only once committed.
    void report(int row, const QString& line, bool added) {
        pending_.append({row, line, added});
        if (pending_.size() >= MaxRows || age_.elapsed() >= MaxMilliseconds)
            commit();
    }

    // A commit that fails throws with the batch still open, for fail() or discard().
    void commit() {
        if (open_) {
            dm_.CommitTrans();
            open_ = false;
            firstRow_ = pending_.isEmpty() ? firstRow_ : pending_.last().row + 1;
        }
        tell();
    }

    // After a failure of the database itself at the given row: the open batch is undone, and its rows
    // that were to be added are reported as failed, that row too.
    // When the commit's answer was lost, the server could not say whether they were stored.
    void fail(int row, bool outcomeUnknown) {
        rollBackQuietly();
        const QString what =
            outcomeUnknown ? QStringLiteral("无法确认是否已增加") : QStringLiteral("增加失败");
        for (Pending& p : pending_)
            if (p.added)
                p.line = rowLine("F:", p.row, what);
        if (pending_.isEmpty() || pending_.last().row != row)
            pending_.append({row, rowLine("F:", row, QStringLiteral("增加失败")), false});
        tell();
    }

private:
    static constexpr int MaxRows = 500;
    static constexpr qint64 MaxMilliseconds = 500;

    struct Pending {
        int row;
        QString line;
        bool added;
    };

    void rollBackQuietly() {
        if (!open_)
            return;
        open_ = false;
        try {
            dm_.RollbackTrans();
        } catch (const DatabaseError&) {
            // The connection is gone; the engine discards the open transaction with it.
        }
    }

    // The progress bar moves once a batch, to its last row: it repaints whenever it moves.
    void tell() {
        if (pending_.isEmpty())
            return;
        infoForm_.SetProgress(pending_.last().row - CountRow, rowCount_);
        for (const Pending& p : std::as_const(pending_))
            infoForm_.AddInfoLine(p.line);
        pending_.clear();
    }

    TDMWater& dm_;
    TShowInfoForm& infoForm_;
    const int rowCount_;
    bool open_ = false;
    int firstRow_ = CountRow + 1;
    QElapsedTimer age_;
    QVector<Pending> pending_;
};

// The report line of one row, and whether the row was added (in the open batch).
QString importRow(const WorkbookReader& book, int row, TDMWater& dm, const ImportDictionaries& dictionaries,
                  DataSet& found, bool* added) {
    *added = false;
    const QString custID = SheetCustomerID(book, row);
    if (custID.isEmpty())
        return rowLine("F:", row, QStringLiteral("客户编号为空!"));
    // Every cell is checked before anything is written.
    CustomerRowInserts inserts;
    if (!BuildCustomerRowInserts(book, row, dictionaries, &inserts))
        return rowLine("F:", row, QStringLiteral("增加失败"));
    // The look-up belongs to the row: a number the database refuses to compare fails this row alone.
    bool exists = false;
    const bool ran = RunInSavepoint(dm, [&] {
        dm.OpenQuery(found, QStringLiteral("Select * from CustInfo where CustID = ") + QuotedStr(custID));
        exists = !found.isEmpty();
        if (exists)
            return;
        dm.ExecSql(inserts.customerInsert);
        dm.ExecSql(inserts.priceInsert);
    });
    if (ran && exists)
        return rowLine("F:", row, QStringLiteral("客户编号已经存在!"));
    *added = ran;
    return *added ? rowLine("T:", row, QStringLiteral("增加成功"))
                  : rowLine("F:", row, QStringLiteral("增加失败"));
}

Outcomes importRows(const QString& path, TDMWater& dm, TShowInfoForm& infoForm) {
    QString reason;
    bool cancelled = false;
    const std::unique_ptr<WorkbookReader> book = OpenWorkbook(path, &reason, ReaderProgressWait(&cancelled));
    if (cancelled)
        return {};
    const QString fileName = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!book)
        return {{QStringLiteral("无法读取文件") + fileName + QStringLiteral("：") + reason, true}};
    const SheetCell countCell = book->cell(CountRow, CountColumn);
    const std::optional<int> count = rowCount(countCell);
    if (!count || *count == 0)
        return {{fileName + QStringLiteral("文件第一行第") + QString::number(CountColumn) +
                     QStringLiteral("列需要设置客户信息数量!"),
                 !countCell.isBlank() && !count}};

    Outcomes outcomes;
    const ImportDictionaries dictionaries = ImportDictionaries::read();
    if (dictionaries.fileMissing)
        outcomes.append({IniMissingText(DictParam::FileName), false});
    infoForm.OpenInfoList(QStringLiteral("批量登记客户信息"));
    DataSet found;
    RowBatches batches(dm, infoForm, qMax(*count, 0));
    const int lastRow = *count + 1;
    int row = CountRow + 1;
    int reruns = 0;
    for (;;) {
        try {
            for (; row <= lastRow; ++row) {
                batches.open(row);
                bool added = false;
                const QString line = importRow(*book, row, dm, dictionaries, found, &added);
                batches.report(row, line, added);
                if (batches.firstRow() > row)
                    reruns = 0;
            }
            batches.commit();
            break;
        } catch (const DatabaseError& e) {
            // Another counter got in the way, or the connection was lost before the batch was committed:
            // the batch runs again whole.
            const bool rerun = dm.IsWriteConflict(e) || e.connection() == DatabaseError::Connection::Lost;
            if (rerun && reruns++ < MaxConflictRetries) {
                row = batches.discard();
                continue;
            }
            // The database itself failed (not one row): the rows after it would fail the same way.
            const int firstUnsaved = batches.firstRow();
            batches.fail(qMin(row, lastRow), e.connection() == DatabaseError::Connection::OutcomeUnknown);
            outcomes.append({StoppedText(firstUnsaved, e), true});
            break;
        }
    }
    infoForm.AllowClosing();
    return outcomes;
}

}  // namespace

void ImportCustomerWorkbook(const QString& path, TDMWater& dm, TShowInfoForm& infoForm,
                            const CustomerTabRefresh& tab, QWidget* window) {
    Outcomes outcomes;
    {
        ImportScope scope(window);
        outcomes = importRows(path, dm, infoForm);
        tab.ReloadCustomers();
        tab.ShowCustomerCount();
    }
    for (const Outcome& outcome : outcomes) {
        if (outcome.error)
            ShowError(outcome.text);
        else
            ShowInfo(outcome.text);
    }
}

void ImportCustomers(TDMWater& dm, TShowInfoForm& infoForm, const CustomerTabRefresh& tab, QWidget* window) {
    const QString path = Messages().openFileName(QString(), ApplicationDirectory(),
                                                 QStringLiteral("Excel File (*.xls *.xlsx)"));
    if (path.isEmpty())
        return;
    ImportCustomerWorkbook(path, dm, infoForm, tab, window);
}
