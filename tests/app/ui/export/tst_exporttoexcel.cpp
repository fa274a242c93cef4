#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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

QJsonObject readWorkbook(const QString& path) {
    QProcess python;
    python.start("python3", {"-c", ReadBack, path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QStringList texts(const QJsonValue& row) {
    QStringList list;
    for (const QJsonValue& cell : row.toArray())
        list << cell.toString();
    return list;
}

DataSet customers() {
    DataSet ds(QVector<Field>{Field("CustID", FieldKind::Text, 14), Field("UnPayAmt", FieldKind::Money),
                              Field("MoneySrc"), Field("IsVIP", FieldKind::YesNo),
                              Field("Count", FieldKind::Integer)});
    ds.field(0).displayLabel = QStringLiteral("客户编号");
    ds.field(1).displayLabel = QStringLiteral("未付款");
    SetMoneyDisplay(ds, "UnPayAmt");
    SetYesNoDisplay(ds, "IsVIP");
    HideFields(ds, {"MoneySrc"});
    ds.appendRow({QStringLiteral("00123 "), 12.5, QStringLiteral("1"), true, 7});
    ds.appendRow({QStringLiteral("C-长名字的客户编号"), -3, QStringLiteral("2"), false, 0});
    ds.appendRow({QStringLiteral("0042"), QVariant(), QStringLiteral("2"), false, 12});
    return ds;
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
        ds.sortBy(ds.fieldIndex("Count"), false);
        ScriptedMessagesGuard msgs;
        const QString path = ExportToExcel(ds, dir.filePath("导出"));
        QVERIFY(!path.isEmpty());
        QCOMPARE(opened_, QStringList{path});
        QCOMPARE(msgs->texts(), QStringList());

        const QJsonObject book = readWorkbook(path);
        const QJsonArray rows = book["rows"].toArray();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(texts(rows[0]), QStringList({"客户编号", "未付款", "IsVIP", "Count"}));
        QCOMPARE(texts(rows[1]), QStringList({"0042", "", "否", "12"}));
        QCOMPARE(texts(rows[2]), QStringList({"00123", "￥12.50", "是", "7"}));
        QCOMPARE(texts(rows[3]), QStringList({"C-长名字的客户编号", "￥-3.00", "否", "0"}));
        QCOMPARE(texts(book["formats"].toArray()[1]), QStringList({"@", "General", "General", "General"}));
        for (const QJsonValue& bold : book["headerBold"].toArray())
            QVERIFY(bold.toBool());
        const QJsonArray widths = book["widths"].toArray();
        QVERIFY(widths[0].toDouble() > widths[3].toDouble());
    }

    void emptyGridExportsNothing() {
        QTemporaryDir dir;
        DataSet ds(QVector<Field>{Field("CustID")});
        QCOMPARE(ExportToExcel(ds, dir.filePath("x")), QString());
        QVERIFY(!QFileInfo::exists(dir.filePath("x")));
        QVERIFY(opened_.isEmpty());
    }

    void twoExportsGiveTwoWorkbooksAndUnopenableOneIsNamed() {
        QTemporaryDir dir;
        const DataSet ds = customers();
        const QString first = ExportToExcel(ds, dir.path());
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
    QStringList opened_;
    DocumentOpener previous_;
};

QTEST_MAIN(TestExportToExcel)
#include "tst_exporttoexcel.moc"
