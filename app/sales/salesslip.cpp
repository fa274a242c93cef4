/*
 * Builds, paginates and prints a sales slip on a fixed short page, and offers it in a print
 * preview with a PDF save button. Rows picked from an order grid are first deduplicated by order
 * number into a print data set. SlipOfOrders turns that set into a SalesSlip together with shop,
 * operator and date. PrintSalesSlip draws it in millimetres through SlipPainter, repeating the
 * heading on each page, filling table rows up to the closing line, and writing the totals once at
 * the end. The preview and the PDF save both use SetUpSlipPrinter and PrintSalesSlip, so their
 * output matches.
 */
#include "sales/salesslip.h"

#include <QAction>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSet>
#include <QToolBar>
#include <algorithm>

#include "appstate.h"
#include "clock.h"
#include "config/korvanesettings.h"
#include "data/dataset.h"
#include "data/sqltext.h"
#include "ui/messageservice.h"
#include "ui/programprinter.h"

namespace {

constexpr double PageWidthMm = 215.9;
constexpr double PageHeightMm = 88.9;
constexpr double MarginMm = 6.35;
// The content area is 203.2 mm by 76.2 mm once the 6.35 mm margins are taken off.
constexpr double ContentWidthMm = PageWidthMm - 2 * MarginMm;
constexpr double ContentHeightMm = PageHeightMm - 2 * MarginMm;
constexpr double TitleHeightMm = 9;
constexpr double LineHeightMm = 5.5;
constexpr double RowHeightMm = 5;

struct SlipColumn {
    const char* title;
    double widthMm;
    Qt::Alignment alignment;
};
// The remark takes what the others leave.
const SlipColumn Columns[] = {
    {"订单编号", 18, Qt::AlignRight}, {"订单日期", 40, Qt::AlignLeft}, {"品名", 34, Qt::AlignLeft},
    {"单价", 22, Qt::AlignRight},     {"数量", 16, Qt::AlignRight},    {"金额", 24, Qt::AlignRight},
    {"备注", 0, Qt::AlignLeft},
};
// The fixed widths add up to 154 mm, so the remark column gets 203.2 - 154 = 49.2 mm.
constexpr int ColumnCount = int(std::size(Columns));

// A sans-serif face with the Chinese glyphs, standing in for Arial, which has none.
QFont slipFont(double points, bool bold = false) {
    QFont font;
    // If the first family lacks a glyph, the list lets text fall back to the next one.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Arial")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The order of the cells must match Columns. Money is shown with two decimals and the quantity
// with no trailing zeros.
QStringList cellsOf(const SalesSlip::Line& line) {
    return {line.orderId,
            line.orderDate,
            line.productName,
            line.onePrice.toFixed2(),
            ShortestDecimal(line.quantity),
            line.totalPrice.toFixed2(),
            line.memo};
}

// Draws in millimetres from the top left of the printable area.
class SlipPainter {
public:
    // Millimetres are scaled by the printer's resolution divided by 25.4; at 600 dpi, for example,
    // 1 mm is about 23.6 dots.
    explicit SlipPainter(QPrinter& printer) : painter_(&printer), dotsPerMm_(printer.resolution() / 25.4) {}

    bool isActive() const { return painter_.isActive(); }
    QPainter& painter() { return painter_; }
    QRectF rect(double x, double y, double width, double height) const {
        return {x * dotsPerMm_, y * dotsPerMm_, width * dotsPerMm_, height * dotsPerMm_};
    }
    void text(const QRectF& mm, const QString& text, Qt::Alignment alignment, const QFont& font) {
        painter_.setFont(font);
        const QRectF area = rect(mm.x(), mm.y(), mm.width(), mm.height());
        // The text is inset 1 mm on each side so it does not touch the cell lines. Text that is
        // too long is cut with an ellipsis instead of spilling into the next column.
        const QRectF inner = area.adjusted(dotsPerMm_, 0, -dotsPerMm_, 0);
        const QString shown =
            QFontMetricsF(font, painter_.device()).elidedText(text, Qt::ElideRight, inner.width());
        painter_.drawText(inner, int(alignment | Qt::AlignVCenter), shown);
    }
    void line(double x1, double y1, double x2, double y2) {
        painter_.drawLine(QPointF(x1 * dotsPerMm_, y1 * dotsPerMm_),
                          QPointF(x2 * dotsPerMm_, y2 * dotsPerMm_));
    }

private:
    QPainter painter_;
    double dotsPerMm_;
};

double columnWidth(int column) {
    if (Columns[column].widthMm > 0)
        return Columns[column].widthMm;
    double used = 0;
    // The zero width of the remark column adds nothing, so used holds just the fixed columns.
    for (const SlipColumn& c : Columns)
        used += c.widthMm;
    return ContentWidthMm - used;
}

void drawRow(SlipPainter& p, double y, const QStringList& cells, const QFont& font, bool heading) {
    double x = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        const double width = columnWidth(column);
        p.text(QRectF(x, y, width, RowHeightMm), cells.value(column),
               heading ? Qt::AlignHCenter : Columns[column].alignment, font);
        // Each cell draws only its left edge. The right border and bottom line follow after the
        // loop, and the top line comes from the row above or from the line drawn before the
        // heading row.
        p.line(x, y, x, y + RowHeightMm);
        x += width;
    }
    p.line(ContentWidthMm, y, ContentWidthMm, y + RowHeightMm);
    p.line(0, y + RowHeightMm, ContentWidthMm, y + RowHeightMm);
}

// Title, shop and customer; returns where the table starts.
double drawHeading(SlipPainter& p, const SalesSlip& slip) {
    const QFont font = slipFont(10);
    p.text(QRectF(0, 0, ContentWidthMm, TitleHeightMm), slip.shopName + QStringLiteral("销售单"),
           Qt::AlignHCenter, slipFont(18, true));
    double y = TitleHeightMm;
    p.text(QRectF(0, y, 110, LineHeightMm), QStringLiteral("送水地址：") + slip.shopAddr, Qt::AlignLeft,
           font);
    p.text(QRectF(110, y, ContentWidthMm - 110, LineHeightMm), QStringLiteral("送水电话：") + slip.shopTels,
           Qt::AlignLeft, font);
    y += LineHeightMm;
    p.text(QRectF(0, y, 40, LineHeightMm), QStringLiteral("卡号：") + slip.custId, Qt::AlignLeft, font);
    p.text(QRectF(40, y, 50, LineHeightMm), QStringLiteral("客户名称：") + slip.custName, Qt::AlignLeft,
           font);
    p.text(QRectF(90, y, 68, LineHeightMm), QStringLiteral("客户地址：") + slip.custAddr, Qt::AlignLeft,
           font);
    p.text(QRectF(158, y, ContentWidthMm - 158, LineHeightMm), QStringLiteral("客户电话：") + slip.custTel,
           Qt::AlignLeft, font);
    return y + LineHeightMm + 1;
}

void drawClosingLine(SlipPainter& p, const SalesSlip& slip, double y) {
    const QFont font = slipFont(10);
    p.text(QRectF(0, y, 45, LineHeightMm), QStringLiteral("操作员：") + slip.operatorName, Qt::AlignLeft,
           font);
    // The x positions 92, 114, 130 and 154 are column edges, so the totals sit under the quantity
    // and amount columns.
    p.text(QRectF(45, y, 47, LineHeightMm), QStringLiteral("送水员："), Qt::AlignLeft, font);
    p.text(QRectF(92, y, 22, LineHeightMm), QStringLiteral("合计"), Qt::AlignLeft, font);
    p.text(QRectF(114, y, 16, LineHeightMm), ShortestDecimal(slip.quantityTotal()), Qt::AlignRight, font);
    p.text(QRectF(130, y, 24, LineHeightMm), slip.moneyTotal().toString(), Qt::AlignRight, font);
    p.text(QRectF(154, y, ContentWidthMm - 154, LineHeightMm),
           QStringLiteral("打印日期：") + slip.printDate.toString(QStringLiteral("yyyy-MM-dd")),
           Qt::AlignLeft, font);
}

}  // namespace

double SalesSlip::quantityTotal() const {
    double total = 0;
    for (const Line& line : lines)
        total += line.quantity;
    return total;
}

Money SalesSlip::moneyTotal() const {
    Money total;
    for (const Line& line : lines)
        total += line.totalPrice;
    return total;
}

// Rows are sorted, so among rows sharing an OrderID the lowest one is kept. Indices outside the
// data set are skipped, and any earlier print rows are cleared. The result is false when nothing
// was copied.
bool CopySlipOrders(const DataSet& orders, QVector<int> rows, DataSet& print) {
    std::sort(rows.begin(), rows.end());
    QVector<int> unique;
    QSet<QString> seen;
    for (int row : rows) {
        if (row < 0 || row >= orders.recordCount())
            continue;
        const QString orderId = orders.text(row, QStringLiteral("OrderID"));
        if (!seen.contains(orderId)) {
            seen.insert(orderId);
            unique.append(row);
        }
    }
    print.clearRows();
    print.copyRows(orders, unique);
    return !print.isEmpty();
}

SalesSlip SlipOfOrders(const DataSet& print) {
    SalesSlip slip;
    const SysInfoSettings shop = ReadSysInfo();
    slip.shopName = shop.SelfName;
    slip.shopAddr = shop.SelfAddr;
    slip.shopTels = shop.SelfTels;
    // The operator name is trimmed, and the print date is the current day from the app clock, not
    // an order date.
    slip.operatorName = App().CurUserName.trimmed();
    slip.printDate = Today();
    for (int row = 0; row < print.recordCount(); ++row) {
        SalesSlip::Line line;
        line.orderId = print.text(row, QStringLiteral("OrderID"));
        line.orderDate = print.text(row, QStringLiteral("OrderDate"));
        line.productName = print.text(row, QStringLiteral("ProductName"));
        line.onePrice = print.money(row, QStringLiteral("OnePrice"));
        line.quantity = print.number(row, QStringLiteral("Quantity"));
        line.totalPrice = print.money(row, QStringLiteral("TotalPrice"));
        line.memo = print.text(row, QStringLiteral("Memo"));
        slip.lines.append(line);
    }
    return slip;
}

void SetUpSlipPrinter(QPrinter& printer) {
    // An exact custom page size keeps the printer from swapping in a nearby standard size. The
    // margins here define the printable area that SlipPainter measures from.
    printer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(PageWidthMm, PageHeightMm), QPageSize::Millimeter, QStringLiteral("销售单"),
                  QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
    printer.setDocName(QStringLiteral("销售单"));
}

bool PrintSalesSlip(QPrinter& printer, const SalesSlip& slip) {
    SlipPainter p(printer);
    if (!p.isActive())
        return false;
    const QFont font = slipFont(10);
    QStringList headings;
    for (const SlipColumn& column : Columns)
        headings << QString::fromUtf8(column.title);
    // With the closing line at 76.2 - 5.5 = 70.7 mm, the heading row spans 21 to 26 mm. A row fits
    // only while its bottom stays at or above 70.7 mm, so rows start at 26, 31 and so on up to 61,
    // giving eight rows per page.
    const double closingY = ContentHeightMm - LineHeightMm;
    int next = 0;
    // The do-while prints at least one page, with heading and empty table, even when there are no
    // lines. Each later page starts with newPage and repeats the heading.
    do {
        if (next > 0)
            printer.newPage();
        double y = drawHeading(p, slip);
        p.line(0, y, ContentWidthMm, y);
        drawRow(p, y, headings, font, true);
        y += RowHeightMm;
        for (; next < slip.lines.size() && y + RowHeightMm <= closingY; ++next, y += RowHeightMm)
            drawRow(p, y, cellsOf(slip.lines.at(next)), font, false);
    } while (next < slip.lines.size());
    // The totals are drawn once, on the last page only, and they cover every line.
    drawClosingLine(p, slip, closingY);
    return true;
}

void ShowSalesSlipPreview(QWidget* parent, const SalesSlip& slip) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(ProgramPrinter().printerName());
    SetUpSlipPrinter(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("SlipPreview"));
    preview.setWindowTitle(QStringLiteral("销售单"));
    // The slip is captured by reference. This holds because exec is modal and returns before this
    // function, and with it the slip, goes away. The preview redraws through PrintSalesSlip
    // whenever it asks for pages.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&slip](QPrinter* target) { PrintSalesSlip(*target, slip); });
    // Saving as PDF without going through the printer dialog.
    if (auto* toolBar = preview.findChild<QToolBar*>()) {
        QAction* savePdf = toolBar->addAction(QStringLiteral("保存PDF"));
        savePdf->setObjectName(QStringLiteral("SavePdf"));
        QObject::connect(savePdf, &QAction::triggered, &preview, [&slip] {
            const QString fileName = Messages().saveFileName(
                QStringLiteral("保存PDF"), QStringLiteral("销售单.pdf"), QStringLiteral("PDF文件 (*.pdf)"));
            // An empty file name means the save dialog was left without a choice, so nothing is
            // written.
            if (fileName.isEmpty())
                return;
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(fileName);
            SetUpSlipPrinter(pdf);
            // PrintSalesSlip answers false when the painter could not start on the PDF file. That
            // is the only failure reported here.
            if (!PrintSalesSlip(pdf, slip))
                ShowInfo(QStringLiteral("PDF文件保存失败：") + fileName);
        });
    }
    preview.exec();
}
