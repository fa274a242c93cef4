/*
 * Prints data sets through PrintDataSet into a PDF and reads the PDF back as text with the
 * external pdftotext tool, so the tests check what actually reached the page. printedText builds a
 * high-resolution PDF printer in a temporary directory, prints the model with a title and header
 * lines, and returns the extracted text. pdfText returns an empty string when the tool fails or
 * runs past 30 seconds, and each test then fails on its checks. The three tests cover a multi-page
 * listing with a hidden field and a money field, a table wider than the page, and an empty data
 * set.
 */
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "data/dataset.h"
#include "printprj.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridmodel.h"

namespace {

// The text of a PDF as pdftotext reads it, pages separated by form feeds. CJK fonts map some ideographs
// to their Kangxi radical look-alikes; compatibility normalisation maps them back.
QString pdfText(const QString& path) {
    QProcess process;
    // -layout keeps each printed row on one text line, and the final "-" sends the text to
    // standard output instead of a file.
    process.start("pdftotext", {"-layout", path, "-"});
    // A missing tool, a timeout or a non-zero exit all give an empty result, so callers see
    // nothing rather than partial text.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The rows printed to a PDF file, read back.
QString printedText(const QAbstractItemModel& model, const QString& title, const QStringList& lines) {
    // The directory and the PDF in it are removed when dir goes out of scope, which happens only
    // after pdfText has read the file.
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintDataSet(printer, title, lines, model);
    return pdfText(path);
}

}  // namespace

class TestPrintPrj : public QObject {
    Q_OBJECT
private slots:
    void printsTitleHeadingsAndEveryRowOverSeveralPages() {
        DataSet rows(
            {Field("CustID"), Field("CustName"), Field("UnPayAmt", FieldKind::Money), Field("Memo")});
        rows.field(0).displayLabel = "客户编号";
        rows.field(1).displayLabel = "客户名称";
        rows.field(2).displayLabel = "未付款";
        rows.field(3).displayLabel = "备注";
        // 150 rows with four-digit ids (K0001 to K0150) spill over more than one page, and since
        // each id is unique, a row lost or printed twice shows in its count.
        for (int i = 1; i <= 150; ++i)
            rows.appendRow({QString("K%1").arg(i, 4, 10, QChar('0')), QString("客户%1").arg(i),
                            QVariant::fromValue(Money::fromDouble(i + 0.5)), QString("内部%1").arg(i)});
        // Memo is hidden, so neither its heading nor any of its values may appear in the printout.
        HideFields(rows, {"Memo"});
        // The checks below expect the money column as the currency sign followed by the amount
        // with two decimals: row 7 holds 7.5 and must read 7.50 after the sign.
        SetMoneyDisplay(rows, "UnPayAmt");
        GridModel model(&rows);

        const QString text = printedText(model, "客户查询", {"第一行说明"});
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after
        // the last one.
        const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
        QVERIFY(pages.size() > 1);
        // The title and header line are checked on the first page only, while the column headings
        // must repeat on every page.
        QVERIFY(pages[0].contains("客户查询"));
        QVERIFY(pages[0].contains("第一行说明"));
        for (const QString& page : pages)
            QVERIFY(page.contains("客户编号") && page.contains("客户名称") && page.contains("未付款"));
        for (int i = 1; i <= 150; ++i) {
            const QString id = QString("K%1").arg(i, 4, 10, QChar('0'));
            // Exactly once across all pages: no row is dropped at a page break or repeated on the
            // next page.
            QVERIFY2(text.count(id) == 1, qPrintable(id));
            // The expected amount is normalised the same way as the read text, so the full-width
            // currency sign compares in the same form.
            QVERIFY2(text.contains(QString("￥%1.50").arg(i).normalized(QString::NormalizationForm_KC)),
                     qPrintable(id));
        }
        QVERIFY(!text.contains("内部"));
        QVERIFY(!text.contains("备注"));
    }

    // A table wider than the page is drawn smaller; no text is cut short.
    void aWideTableKeepsEveryTextWhole() {
        QVector<Field> fields;
        // 14 columns of 23 or 24 characters each, such as R0C0- followed by 18 x, are far wider
        // than the page at normal size.
        for (int column = 0; column < 14; ++column)
            fields << Field(QString("F%1").arg(column));
        DataSet rows(fields);
        for (int row = 0; row < 3; ++row) {
            DataSet::Row values;
            for (int column = 0; column < 14; ++column)
                values << QString("R%1C%2-%3").arg(row).arg(column).arg(QString(18, QChar('x')));
            rows.appendRow(values);
        }
        GridModel model(&rows);
        // Spaces that the layout extraction puts into the text are removed before searching, so
        // only a cut or missing character fails a check; the header lines are a single empty one.
        const QString text = printedText(model, "宽表", {QString()}).remove(' ');
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 14; ++column) {
                const QString whole = QString("R%1C%2-%3").arg(row).arg(column).arg(QString(18, QChar('x')));
                QVERIFY2(text.contains(whole), qPrintable(whole));
            }
    }

    void anEmptyDataSetPrintsItsHeadingsOnOnePage() {
        DataSet rows({Field("CustID")});
        rows.field(0).displayLabel = "客户编号";
        GridModel model(&rows);
        // With no rows and a single empty header line, the headings alone must fit on one page.
        const QStringList pages = printedText(model, "客户查询", {QString()}).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains("客户编号"));
    }
};

QTEST_MAIN(TestPrintPrj)
#include "tst_printprj.moc"
