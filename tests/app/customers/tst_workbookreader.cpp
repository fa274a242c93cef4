#include <xlsxwriter.h>
#include <zip.h>
#include <QTemporaryDir>
#include <QtTest>

#include "customers/batchimport/workbookreader.h"
#include "sheetfixture.h"

namespace {

using Kind = SheetCell::Kind;

std::unique_ptr<WorkbookReader> open(const QString& path) {
    QString reason;
    auto book = OpenWorkbook(path, &reason);
    if (!book)
        qWarning() << path << reason;
    return book;
}

}  // namespace

class TestWorkbookReader : public QObject {
    Q_OBJECT
private slots:
    void xlsxCellsReadAsTyped_data() {
        QTest::addColumn<bool>("inlineStrings");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void xlsxCellsReadAsTyped() {
        QFETCH(bool, inlineStrings);
        QTemporaryDir dir;
        const QString path = dir.filePath("book.xlsx");
        WriteXlsx(
            path,
            {{QString("客户"), 13800138000.0, 12.5, true, false, QVariant(), QString(" A01 "), -0.25, 1e-7},
             {},
             {QVariant(), QString("它's"), 7.0}},
            inlineStrings);
        const auto book = open(path);
        QVERIFY(book);
        const struct {
            int row, column;
            Kind kind;
            QString text;
        } expected[] = {{1, 1, Kind::Text, "客户"},        {1, 2, Kind::Number, "13800138000"},
                        {1, 3, Kind::Number, "12.5"},      {1, 4, Kind::Truth, "TRUE"},
                        {1, 5, Kind::Truth, "FALSE"},      {1, 6, Kind::Blank, ""},
                        {1, 7, Kind::Text, " A01 "},       {1, 8, Kind::Number, "-0.25"},
                        {1, 9, Kind::Number, "0.0000001"}, {2, 1, Kind::Blank, ""},
                        {3, 2, Kind::Text, "它's"},        {3, 3, Kind::Number, "7"},
                        {1, 16, Kind::Blank, ""},          {70000, 200, Kind::Blank, ""}};
        for (const auto& e : expected) {
            const SheetCell cell = book->cell(e.row, e.column);
            QCOMPARE(int(cell.kind), int(e.kind));
            QCOMPARE(cell.text, e.text);
        }
        QVERIFY(book->cell(1, 4).truth);
        QCOMPARE(book->cell(1, 2).number, 13800138000.0);
    }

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
        QTemporaryDir dir;
        const QString path = dir.filePath("other.xlsx");
        const QByteArray ns =
            "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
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

    void unreadableFilesGiveAReason_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("CustID,CustName\nA01,x\n");
        QTest::newRow("zip without workbook") << QByteArray();  // filled in the test
        QTest::newRow("truncated xlsx") << QByteArray();
        QTest::newRow("truncated xls") << QByteArray();
        QTest::newRow("xlsx with broken sheet") << QByteArray();
    }
    void unreadableFilesGiveAReason() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString tag = QTest::currentDataTag();
        const QString path = dir.filePath("bad.xlsx");
        const QString good = dir.filePath("good.xlsx");
        WriteXlsx(good, {HeaderRow(1.0), {QString("A01")}});
        QFile goodFile(good);
        QVERIFY(goodFile.open(QIODevice::ReadOnly));
        const QByteArray xlsx = goodFile.readAll();
        QFile xlsFile(XlsFixture());
        QVERIFY(xlsFile.open(QIODevice::ReadOnly));
        const QByteArray xls = xlsFile.readAll();
        if (tag == "zip without workbook") {
            zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
            static const char text[] = "hello";
            zip_file_add(zip, "readme.txt", zip_source_buffer(zip, text, 5, 0), 0);
            QCOMPARE(zip_close(zip), 0);
        } else if (tag == "truncated xlsx") {
            content = xlsx.left(xlsx.size() / 2);
        } else if (tag == "truncated xls") {
            content = xls.left(xls.size() / 3);
        } else if (tag == "xlsx with broken sheet") {
            zip_t* zip = zip_open(QFile::encodeName(good).constData(), 0, nullptr);
            static const char broken[] =
                "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>";
            zip_file_add(zip, "xl/worksheets/sheet1.xml",
                         zip_source_buffer(zip, broken, sizeof broken - 1, 0), ZIP_FL_OVERWRITE);
            QCOMPARE(zip_close(zip), 0);
            QVERIFY(QFile::copy(good, path));
        }
        if (!content.isEmpty() || tag == "empty") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QString reason;
        QVERIFY(!OpenWorkbook(path, &reason));
        QVERIFY2(!reason.isEmpty(), qPrintable(tag));

        QVERIFY(!OpenWorkbook(dir.filePath("missing.xls"), &reason));
        QCOMPARE(reason, QString("文件不存在或无法打开"));
    }
};

QTEST_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
