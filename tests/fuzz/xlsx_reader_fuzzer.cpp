// An Office Open XML workbook. An input that is a zip archive is read as it stands. Any other input is
// taken as the workbook's parts, separated by NUL bytes (package relationships, workbook, workbook
// relationships, shared strings, first sheet), and packed into a valid archive first: mutations then reach
// the XML instead of dying on the archive's checksums.
#include <zip.h>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzzfile.h"
#include "workbookcheck.h"

namespace {

const char* const PartNames[] = {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                 "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};

// The parts stored uncompressed in an archive built in memory.
QByteArray packParts(const QList<QByteArray>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!zip)
        std::abort();
    zip_source_keep(buffer);
    for (int i = 0; i < parts.size() && i < int(std::size(PartNames)); ++i) {
        zip_source_t* part = zip_source_buffer(zip, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        const zip_int64_t index = part ? zip_file_add(zip, PartNames[i], part, ZIP_FL_OVERWRITE) : -1;
        if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            std::abort();
    }
    if (zip_close(zip) != 0)
        std::abort();
    QByteArray archive;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0)
        std::abort();
    archive.resize(qsizetype(stat.size));
    if (zip_source_read(buffer, archive.data(), stat.size) != zip_int64_t(stat.size))
        std::abort();
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFile file;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    file.write(input.startsWith("PK\x03\x04") ? input : packParts(input.split('\0')));
    CheckOpenWorkbook(file.path());
    return 0;
}
