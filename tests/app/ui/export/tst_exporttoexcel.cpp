/*
 * Tests ExportToExcel on a sample grid. Each workbook is read back twice: by the program's own
 * WorkbookReader, for each cell's kind and text, and by a Python script parsing the package XML,
 * for number formats, the bold header and column widths. init swaps the document opener for one
 * that records paths and reports success, so no spreadsheet program starts; cleanup restores the
 * previous opener. The cases cover column order, hidden fields, display texts, an empty grid and
 * two exports into one folder.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "customers/batchimport/workbookreader.h"
#include "scriptedmessages.h"
#include "ui/export/exporttoexcel.h"
#include "ui/grid/displayconventions.h"

namespace {

// Reads a workbook back with Python's zipfile: every cell's text and number format, row by row,
// whether row 1 is bold, and the fitted column widths.
const char* ReadBack = R"PY(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
strings = [''.join(t.text or '' for t in si.iter('{%s}t' % ns['m']))
           for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns)]
styles = ET.fromstring(z.read('xl/styles.xml'))
xfs = styles.find('m:cellXfs', ns).findall('m:xf', ns)
fonts = styles.find('m:fonts', ns).findall('m:font', ns)
codes = {n.get('numFmtId'): n.get('formatCode') for n in styles.iter('{%s}numFmt' % ns['m'])}
codes['49'] = '@'
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
rows, formats, bold = [], [], []
for r in sheet.find('m:sheetData', ns).findall('m:row', ns):
    texts, fmts = [], []
    for c in r.findall('m:c', ns):
        v = c.find('m:v', ns)
        texts.append(strings[int(v.text)] if c.get('t') == 's' else (v.text if v is not None else ''))
        xf = xfs[int(c.get('s', '0'))]
        fmts.append(codes.get(xf.get('numFmtId'), 'General'))
        bold.append(fonts[int(xf.get('fontId'))].find('m:b', ns) is not None)
    rows.append(texts); formats.append(fmts)
widths = [float(c.get('width')) for c in sheet.find('m:cols', ns).findall('m:col', ns)]
print(json.dumps({'rows': rows, 'formats': formats, 'headerBold': bold[:len(rows[0])], 'widths': widths}))
)PY";

// On a failed or timed-out script it logs the script's errors and returns whatever parsed, usually
// an empty object that makes the comparisons fail.
QJsonObject readWorkbook(const QString& path) {
    QProcess python;
    python.start("python3", {"-c", ReadBack, path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Converts one JSON row array into its cell strings.
QStringList texts(const QJsonValue& row) {
    QStringList list;
    for (const QJsonValue& cell : row.toArray())
        list << cell.toString();
    return list;
}

// Nine fields with MoneySrc hidden leave eight visible columns, so the header row's ninth cell
// reads blank.
DataSet customers() {
    DataSet ds(QVector<Field>{Field("CustID", FieldKind::Text, 14), Field("UnPayAmt", FieldKind::Money),
                              Field("MoneySrc"), Field("IsVIP", FieldKind::YesNo),
                              Field("Count", FieldKind::Integer), Field("Quantity", FieldKind::Number),
                              Field("Region", FieldKind::Integer), Field("OrderDate", FieldKind::Date),
                              Field("Serial", FieldKind::Integer)});
    ds.field(0).displayLabel = QStringLiteral("客户编号");
    ds.field(1).displayLabel = QStringLiteral("未付款");
    SetMoneyDisplay(ds, "UnPayAmt");
    SetYesNoDisplay(ds, "IsVIP");
    HideFields(ds, {"MoneySrc"});
    // A code shown by its name.
    ds.findField("Region")->displayText = [](const QVariant& code) {
        return code.toInt() == 1 ? QStringLiteral("城东") : QString();
    };
    // The trailing space in the first id comes back trimmed, and the seventeen-digit serial is
    // beyond what a double holds exactly.
    ds.appendRow({QStringLiteral("00123 "), 12.5, QStringLiteral("1"), true, 7, 2.5, 1,
                  QStringLiteral("2026-12-01 08:00:00"), 12});
    ds.appendRow({QStringLiteral("C-长名字的客户编号"), -3, QStringLiteral("2"), false, 0, -0.25, 2,
                  QVariant(), Q_INT64_C(12345678901234567)});
    ds.appendRow({QStringLiteral("0042"), QVariant(), QStringLiteral("2"), false, 12, 100, QVariant(),
                  QVariant(), QVariant()});
    return ds;
}

// Each cell of a sheet row as the import's own reader reads it back: its kind, then its text.
QStringList readBack(const WorkbookReader& book, int row, int columns) {
    QStringList cells;
    for (int column = 1; column <= columns; ++column) {
        const SheetCell cell = book.cell(row, column);
        // Any kind other than text, number or truth is reported as blank.
        const char* kind = cell.kind == SheetCell::Kind::Text     ? "text "
                           : cell.kind == SheetCell::Kind::Number ? "number "
                           : cell.kind == SheetCell::Kind::Truth  ? "truth "
                                                                  : "blank ";
        cells << QLatin1String(kind) + cell.text;
    }
    return cells;
}

}  // namespace

class TestExportToExcel : public QObject {
    Q_OBJECT
private slots:
    void init() {
        opened_.clear();
        previous_ = SetDocumentOpener([this](const QUrl& url) {
            opened_ << url.toLocalFile();
            return true;
        });
    }
    void cleanup() { SetDocumentOpener(previous_); }

    void workbookHoldsVisibleColumnsInGridOrder() {
        QTemporaryDir dir;
        DataSet ds = customers();
        // Descending by Count puts the rows in the order 12, 7, 0, so the 0042, 00123 and long-id
        // rows fill sheet rows 2, 3 and 4.
        ds.sortBy(ds.fieldIndex("Count"), false);
        ScriptedMessagesGuard msgs;
        const QString path = ExportToExcel(ds, dir.filePath("导出"));
        QVERIFY(!path.isEmpty());
        QCOMPARE(opened_, QStringList{path});
        QCOMPARE(msgs->texts(), QStringList());

        // Text fields stay text, leading zeros and all; numbers and money arrive as numbers; names for
        // codes, 是/否 and dates as their texts; a number the sheet could not hold exactly stays text.
        QString reason;
        const auto read = OpenWorkbook(path, &reason);
        QVERIFY2(read, qPrintable(reason));
        // Header cells use displayLabel where it is set and the field name otherwise.
        QCOMPARE(readBack(*read, 1, 9),
                 QStringList({"text 客户编号", "text 未付款", "text IsVIP", "text Count", "text Quantity",
                              "text Region", "text OrderDate", "text Serial", "blank "}));
        QCOMPARE(readBack(*read, 2, 8), QStringList({"text 0042", "blank ", "text 否", "number 12",
                                                     "number 100", "blank ", "blank ", "blank "}));
        QCOMPARE(readBack(*read, 3, 8),
                 QStringList({"text 00123", "number 12.5", "text 是", "number 7", "number 2.5", "text 城东",
                              "text 2026-12-01 08:00:00", "number 12"}));
        QCOMPARE(readBack(*read, 4, 8),
                 QStringList({"text C-长名字的客户编号", "number -3", "text 否", "number 0", "number -0.25",
                              "blank ", "blank ", "text 12345678901234567"}));

        const QJsonObject book = readWorkbook(path);
        const QJsonArray formats = book["formats"].toArray();
        // The money format the sheet must carry, with the currency sign before positive and
        // negative values.
        const QString money = QStringLiteral("\"￥\"0.00;\"￥\"-0.00");
        // JSON row index 2 is sheet row 3, the 00123 row: the text field carries the text format
        // "@" and the money column the money format.
        QCOMPARE(texts(formats[2]),
                 QStringList({"@", money, "General", "General", "General", "General", "General", "General"}));
        QCOMPARE(texts(formats[3])[1], money);
        for (const QJsonValue& bold : book["headerBold"].toArray())
            QVERIFY(bold.toBool());
        const QJsonArray widths = book["widths"].toArray();
        // The fitted width of the long-id column exceeds that of the Count column.
        QVERIFY(widths[0].toDouble() > widths[3].toDouble());
    }

    void emptyGridExportsNothing() {
        QTemporaryDir dir;
        DataSet ds(QVector<Field>{Field("CustID")});
        // A grid without rows gives an empty path, writes no file and opens nothing.
        QCOMPARE(ExportToExcel(ds, dir.filePath("x")), QString());
        QVERIFY(!QFileInfo::exists(dir.filePath("x")));
        QVERIFY(opened_.isEmpty());
    }

    void twoExportsGiveTwoWorkbooksAndUnopenableOneIsNamed() {
        QTemporaryDir dir;
        const DataSet ds = customers();
        // Both exports get the folder itself as target, so the second must pick a new name rather
        // than overwrite the first.
        const QString first = ExportToExcel(ds, dir.path());
        // An opener that fails makes the export show an error naming the file in native
        // separators, while still returning its path.
        SetDocumentOpener([](const QUrl&) { return false; });
        ScriptedMessagesGuard msgs;
        const QString second = ExportToExcel(ds, dir.path());
        QVERIFY(QFileInfo::exists(first));
        QVERIFY(QFileInfo::exists(second));
        QVERIFY(first != second);
        QCOMPARE(msgs->texts(), QStringList{"无法打开Microsoft Excel.\n" + QDir::toNativeSeparators(second)});
        QCOMPARE(msgs->shown.front().kind, QString("error"));
    }

private:
    // Local paths handed to the recording opener, in call order.
    QStringList opened_;
    // The opener in force before init, put back in cleanup.
    DocumentOpener previous_;
};

QTEST_MAIN(TestExportToExcel)
#include "tst_exporttoexcel.moc"
