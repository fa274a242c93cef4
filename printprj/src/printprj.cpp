#include "printprj.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVector>
#include <algorithm>
#include <functional>

namespace {

constexpr double CellPadding = 4;

QString heading(const QAbstractItemModel& model, int column) {
    return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString cell(const QAbstractItemModel& model, int row, int column) {
    return model.index(row, column).data(Qt::DisplayRole).toString();
}

// Column widths in proportion to their widest text, shrunk together when they are wider than the page.
QVector<double> columnWidths(const QAbstractItemModel& model, const QFontMetricsF& metrics,
                             double pageWidth) {
    QVector<double> widths;
    double total = 0;
    for (int column = 0; column < model.columnCount(); ++column) {
        double widest = metrics.horizontalAdvance(heading(model, column));
        for (int row = 0; row < model.rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(cell(model, row, column)));
        widths << widest + 3 * CellPadding;
        total += widths.last();
    }
    if (total > pageWidth)
        for (double& width : widths)
            width *= pageWidth / total;
    return widths;
}

void drawCells(QPainter& painter, const QVector<double>& widths, double top, double height,
               const std::function<QString(int)>& text) {
    double left = 0;
    for (int column = 0; column < widths.size(); ++column) {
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
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double pageWidth = page.width();
    const double pageHeight = page.height();

    QFont titleFont = painter.font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    const QFont bodyFont = painter.font();
    // Measured as the painter draws, so that no cell is cut short.
    const QFontMetricsF metrics(painter.fontMetrics());
    const double rowHeight = metrics.height() + 2 * CellPadding;
    const QVector<double> widths = columnWidths(dataSet, metrics, pageWidth);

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
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { PrintDataSet(*target, title, lines, dataSet); });
    preview.exec();
}
