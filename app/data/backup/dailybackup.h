#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

// The daily copy of the embedded database, started at logon and written on a thread of its own so
// that the counter never waits for it. A copy counts only once it passed its check; then the old
// copies are rotated out. A failure is told to the operator once a day and tried again at the next
// logon.
class DailyBackup : public QObject {
    Q_OBJECT
public:
    explicit DailyBackup(QObject* parent = nullptr);
    // Stops a copy still being written, which then leaves nothing behind, and waits for it.
    ~DailyBackup() override;

    // The data module's database into the application directory's backup folder, today. Nothing
    // happens for a server engine, which has its own backup tools.
    bool startAtLogon();
    // Starts a copy when none was made today and none is being written; true when one started.
    bool start(const QString& database, const QString& folder, const QDate& today);
    bool running() const { return worker_.joinable(); }

    static QString backupFolder();

signals:
    // On the thread that started the copy. reason is empty on success.
    void finished(bool ok, const QString& reason);
    // A failure the operator has not been told of today, as the status bar shows it.
    void failureToReport(const QString& text);

private:
    void onFinished(bool ok, const QString& reason, const QString& folder, const QDate& today);

    std::thread worker_;
    std::atomic<bool> stop_{false};
};
