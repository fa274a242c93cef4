/*
 * Tests sales slip printing at four levels: the page setup from SetUpSlipPrinter, the PDF that
 * PrintSalesSlip writes for a slip built in code, the row copying of CopySlipOrders, and the order
 * form's print-selected action, which previews and saves a PDF. Each PDF is checked by running the
 * poppler tools pdfinfo and pdftotext on the file and matching their output with regular
 * expressions. The form tests use OrderTabFixture's database. They reach the modal preview through
 * a zero-delay single-shot timer, which fires once the dialog's own event loop is running.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "appstate.h"
#include "clock.h"
#include "ordertabfixture.h"
#include "sales/salesslip.h"
#include "scriptedmessages.h"
#include "ui/grid/gridinifields.h"

namespace {

// The output of a poppler tool run on a PDF file.
QString poppler(const QString& tool, const QStringList& arguments) {
    // findExecutable searches PATH. An empty result stops the whole test run with qFatal rather
    // than failing one test.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        qFatal("%s is missing: scripts/setup installs poppler-utils", qPrintable(tool));
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds. The exit status is not looked at: whatever reached standard output
    // is returned, and the callers' patterns decide.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF file. The CJK font shares some glyphs with Kangxi radicals, which text extraction
// reports instead (⽔ for 水); those of the slip's texts are folded back. Extraction also drops digits
// that follow a Latin letter in one run ("C01" reads "C"), though they print: the tests use card
// numbers of digits.
QString pdfText(const QString& file) {
    // -layout keeps each printed row on one text line, with its cells separated by runs of spaces,
    // which the \s+ patterns below rely on. "-" sends the text to standard output.
    QString text = poppler("pdftotext", {"-layout", file, "-"});
    const QString radicals = QStringLiteral("⽔⼾⻔⽇⾦⽉⼝");
    const QString characters = QStringLiteral("水户门日金月口");
    // The two strings pair up by index, so they must keep the same length and order.
    for (int i = 0; i < radicals.size(); ++i)
        text.replace(radicals[i], characters[i]);
    return text;
}

SalesSlip slipWithLines(int count) {
    SalesSlip slip;
    slip.shopName = "清泉送水站";
    slip.shopAddr = "建设路18号";
    slip.shopTels = "0571-88886666";
    slip.custId = "1001";
    slip.custName = "张三";
    slip.custAddr = "北京路1号";
    slip.custTel = "13800138000";
    slip.operatorName = "admin";
    slip.printDate = QDate(2026, 12, 12);
    for (int i = 1; i <= count; ++i) {
        SalesSlip::Line line;
        line.orderId = QString::number(100 + i);
        // The day is padded to two digits with '0', so 1 gives "01".
        line.orderDate = QString("2026-12-%1 09:30:00").arg(i, 2, 10, QLatin1Char('0'));
        line.productName = "纯净水";
        line.onePrice = Money::fromUnits(125000);
        line.quantity = i;
        line.totalPrice = Money::fromUnits(125000 * i);
        line.memo = i == 1 ? "送到门口" : "";
        slip.lines << line;
    }
    return slip;
}

}  // namespace

class TestSalesSlip : public QObject {
    Q_OBJECT
private slots:
    // 215.9 × 88.9 mm is 8.5 × 3.5 inches, and the margins of 6.35 mm are a quarter inch.
    void pageIsTheSlipsSizeWithItsMargins() {
        QPrinter printer;
        SetUpSlipPrinter(printer);
        const QPageLayout layout = printer.pageLayout();
        const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
        // QCOMPARE on doubles compares fuzzily, so the millimetre conversion need not be exact.
        QCOMPARE(size.width(), 215.9);
        QCOMPARE(size.height(), 88.9);
        QCOMPARE(layout.orientation(), QPageLayout::Portrait);
        QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(6.35, 6.35, 6.35, 6.35));
    }

    void printedPdfHoldsEveryTextRowAndTotal() {
        QTemporaryDir dir;
        const QString file = dir.filePath("slip.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        SetUpSlipPrinter(printer);
        // Twelve orders do not fit on one slip: the table goes on on a second page, the totals close it.
        QVERIFY(PrintSalesSlip(printer, slipWithLines(12)));

        const QString info = poppler("pdfinfo", {file});
        // 612 × 252 pt is 8.5 × 3.5 inches at 72 pt per inch, so the page size set up above
        // survives into the PDF.
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+612 x 252 pts")), qPrintable(info));
        // The \n after 2 keeps a count such as 20 from matching.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));

        const QString text = pdfText(file);
        // pdftotext ends each page with a form feed, so section 0 is the first page.
        const QString first = text.section('\f', 0, 0);
        for (const char* expected :
             {"清泉送水站销售单", "送水地址：建设路18号", "送水电话：0571-88886666", "卡号：1001",
              "客户名称：张三", "客户地址：北京路1号", "客户电话：13800138000", "订单编号", "订单日期",
              "品名", "单价", "数量", "金额", "备注", "2026-12-01 09:30:00", "送到门口"})
            QVERIFY2(first.contains(expected), qPrintable(expected + QString("\n") + first));
        // Each row is searched in the whole text, because it may land on either page. The amount
        // is 12.5·i with two decimals, so i = 12 expects 150.00.
        for (int i = 1; i <= 12; ++i)
            QVERIFY2(text.contains(QRegularExpression(
                         QString("%1\\s+2026-12-%2 09:30:00\\s+纯净水\\s+12.50\\s+%3\\s+%4")
                             .arg(100 + i)
                             .arg(i, 2, 10, QLatin1Char('0'))
                             .arg(i)
                             .arg(QString::number(12.5 * i, 'f', 2)))),
                     qPrintable(QString::number(i) + "\n" + text));
        // 1 + ... + 12 buckets at 12.5.
        QVERIFY2(text.contains(QRegularExpression(
                     "操作员：admin\\s+送水员：\\s+合计\\s+78\\s+975\\s+打印日期：2026-12-12")),
                 qPrintable(text));
        // The totals row must appear only on the last page.
        QVERIFY(!first.contains("合计"));
    }

    // Rows 2, 0, 2, 0 and 7 copy out as OrderIDs 1 then 3. Repeats are dropped, the copy follows
    // row order rather than the order given, and index 7 adds no row.
    void sameOrderSelectedTwiceIsCopiedOnce() {
        OrderTabFixture f;
        DataSet orders;
        f.db.dm().OpenQuery(orders, "Select * from Orders order by OrderID");
        DataSet print;
        BuildPacketFields(print, GridIni::PacketFile, "订单信息");
        // The blank row appended here is gone after the copy, since the count is exactly 2.
        print.appendRow();
        QVERIFY(CopySlipOrders(orders, {2, 0, 2, 0, 7}, print));
        QCOMPARE(print.recordCount(), 2);
        QCOMPARE(print.text(0, "OrderID"), QString("1"));
        QCOMPARE(print.text(1, "OrderID"), QString("3"));
        QCOMPARE(print.text(1, "Memo"), QString("进货"));
        // An empty selection returns false and still leaves the target empty.
        QVERIFY(!CopySlipOrders(orders, {}, print));
        QVERIFY(print.isEmpty());
    }

    // The C01 refresh fills the grid, selectAll picks every row, and PiSelected opens the preview.
    // The timer then saves the PDF to the path queued as the file answer and rejects the dialog.
    void selectedOrdersArePreviewedAndSavedAsPdf() {
        OrderTabFixture f;
        ScriptedMessagesGuard msgs;
        TOrderForm& t = *f.form;
        QTemporaryDir dir;
        const QString file = dir.filePath("selected.pdf");
        msgs->fileAnswers.push_back(file);
        const MessageText custId("C01");
        sendMessage(&t, WM_REFRESHORDERS, 0, custId.param());
        // The customer lines come from the quick entry, trimmed.
        t.EdtCustCode->setText(" 8001 ");
        t.EdtCustTel->setText("13800138000 ");
        t.DBGridEh1->selectAll();

        QString previewTitle;
        QTimer::singleShot(0, this, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            // With no preview open, previewTitle stays empty and the comparison below fails.
            if (!preview)
                return;
            previewTitle = preview->windowTitle();
            preview->findChild<QAction*>("SavePdf")->trigger();
            preview->reject();
        });
        t.PiSelected->trigger();
        QCOMPARE(previewTitle, QString("销售单"));
        // Selecting all of C01's rows gives two slip rows.
        QCOMPARE(t.PrintDataSet.recordCount(), 2);
        const QString text = pdfText(file);
        for (const char* expected :
             {"卡号：8001 ", "客户名称：张三", "客户电话：13800138000\n", "操作员：admin",
              "打印日期：2026-12-12", "2026-12-10 16:20:00", "2026-12-01 08:00:00"})
            QVERIFY2(text.contains(expected), qPrintable(expected + QString("\n") + text));
        // The totals row for C01's two orders shows quantity 12 and amount 45.
        QVERIFY2(text.contains(QRegularExpression("合计\\s+12\\s+45")), qPrintable(text));
    }

    // PiSelected is triggered twice: first before any orders are loaded, then with orders loaded
    // but no selection. Neither attempt may open a modal widget. qWait(0) lets the pending timer
    // run, and it finds no modal widget.
    void noSelectionPrintsNothing() {
        OrderTabFixture f;
        TOrderForm& t = *f.form;
        bool previewed = false;
        QTimer::singleShot(0, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                previewed = true;
                modal->close();
            }
        });
        t.PiSelected->trigger();
        const MessageText custId("C01");
        sendMessage(&t, WM_REFRESHORDERS, 0, custId.param());
        t.DBGridEh1->clearSelection();
        t.PiSelected->trigger();
        QTest::qWait(0);
        QVERIFY(!previewed);
        QVERIFY(t.PrintDataSet.isEmpty());
    }
};

QTEST_MAIN(TestSalesSlip)
#include "tst_salesslip.moc"
