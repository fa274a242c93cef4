/*
 * Drives one reader process. start launches it or fails at once, and standard output is gathered
 * as it arrives. When the process ends or fails to start, the job moves out of Running through
 * end, which emits finished. cancel, waitForEnd and the process handlers each check for Running
 * first. The output is decoded only after a normal exit with code 0.
 */
#include "customers/batchimport/xlsreadjob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "config/appdir.h"

namespace {

QString damaged() {
    return QStringLiteral("Excel 97-2003工作簿已损坏,无法读取");
}

}  // namespace

XlsReadJob::XlsReadJob(const QString& readerProgram, const QString& workbook, QObject* parent)
    : QObject(parent), program_(readerProgram), workbook_(workbook) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // What the reader says on failure is of no use to the operator; its exit tells enough.
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setStandardInputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::readyReadStandardOutput, this, &XlsReadJob::readOutput);
    connect(&process_, &QProcess::finished, this, &XlsReadJob::readerEnded);
    connect(&process_, &QProcess::errorOccurred, this, &XlsReadJob::readerError);
}

XlsReadJob::~XlsReadJob() {
    // Killing and waiting keeps the reader process from outliving the job whose signals it is
    // connected to.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(-1);
    }
}

QString XlsReadJob::DefaultReaderProgram() {
    const QString named = qEnvironmentVariable("KORVANE_XLSREAD");
    if (!named.isEmpty())
        return named;
    return QDir(ProgramLibraryDirectory()).filePath(QStringLiteral("korvane-xlsread"));
}

void XlsReadJob::start() {
    // Failing here ends the job before any wait runs, so ReaderProgressWait sees it ended and
    // shows no dialog.
    if (!QFileInfo(program_).isExecutable()) {
        end(State::Failed, QStringLiteral("缺少读取程序%1").arg(QDir::toNativeSeparators(program_)));
        return;
    }
    process_.start(program_, {workbook_}, QIODevice::ReadOnly);
}

void XlsReadJob::cancel() {
    if (state_ != State::Running)
        return;
    // Ending before the kill means that readerEnded, which runs once the killed process stops,
    // finds the job no longer running and drops its output.
    end(State::Cancelled);
    process_.kill();
}

void XlsReadJob::waitForEnd() {
    // waitForFinished delivers the process's signals, so readerEnded or readerError may end the
    // job inside this loop.
    while (state_ == State::Running && process_.state() != QProcess::NotRunning)
        process_.waitForFinished(-1);
    // Reached when the process stopped without either handler ending the job.
    if (state_ == State::Running)
        end(State::Failed, QStringLiteral("读取程序%1没有运行").arg(QDir::toNativeSeparators(program_)));
}

void XlsReadJob::readOutput() {
    output_ += process_.readAllStandardOutput();
}

void XlsReadJob::readerEnded(int exitCode, QProcess::ExitStatus status) {
    // Output still buffered when the process ends is taken before anything is decided.
    readOutput();
    if (state_ != State::Running)
        return;
    if (status != QProcess::NormalExit || exitCode != 0) {
        end(State::Failed, damaged());
        return;
    }
    xlsrecords::Decoded decoded = xlsrecords::Decode(output_.constData(), std::size_t(output_.size()));
    output_.clear();
    if (!decoded.wellFormed)
        end(State::Failed, damaged());
    else if (decoded.ending == xlsrecords::Ending::NoSheet)
        end(State::Failed, QStringLiteral("工作簿中没有工作表"));
    else if (decoded.ending == xlsrecords::Ending::Failed)
        end(State::Failed,
            QStringLiteral("Excel 97-2003工作簿无法读取(FreeXL错误%1)").arg(decoded.failureCode));
    else {
        cells_ = std::move(decoded.cells);
        end(State::Read);
    }
}

void XlsReadJob::readerError(QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart && state_ == State::Running)
        end(State::Failed, QStringLiteral("读取程序%1无法启动(%2)")
                               .arg(QDir::toNativeSeparators(program_), process_.errorString()));
}

void XlsReadJob::end(State state, const QString& reason) {
    state_ = state;
    reason_ = reason;
    emit finished();
}
