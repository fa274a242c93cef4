/*
 * Prints a Qt item model as a table. CreatePrintDataSet picks the page orientation from the
 * table's measured width and opens a preview whose paint requests call PrintDataSet. PrintDataSet
 * measures each column from its heading and cells and scales the whole table down to the page
 * width when needed. It draws the title and extra lines once, then the rows page by page,
 * repeating the headings at the top of every page. Texts that are too long are cut with an
 * ellipsis rather than wrapped.
 */
#include "printprj.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVector>
#include <algorithm>
#include <functional>
#include <numeric>

namespace {

constexpr double CellPadding = 4;

QString heading(const QAbstractItemModel& model, int column) {
    return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString cell(const QAbstractItemModel& model, int row, int column) {
    return model.index(row, column).data(Qt::DisplayRole).toString();
}

// Each column as wide as its widest text, heading included.
QVector<double> columnWidths(const QAbstractItemModel& model, const QFontMetricsF& metrics) {
    QVector<double> widths;
    for (int column = 0; column < model.columnCount(); ++column) {
        double widest = metrics.horizontalAdvance(heading(model, column));
        for (int row = 0; row < model.rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(cell(model, row, column)));
        // The padding is three times CellPadding: drawCells insets the text by two of them and the
        // third is spare. A widest text of 100 gives a width of 112 and a text area of 104.
        widths << widest + 3 * CellPadding;
    }
    return widths;
}

double totalWidth(const QVector<double>& widths) {
    return std::accumulate(widths.cbegin(), widths.cend(), 0.0);
}

void drawCells(QPainter& painter, const QVector<double>& widths, double top, double height,
               const std::function<QString(int)>& text) {
    double left = 0;
    for (int column = 0; column < widths.size(); ++column) {
        // Columns always start at the left edge and follow one another at their cumulative widths.
        const QRectF box(left, top, widths[column], height);
        painter.drawRect(box);
        painter.drawText(box.adjusted(CellPadding, 0, -CellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text(column), Qt::ElideRight,
                                                          int(box.width() - 2 * CellPadding)));
        left += widths[column];
    }
}

}  // namespace

void PrintDataSet(QPrinter& printer, const QString& title, const QStringList& lines,
                  const QAbstractItemModel& dataSet) {
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The printable area in device pixels, the same units the painter draws in before scaling.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());

    QFont titleFont = painter.font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    const QFont bodyFont = painter.font();
    // Measured as the painter draws, so that no cell is cut short.
    const QFontMetricsF metrics(painter.fontMetrics());
    const double rowHeight = metrics.height() + 2 * CellPadding;
    const QVector<double> widths = columnWidths(dataSet, metrics);
    // A table wider than the page is drawn smaller as a whole rather than cutting its texts.
    const double scale = std::min(1.0, page.width() / std::max(1.0, totalWidth(widths)));
    painter.scale(scale, scale);
    // The page is expressed in scaled coordinates, so the layout checks below compare like with
    // like.
    const double pageWidth = page.width() / scale;
    const double pageHeight = page.height() / scale;

    double top = 0;
    painter.setFont(titleFont);
    const QFontMetricsF titleMetrics(titleFont, &printer);
    painter.drawText(QRectF(0, top, pageWidth, titleMetrics.height()), Qt::AlignHCenter, title);
    top += titleMetrics.height() + CellPadding;
    painter.setFont(bodyFont);
    for (const QString& line : lines) {
        painter.drawText(QRectF(0, top, pageWidth, metrics.height()), Qt::AlignLeft, line);
        top += metrics.height();
    }

    const auto headings = [&](double at) {
        drawCells(painter, widths, at, rowHeight, [&](int column) { return heading(dataSet, column); });
        return at + rowHeight;
    };
    top = headings(top);
    for (int row = 0; row < dataSet.rowCount(); ++row) {
        // A row that would cross the page bottom moves to a new page, which begins with the
        // headings. The title and lines appear only on the first page.
        if (top + rowHeight > pageHeight) {
            printer.newPage();
            top = headings(0);
        }
        drawCells(painter, widths, top, rowHeight, [&](int column) { return cell(dataSet, row, column); });
        top += rowHeight;
    }
    painter.end();
}

void CreatePrintDataSet(const QString& title, const QStringList& lines, const QAbstractItemModel& dataSet) {
    QPrinter printer(QPrinter::HighResolution);
    // A table wider than a portrait page starts out on a landscape one; the preview can still turn it.
    const QFontMetricsF metrics(QGuiApplication::font(), &printer);
    if (totalWidth(columnWidths(dataSet, metrics)) >
        printer.pageLayout().paintRectPixels(printer.resolution()).width())
        printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(title);
    // Each paint request lays the pages out anew on the printer it is given, so changing the
    // orientation in the preview reflows the table.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { PrintDataSet(*target, title, lines, dataSet); });
    // This blocks until the preview closes, which keeps title, lines and the model alive for every
    // paint request.
    preview.exec();
}
