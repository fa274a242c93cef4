#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

#include "customers/batchimport/xlsrecords.h"

// One reading of an .xls workbook by the reader program (korvane-xlsread), which runs in a process of
// its own while the caller's event loop goes on. Ends once with finished(): read, failed with a reason,
// or cancelled.
class XlsReadJob : public QObject {
    Q_OBJECT
public:
    enum class State { Running, Read, Failed, Cancelled };

    XlsReadJob(const QString& readerProgram, const QString& workbook, QObject* parent = nullptr);
    ~XlsReadJob() override;

    // The reader program beside the caller-ID libraries; KORVANE_XLSREAD names another one (tests).
    static QString DefaultReaderProgram();

    void start();
    // Stops the reader; nothing it sent is kept.
    void cancel();
    // Blocks until the job ends, for callers without a window.
    void waitForEnd();

    State state() const { return state_; }
    const QString& reason() const { return reason_; }
    // The cells, once read.
    const std::vector<xlsrecords::Cell>& cells() const { return cells_; }

signals:
    void finished();

private:
    void readOutput();
    void readerEnded(int exitCode, QProcess::ExitStatus status);
    void readerError(QProcess::ProcessError error);
    void end(State state, const QString& reason = QString());

    QProcess process_;
    QString program_;
    QString workbook_;
    QByteArray output_;
    State state_ = State::Running;
    QString reason_;
    std::vector<xlsrecords::Cell> cells_;
};
