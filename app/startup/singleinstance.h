#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// One running instance per user session: the first start holds a lock file and listens on a local
// socket, both named after the program; a later start asks the running one to come to the front and
// ends.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // The program's instance name: "Korvane", or KORVANE_INSTANCE when set (isolated instances).
    static QString programInstanceName();

    // The socket name and the lock file of an instance name (per user).
    static QString serverName(const QString& name);
    static QString lockFilePath(const QString& name);

    explicit SingleInstanceGuard(const QString& name, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True for the first instance, which then listens for later starts.
    bool claim();
    // For a later start: asks the running instance to come to the front; true when it confirmed.
    bool askRunningInstanceToShow(int timeoutMs = 5000);

signals:
    // A later start asked this instance to come to the front.
    void showRequested();

private:
    void acceptConnections();

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};
