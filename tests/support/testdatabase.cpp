#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "data/databasesetup.h"

namespace {

QTemporaryDir& sharedDir() {
    static QTemporaryDir dir;
    static const bool prepared = [] {
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary application directory");
        qputenv("KORVANE_HOME", QFile::encodeName(dir.path()));
        qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
        qputenv("ODBCINI", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("no-user-odbc.ini"))));
        return true;
    }();
    Q_UNUSED(prepared);
    return dir;
}

}  // namespace

TestDatabase::TestDatabase(bool withShippedIni) {
    QDir dir(sharedDir().path());
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    QString error;
    if (!databasesetup::CreateDatabase(databasePath(), &error) ||
        !databasesetup::WriteOdbcFiles(dir.path(), databasePath(), &error))
        throw std::runtime_error(error.toStdString());
    if (withShippedIni) {
        const QDir shipped(qEnvironmentVariable("KORVANE_SHIPPED_DIR"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.ini")}, QDir::Files))
            QFile::copy(shipped.filePath(name), dir.filePath(name));
    }
    dataModule_ = std::make_unique<TDMWater>();
    SetDataModule(dataModule_.get());
}

TestDatabase::~TestDatabase() {
    SetDataModule(nullptr);
}

QString TestDatabase::appDir() {
    return sharedDir().path();
}

QString TestDatabase::databasePath() const {
    return QDir(appDir()).filePath(QStringLiteral("data/water.db"));
}

void TestDatabase::writeFile(const QString& name, const QByteArray& content) const {
    QFile file(QDir(appDir()).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write a test file");
}

QString TestDatabase::scalar(const QString& sql) {
    DataSet rows;
    dataModule_->OpenQuery(rows, sql);
    return rows.isEmpty() ? QString() : DataSet::valueText(rows.value(0, 0), rows.field(0).kind);
}

int TestDatabase::count(const QString& table) {
    return scalar(QStringLiteral("Select Count(*) AS N from ") + table).toInt();
}

QStringList TestDatabase::sortedColumn(const QString& sql) {
    DataSet rows;
    dataModule_->OpenQuery(rows, sql);
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row)
        texts << DataSet::valueText(rows.value(row, 0), rows.field(0).kind);
    texts.sort();
    return texts;
}
