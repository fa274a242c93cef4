/*
 * Tests OpenWorkbook and the reader it returns on three kinds of input: xlsx files written by
 * libxlsxwriter, zip archives assembled part by part with libzip, and an xls fixture. Cells are
 * looked up by 1-based row and column as SheetCell values carrying kind, text, number and truth.
 * Positions never written read as Blank. GoodParts is a minimal valid xlsx; writeChanged, writeCut
 * and the BrokenCases table derive damaged files from it, and the tests expect OpenWorkbook to
 * return null with a non-empty reason for each one.
 */
#include <xlsxwriter.h>
#include <zip.h>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <iterator>

#include "customers/batchimport/workbookreader.h"
#include "sheetfixture.h"

namespace {

using Kind = SheetCell::Kind;

// Wraps OpenWorkbook so that a refusal prints its path and reason; the caller still receives the
// null pointer and must check it.
std::unique_ptr<WorkbookReader> open(const QString& path) {
    QString reason;
    auto book = OpenWorkbook(path, &reason);
    if (!book)
        qWarning() << path << reason;
    return book;
}

// The parts of a small workbook, by name; the sheet holds A01 in A1 (a shared string) and 1 in P1.
using Parts = QMap<QString, QByteArray>;

// Builds a relationships part whose entry rId1 has the standard relationship type ending in
// `type`. Further raw Relationship elements can be added through `more`.
QByteArray relationships(const QByteArray& type, const QByteArray& target, const QByteArray& more = {}) {
    return "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
           "officeDocument/2006/relationships/" +
           type + "\" Target=\"" + target + "\"/>" + more + "</Relationships>";
}

// Puts `firstCell` in row 1 before P1, whose value 1 is what goodPartsOpen reads at (1,16).
QByteArray sheetWith(const QByteArray& firstCell) {
    return "<worksheet><sheetData><row r=\"1\">" + firstCell +
           "<c r=\"P1\"><v>1</v></c></row></sheetData></worksheet>";
}

// The root relationships point to xl/workbook.xml. Its only sheet, rId1, resolves through
// xl/_rels/workbook.xml.rels to worksheets/sheet1.xml relative to xl/, and A1 there is shared
// string 0, "A01". The tests expect the shortened type x/sharedStrings to be accepted.
Parts GoodParts() {
    return {
        {"_rels/.rels", relationships("officeDocument", "xl/workbook.xml")},
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         relationships("worksheet", "worksheets/sheet1.xml",
                       "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>")},
        {"xl/sharedStrings.xml", "<sst><si><t>A01</t></si></sst>"},
        {"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A1\" t=\"s\"><v>0</v></c>")}};
}

// zip_source_buffer with freep 0 neither copies nor frees the bytes, so the QByteArrays in `parts`
// must outlive zip_close, which is when libzip reads them.
bool writeParts(const QString& path, const Parts& parts) {
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!zip)
        return false;
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        zip_source_t* source =
            zip_source_buffer(zip, part.value().constData(), zip_uint64_t(part.value().size()), 0);
        // If a part cannot be added, its source is freed and the archive is discarded, so no file
        // is written and the helper returns false.
        if (zip_file_add(zip, part.key().toUtf8().constData(), source, 0) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

// The good parts with some replaced; an empty replacement removes the part.
bool writeChanged(const QString& path, const Parts& changes) {
    // A change naming a part that GoodParts lacks is added as a new part.
    Parts parts = GoodParts();
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        if (change.value().isEmpty())
            parts.remove(change.key());
        else
            parts.insert(change.key(), change.value());
    }
    return writeParts(path, parts);
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Counts as success only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first bytes of the good workbook, as many as kept() keeps of its size.
bool writeCut(const QString& path, const std::function<qsizetype(qsizetype)>& kept) {
    // The good archive is written beside the target under a ".good" suffix. kept receives its full
    // size, and left() keeps that many bytes, or the whole array if the count is larger.
    const QString good = path + ".good";
    if (!writeParts(good, GoodParts()))
        return false;
    const QByteArray bytes = readBytes(good);
    return writeBytes(path, bytes.left(kept(bytes.size())));
}

// sizeof includes the closing zero, hence the -1; giving the length explicitly keeps the embedded
// zero bytes that a plain C-string conversion would stop at.
const char NotXmlBytes[] = "\x00\x01\xff\xfe PK garbage <<";
const QByteArray NotXml(NotXmlBytes, sizeof NotXmlBytes - 1);

// Each case writes a broken file at the given path and returns whether the writing itself worked.
// The three cut cases keep 40 bytes, half the archive, or all but its last 10 bytes. The last one
// damages only the end of the zip, where its central directory record sits.
const struct BrokenCase {
    const char* name;
    std::function<bool(const QString&)> make;
} BrokenCases[] = {
    {"empty file", [](const QString& p) { return writeBytes(p, {}); }},
    {"text file", [](const QString& p) { return writeBytes(p, "CustID,CustName\nA01,x\n"); }},
    {"zip without workbook",
     [](const QString& p) {
         // A valid zip whose only part is unrelated, so no relationships lead to any workbook.
         return writeParts(p, {{"readme.txt", "hello"}});
     }},
    {"truncated after its first bytes",
     [](const QString& p) { return writeCut(p, [](qsizetype) { return 40; }); }},
    {"truncated in the middle",
     [](const QString& p) { return writeCut(p, [](qsizetype size) { return size / 2; }); }},
    {"truncated directory",
     [](const QString& p) { return writeCut(p, [](qsizetype size) { return size - 10; }); }},
    {"truncated xls",
     [](const QString& p) {
         // The xls fixture cut to its first third, so the file starts like a real xls but breaks
         // partway.
         const QByteArray xls = readBytes(XlsFixture());
         return writeBytes(p, xls.left(xls.size() / 3));
     }},
    {"workbook above the root",
     [](const QString& p) {
         // "../x" climbs above the archive root from the root relationships.
         return writeChanged(p, {{"_rels/.rels", relationships("officeDocument", "../x")}});
     }},
    {"workbook far above the root",
     [](const QString& p) {
         // This target ends at the same name as the good one, so a reader that merely clamped ".."
         // at the root would find the workbook; the test requires a refusal instead.
         return writeChanged(
             p, {{"_rels/.rels", relationships("officeDocument", "xl/../../../xl/workbook.xml")}});
     }},
    {"absolute target above the root",
     [](const QString& p) {
         // This is the same trap from an absolute path: clamping "/.." would reach
         // xl/workbook.xml.
         return writeChanged(p, {{"_rels/.rels", relationships("officeDocument", "/../xl/workbook.xml")}});
     }},
    {"sheet above the root",
     [](const QString& p) {
         // Resolved relative to xl/, two levels up leaves the root.
         return writeChanged(
             p, {{"xl/_rels/workbook.xml.rels", relationships("worksheet", "../../sheet1.xml")}});
     }},
    {"workbook missing",
     [](const QString& p) {
         // An empty replacement deletes the part, while its relationship still names it.
         return writeChanged(p, {{"xl/workbook.xml", {}}});
     }},
    {"sheet missing",
     [](const QString& p) {
         return writeChanged(p, {{"xl/worksheets/sheet1.xml", {}}});
     }},
    {"shared strings missing",
     [](const QString& p) {
         // The relationship still names sharedStrings.xml and A1 still refers to string 0.
         return writeChanged(p, {{"xl/sharedStrings.xml", {}}});
     }},
    {"workbook names no sheet",
     [](const QString& p) {
         return writeChanged(p, {{"xl/workbook.xml", "<workbook/>"}});
     }},
    {"sheet of an unknown relationship",
     [](const QString& p) {
         // The sheet carries id rather than r:id, and no relationship is rId9, so it resolves to
         // no part either way.
         return writeChanged(p, {{"xl/workbook.xml",
                                  "<workbook><sheets><sheet name=\"a\" id=\"rId9\"/></sheets></workbook>"}});
     }},
    {"relationships not XML",
     [](const QString& p) {
         return writeChanged(p, {{"_rels/.rels", NotXml}});
     }},
    {"workbook not XML",
     [](const QString& p) {
         return writeChanged(p, {{"xl/workbook.xml", NotXml}});
     }},
    {"workbook relationships not XML",
     [](const QString& p) {
         return writeChanged(p, {{"xl/_rels/workbook.xml.rels", NotXml}});
     }},
    {"shared strings not XML",
     [](const QString& p) {
         return writeChanged(p, {{"xl/sharedStrings.xml", NotXml}});
     }},
    {"sheet not XML",
     [](const QString& p) {
         return writeChanged(p, {{"xl/worksheets/sheet1.xml", NotXml}});
     }},
    {"sheet cut off",
     [](const QString& p) {
         // The sheet part stops inside an open row, with no closing tags.
         return writeChanged(p, {{"xl/worksheets/sheet1.xml",
                                  "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"}});
     }},
    {"shared string past the end",
     [](const QString& p) {
         // Index 1, while the table holds only index 0.
         return writeChanged(p,
                             {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A1\" t=\"s\"><v>1</v></c>")}});
     }},
    {"shared string far past the end",
     [](const QString& p) {
         // This index does not fit in 32 bits, so converting it to int must not wrap it back into
         // range.
         return writeChanged(
             p, {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A1\" t=\"s\"><v>99999999999</v></c>")}});
     }},
    {"negative shared string",
     [](const QString& p) {
         return writeChanged(p,
                             {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A1\" t=\"s\"><v>-1</v></c>")}});
     }},
    {"shared string without index",
     [](const QString& p) {
         // A shared-string cell with no value to use as an index.
         return writeChanged(p, {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A1\" t=\"s\"/>")}});
     }},
    {"cell position past the sheet",
     [](const QString& p) {
         return writeChanged(p, {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"XFE1\"><v>1</v></c>")}});
     }},
    {"cell position without row",
     [](const QString& p) {
         // Column letters with no row digits.
         return writeChanged(p, {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A\"><v>1</v></c>")}});
     }},
    {"row number zero",
     [](const QString& p) {
         // Rows count from 1, so row 0 must be refused rather than read or shifted.
         return writeChanged(
             p, {{"xl/worksheets/sheet1.xml",
                  "<worksheet><sheetData><row r=\"0\"><c><v>1</v></c></row></sheetData></worksheet>"}});
     }},
    {"number that is none",
     [](const QString& p) {
         // The whole value must parse; reading only the leading 12 would accept it.
         return writeChanged(p, {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A1\"><v>12,5x</v></c>")}});
     }},
    // Numbers the import could not write into a statement as numbers.
    {"number that is infinite",
     [](const QString& p) {
         return writeChanged(p, {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A1\"><v>inf</v></c>")}});
     }},
    {"number that is not a number",
     [](const QString& p) {
         return writeChanged(p, {{"xl/worksheets/sheet1.xml", sheetWith("<c r=\"A1\"><v>nan</v></c>")}});
     }},
    // Found by fuzzing: FreeXL reads outside its buffers on this one; the reader's process must not mind.
    {"xls that FreeXL overreads",
     [](const QString& p) {
         // The file sits in the same directory as the xls fixture.
         return writeBytes(p, readBytes(QFileInfo(XlsFixture()).dir().filePath("freexl-overread.xls")));
     }},
};
}  // namespace

class TestWorkbookReader : public QObject {
    Q_OBJECT
private slots:
    // The same rows are written once with shared strings and once with inline strings, and both
    // must read alike.
    void xlsxCellsReadAsTyped_data() {
        QTest::addColumn<bool>("inlineStrings");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void xlsxCellsReadAsTyped() {
        QFETCH(bool, inlineStrings);
        QTemporaryDir dir;
        const QString path = dir.filePath("book.xlsx");
        // The expectations below read the empty second row and the null QVariant cells as Blank.
        WriteXlsx(
            path,
            {{QString("客户"), 13800138000.0, 12.5, true, false, QVariant(), QString(" A01 "), -0.25, 1e-7},
             {},
             {QVariant(), QString("它's"), 7.0, QString("a\rb") + QChar(1) + "c", QString("x_x0000_y_x00")}},
            inlineStrings);
        const auto book = open(path);
        QVERIFY(book);
        // Numbers are shown in plain notation with trailing zeros dropped: 13800138000 has no
        // exponent and 1e-7 reads as 0.0000001. Booleans read as TRUE/FALSE, and the spaces around
        // " A01 " are kept. (1,16) and (70000,200) lie outside anything written and must still
        // read as Blank.
        const struct {
            int row, column;
            Kind kind;
            QString text;
        } expected[] = {{1, 1, Kind::Text, "客户"},
                        {1, 2, Kind::Number, "13800138000"},
                        {1, 3, Kind::Number, "12.5"},
                        {1, 4, Kind::Truth, "TRUE"},
                        {1, 5, Kind::Truth, "FALSE"},
                        {1, 6, Kind::Blank, ""},
                        {1, 7, Kind::Text, " A01 "},
                        {1, 8, Kind::Number, "-0.25"},
                        {1, 9, Kind::Number, "0.0000001"},
                        {2, 1, Kind::Blank, ""},
                        {3, 2, Kind::Text, "它's"},
                        {3, 3, Kind::Number, "7"},
                        {1, 16, Kind::Blank, ""},
                        {70000, 200, Kind::Blank, ""},
                        // What XML cannot carry stands as _xHHHH_, as Excel writes it.
                        {3, 4, Kind::Text, QString("a\rb") + QChar(1) + "c"},
                        {3, 5, Kind::Text, QString("x") + QChar(0) + "y_x00"}};
        // kind is compared as int so that a mismatch prints as a number.
        for (const auto& e : expected) {
            const SheetCell cell = book->cell(e.row, e.column);
            QCOMPARE(int(cell.kind), int(e.kind));
            QCOMPARE(cell.text, e.text);
        }
        QVERIFY(book->cell(1, 4).truth);
        QCOMPARE(book->cell(1, 2).number, 13800138000.0);
    }

    // libxlsxwriter stores each formula with the cached result given to it, and the reader is
    // expected to return that result. Its 0-based (0,15) and (1,0) are the reader's (1,16) and
    // (2,1).
    void formulaCellsReadTheirValues() {
        QTemporaryDir dir;
        const QString path = dir.filePath("formula.xlsx");
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(wb, nullptr);
        worksheet_write_formula_num(sheet, 0, 15, "=1+2", nullptr, 3);
        worksheet_write_formula_str(sheet, 1, 0, "=\"A\"&\"01\"", nullptr, "A01");
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        const auto book = open(path);
        QVERIFY(book);
        QCOMPARE(book->cell(1, 16).text, QString("3"));
        QCOMPARE(book->cell(2, 1).text, QString("A01"));
    }

    // What other programs write: prefixed names, cells and rows without positions, rich text with a
    // phonetic guide, the first sheet in tab order not named sheet1.
    void partsAsOtherProgramsWriteThem() {
        // Sheet "a", with sheetId 2, is listed before "b", and it is the one read. It is found
        // through rId7's absolute target, while sheet1.xml, the sheet of rId1, is empty.
        QTemporaryDir dir;
        const QString path = dir.filePath("other.xlsx");
        const QByteArray ns =
            "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
        // The rich-text runs join into "王 five"-style text only through their own t elements; the
        // phonetic rPh text must be left out. Cells without r take the next column, so the second
        // one is B1; rows without r follow in order.
        const QList<QPair<const char*, QByteArray>> parts = {
            {"_rels/.rels",
             "<Relationships><Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/"
             "2006/relationships/officeDocument\" Target=\"book/wb.xml\"/></Relationships>"},
            {"book/wb.xml", "<x:workbook " + ns +
                                "><x:sheets><x:sheet name=\"a\" sheetId=\"2\" r:id=\"rId7\"/>"
                                "<x:sheet name=\"b\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>"},
            {"book/_rels/wb.xml.rels",
             "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"sheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId7\" Type=\"x/worksheet\" Target=\"/book/sheets/first.xml\"/>"
             "<Relationship Id=\"rId9\" Type=\"x/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
            {"book/strings.xml",
             "<x:sst " + ns +
                 "><x:si><x:r><x:t>王</x:t></x:r><x:r><x:t xml:space=\"preserve\"> 五</x:t></x:r>"
                 "<x:rPh sb=\"0\" eb=\"1\"><x:t>wang</x:t></x:rPh></x:si></x:sst>"},
            {"book/sheets/first.xml",
             "<x:worksheet " + ns +
                 "><x:sheetData><x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c><x:v>1.5</x:v>"
                 "</x:c></x:row><x:row><x:c t=\"inlineStr\"><x:is><x:t>A01</x:t></x:is></x:c>"
                 "<x:c r=\"P2\" t=\"b\"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
            {"book/sheets/sheet1.xml", "<x:worksheet " + ns + "><x:sheetData/></x:worksheet>"}};
        // The byte arrays in `parts` stay alive until zip_close reads them.
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        for (const auto& part : parts)
            zip_file_add(zip, part.first,
                         zip_source_buffer(zip, part.second.constData(), zip_uint64_t(part.second.size()), 0),
                         0);
        QCOMPARE(zip_close(zip), 0);
        const auto book = open(path);
        QVERIFY(book);
        QCOMPARE(book->cell(1, 1).text, QString("王 五"));
        QCOMPARE(book->cell(1, 2).text, QString("1.5"));
        QCOMPARE(book->cell(2, 1).text, QString("A01"));
        QCOMPARE(int(book->cell(2, 16).kind), int(Kind::Truth));
    }

    // Rows and cells out of the sheet's order, and a cell given twice: the later value stands.
    void cellsOutOfOrderAndGivenTwice() {
        // Row 3 comes before row 1 and appears twice. Its later A3 value 9 replaces 2, while B3
        // from the first occurrence survives.
        QTemporaryDir dir;
        const QString path = dir.filePath("unordered.xlsx");
        Parts parts = GoodParts();
        parts["xl/worksheets/sheet1.xml"] =
            "<worksheet><sheetData><row r=\"3\"><c r=\"B3\"><v>3</v></c><c r=\"A3\"><v>2</v></c></row>"
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
            "<row r=\"3\"><c r=\"A3\"><v>9</v></c></row></sheetData></worksheet>";
        QVERIFY(writeParts(path, parts));
        const auto book = open(path);
        QVERIFY(book);
        QCOMPARE(book->cell(1, 1).text, QString("x"));
        QCOMPARE(book->cell(3, 1).text, QString("9"));
        QCOMPARE(book->cell(3, 2).text, QString("3"));
        QCOMPARE(int(book->cell(2, 1).kind), int(Kind::Blank));
        QCOMPARE(int(book->cell(3, 3).kind), int(Kind::Blank));
    }

    // The xls fixture must give the same kinds and text forms as xlsx: a whole-number phone number
    // as integer text, and surrounding spaces kept. Row 8 is the last filled row, so row 9 reads
    // Blank.
    void xlsFixtureReadsItsFirstSheet() {
        const auto book = open(XlsFixture());
        QVERIFY(book);
        QCOMPARE(book->cell(1, 1).text, QString("客户编号"));
        QCOMPARE(book->cell(1, 16).text, QString("6"));
        QCOMPARE(book->cell(2, 2).text, QString("O'Brien水站"));
        QCOMPARE(int(book->cell(2, 6).kind), int(Kind::Number));
        QCOMPARE(book->cell(2, 6).text, QString("13800138000"));
        QCOMPARE(book->cell(2, 15).text, QString("12.5"));
        QCOMPARE(book->cell(3, 1).text, QString(" X02 "));
        QCOMPARE(int(book->cell(3, 11).kind), int(Kind::Blank));
        QCOMPARE(book->cell(8, 1).text, QString("X09"));
        QCOMPARE(int(book->cell(9, 1).kind), int(Kind::Blank));
    }

    // A good workbook written part by part opens; each broken variant of it, and each file that is no
    // workbook at all, is refused with a reason and nothing else happens.
    void goodPartsOpen() {
        QTemporaryDir dir;
        const QString path = dir.filePath("good.xlsx");
        QVERIFY(writeParts(path, GoodParts()));
        const auto book = open(path);
        QVERIFY(book);
        // A1 comes through shared string 0 and P1 is the number added by sheetWith.
        QCOMPARE(book->cell(1, 1).text, QString("A01"));
        QCOMPARE(book->cell(1, 16).text, QString("1"));
    }

    void brokenWorkbooksAreRefusedWithAReason_data() {
        // Each row carries only its index into BrokenCases and is named after the case.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(BrokenCases)); ++i)
            QTest::newRow(BrokenCases[i].name) << i;
    }
    void brokenWorkbooksAreRefusedWithAReason() {
        QFETCH(int, index);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.xlsx");
        // Making the file must succeed first, so a failed write fails the row instead of testing a
        // file that does not exist.
        QVERIFY(BrokenCases[index].make(path));
        QString reason;
        QVERIFY(!OpenWorkbook(path, &reason));
        QVERIFY(!reason.isEmpty());
    }

    void missingFileIsNamed() {
        QTemporaryDir dir;
        QString reason;
        QVERIFY(!OpenWorkbook(dir.filePath("missing.xls"), &reason));
        // A path that does not exist is refused with this fixed reason, compared exactly.
        QCOMPARE(reason, QString("文件不存在或无法打开"));
    }
};

QTEST_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
