/*
 * Writes a data set to a new workbook in the export folder and hands it to a replaceable opener,
 * which by default asks the desktop to open the file's URL. Each failure is shown in an error box.
 */
#include "ui/export/exporttoexcel.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "clock.h"
#include "ui/export/gridworkbook.h"
#include "ui/messageservice.h"

namespace {

DocumentOpener& currentOpener() {
    static DocumentOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// A name no earlier export holds, even for two exports within one second.
QString newWorkbookPath(const QDir& folder) {
    const QString stamp = QStringLiteral("Korvane_") + Now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = folder.filePath(stamp + QStringLiteral(".xlsx"));
    // For example, when stamp.xlsx exists the name becomes stamp_2.xlsx, then stamp_3.xlsx, until
    // one is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(stamp + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx"));
    return path;
}

}  // namespace

DocumentOpener SetDocumentOpener(DocumentOpener opener) {
    // Swaps the new opener into the static slot, so the caller gets the old one back.
    std::swap(currentOpener(), opener);
    return opener;
}

QString ExportFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents location is known.
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("Korvane导出"));
}

QString ExportToExcel(const DataSet& dataSet, const QString& folder) {
    if (dataSet.isEmpty())
        return {};
    const QDir dir(folder);
    QString error;
    if (!QDir().mkpath(dir.absolutePath())) {
        ShowError(QStringLiteral("无法创建导出目录：") + QDir::toNativeSeparators(dir.absolutePath()));
        return {};
    }
    const QString path = newWorkbookPath(dir);
    if (!WriteGridWorkbook(dataSet, path, &error)) {
        ShowError(error);
        return {};
    }
    // The path is returned even when opening fails, since the workbook was written.
    if (!currentOpener()(QUrl::fromLocalFile(path)))
        ShowError(QStringLiteral("无法打开Microsoft Excel.\n") + QDir::toNativeSeparators(path));
    return path;
}
