// An Excel 97-2003 workbook as it comes from the operator's disk: opened through the same entry as the
// import, which hands it to the reader program, then every cell of its used corner read back.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "customers/batchimport/workbookreader.h"
#include "fuzzfile.h"
#include "workbookcheck.h"

// The reader program runs under QProcess, which wants an application object.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFile file;
    file.write(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CheckOpenWorkbook(file.path());
    return 0;
}
