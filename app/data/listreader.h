#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "data/dataset.h"

// Reads a list into a data set on the list connection: the grid shows the first rows at once and the rest
// follow, block by block, while the operator already reads and scrolls. What needs every row (a count, a
// sum, export, printing, sorting, locating a row) waits for completed() or calls finish(); a read that
// fails half-way says so through failed() and the list never counts as complete.
class ListReader : public QObject {
    Q_OBJECT
public:
    // More than a screen holds; then blocks large enough that the grid takes them seldom.
    static constexpr int FirstBlockRows = 200;
    static constexpr int LaterBlockRows = 16384;

    explicit ListReader(DataSet* target, QObject* parent = nullptr);
    ~ListReader() override;

    // Starts reading, stopping a read still under way. Returns once the data set holds the result's fields
    // and its first rows; a short result is then whole and completed() has been emitted. prepare sets the
    // fields up (labels, display) before the grid sees them. Throws DatabaseError when the statement fails
    // before its first rows, as OpenQuery would.
    void read(const QString& sql, std::function<void(DataSet&)> prepare = {});
    // Waits for the rest of the rows; true when the list is complete.
    bool finish();
    // Stops the read; the data set keeps the rows it has, and the list is not complete.
    void cancel();

    bool isReading() const;
    bool isComplete() const { return complete_; }
    // The last read stopped before its end (failed or cancelled): the data set holds part of the list.
    bool isPartial() const { return partial_; }

signals:
    // Every row of the last read is in the data set.
    void completed();
    // The last read stopped before its end; the data set holds only part of the list.
    void failed(const QString& reason);

private:
    struct Read;
    enum class Wait { No, FirstRows, AnyRows };
    void take(Wait wait);

    DataSet* target_;
    std::function<void(DataSet&)> prepare_;
    std::shared_ptr<Read> read_;
    bool complete_ = false;
    bool partial_ = false;
};
