#include "data/listreader.h"

#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/listconnection.h"

// One read, shared by the window's reader and the list connection's thread.
struct ListReader::Read {
    struct Block {
        QVector<Field> fields;
        std::vector<ColumnValues> rows;
        bool restart = false;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Block> blocks;
    std::optional<DatabaseError> error;
    bool begun = false;
    bool ended = false;
    // Set by the window: the thread stops at its next block and tells the window nothing more.
    bool stopped = false;
    bool anyBlockTaken = false;

    // A first block shorter than a full one is the whole result, whose end is told right after it.
    bool firstRowsReady() const {
        if (ended)
            return true;
        if (blocks.empty())
            return false;
        const std::vector<ColumnValues>& rows = blocks.front().rows;
        return !rows.empty() && rows.front().size() >= FirstBlockRows;
    }
};

ListReader::ListReader(DataSet* target, QObject* parent) : QObject(parent), target_(target) {}

ListReader::~ListReader() {
    cancel();
}

bool ListReader::isReading() const {
    return read_ && !complete_;
}

void ListReader::read(const QString& sql, std::function<void(DataSet&)> prepare) {
    cancel();
    complete_ = false;
    partial_ = false;
    prepare_ = std::move(prepare);
    auto read = std::make_shared<Read>();
    read_ = read;
    DataModule().noteListStatement(sql);
    // The thread tells the window of new rows by a queued call, which Qt drops once the reader is gone;
    // a stopped read tells nothing, so the reader is never called after it stopped the read.
    const auto tell = [this, read](std::unique_lock<std::mutex>&) {
        read->changed.notify_all();
        if (!read->stopped)
            QMetaObject::invokeMethod(
                this,
                [this, read] {
                    if (read == read_)
                        take(Wait::No);
                },
                Qt::QueuedConnection);
    };
    DataModule().listConnection().post([sql, read, tell](TDMWater* reader) {
        {
            std::unique_lock<std::mutex> lock(read->mutex);
            if (read->stopped)
                return;
            read->begun = true;
        }
        std::optional<DatabaseError> error;
        try {
            if (!reader)
                throw DatabaseError(QStringLiteral("程序正在退出，列表没有读完"));
            reader->ReadInBlocks(
                sql,
                [&read, &tell](const QVector<Field>& fields, std::vector<ColumnValues>&& rows, bool restart) {
                    std::unique_lock<std::mutex> lock(read->mutex);
                    if (read->stopped)
                        return false;
                    read->blocks.push_back({fields, std::move(rows), restart});
                    tell(lock);
                    return true;
                },
                FirstBlockRows, LaterBlockRows);
        } catch (const DatabaseError& e) {
            error = e;
        }
        std::unique_lock<std::mutex> lock(read->mutex);
        read->error = error;
        read->ended = true;
        tell(lock);
    });
    take(Wait::FirstRows);
}

bool ListReader::finish() {
    // Each pass takes what arrived; the one that meets the end settles the read.
    while (read_ && !complete_)
        take(Wait::AnyRows);
    return complete_;
}

void ListReader::cancel() {
    if (!read_)
        return;
    const std::shared_ptr<Read> read = std::move(read_);
    partial_ = !complete_;
    std::unique_lock<std::mutex> lock(read->mutex);
    read->stopped = true;
    // The thread may be inside this reader's sink: let it see the stop before the reader can go away.
    read->changed.wait(lock, [&read] { return !read->begun || read->ended; });
}

// Moves the rows that arrived into the data set, after waiting for what is asked.
void ListReader::take(Wait wait) {
    if (complete_)
        return;
    const std::shared_ptr<Read> read = read_;
    std::deque<Read::Block> blocks;
    bool ended = false;
    std::optional<DatabaseError> error;
    {
        std::unique_lock<std::mutex> lock(read->mutex);
        if (wait == Wait::FirstRows)
            read->changed.wait(lock, [&read] { return read->firstRowsReady(); });
        else if (wait == Wait::AnyRows)
            read->changed.wait(lock, [&read] { return !read->blocks.empty() || read->ended; });
        blocks.swap(read->blocks);
        ended = read->ended;
        error = read->error;
    }
    for (Read::Block& block : blocks) {
        if (!read->anyBlockTaken || block.restart) {
            DataSet first;
            first.assign(std::move(block.fields), std::move(block.rows));
            if (prepare_)
                prepare_(first);
            target_->assign(std::move(first));
            read->anyBlockTaken = true;
        } else {
            target_->appendRows(std::move(block.rows));
        }
    }
    if (!ended || read != read_)
        return;
    if (error) {
        if (!read->anyBlockTaken) {
            read_.reset();
            throw *error;
        }
        read_.reset();
        partial_ = true;
        emit failed(error->text());
        return;
    }
    complete_ = true;
    emit completed();
}
