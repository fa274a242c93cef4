#include "ui/programprinter.h"

#include <QCoreApplication>
#include <QPrinter>
#include <memory>

namespace {
std::unique_ptr<QPrinter>& printerHolder() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}
}  // namespace

QPrinter& ProgramPrinter() {
    auto& printer = printerHolder();
    if (!printer) {
        printer = std::make_unique<QPrinter>();
        // Freed while the application still exists: the print system is gone after it.
        qAddPostRoutine([] { printerHolder().reset(); });
    }
    return *printer;
}
