// An Excel 97-2003 workbook as it comes from the operator's disk: opened through the same entry as the
// import, then every cell of its used corner read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "customers/batchimport/workbookreader.h"
#include "fuzzfile.h"
#include "workbookcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFile file;
    file.write(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CheckOpenWorkbook(file.path());
    return 0;
}
