/*
 * Binds CreatePrintDataSet from libPrintPrj.so at start-up and keeps the pointer in a
 * function-local static; PrintGridRows calls through it, or shows an error when no binding ever
 * succeeded.
 */
#include "ui/printlibrary.h"

#include <printprj.h>

#include "startup/sharedlibrary.h"
#include "ui/messageservice.h"

namespace {

const QString LibraryName = QStringLiteral("libPrintPrj.so");

decltype(&CreatePrintDataSet)& boundPreview() {
    static decltype(&CreatePrintDataSet) preview = nullptr;
    return preview;
}

}  // namespace

bool BindPrintLibrary(const QString& directory, QString* failure) {
    void* library = OpenProgramLibrary(directory, LibraryName, failure);
    decltype(&CreatePrintDataSet) preview = nullptr;
    if (!library || !BindLibraryFunction(library, LibraryName, "CreatePrintDataSet", &preview, failure))
        return false;
    // Stored only after both the open and the lookup succeed, so a failed bind leaves the earlier
    // value in place.
    boundPreview() = preview;
    return true;
}

void PrintGridRows(const QString& title, const QStringList& lines, const QAbstractItemModel& grid) {
    if (!boundPreview()) {
        ShowError(QStringLiteral("无法加载动态库") + LibraryName + QStringLiteral("，不能打印。"));
        return;
    }
    boundPreview()(title, lines, grid);
}
