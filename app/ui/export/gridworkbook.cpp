#include "ui/export/gridworkbook.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QVector>

namespace {

constexpr lxw_col_t LastSheetColumn = 16383;
constexpr double MaxColumnWidth = 80;

bool isTextField(const Field& field) {
    return field.kind == FieldKind::Text || field.kind == FieldKind::LongText;
}

// Characters wider than Latin ones (Chinese) take two units of a column's width.
double textWidth(const QString& text) {
    double width = 0;
    for (const QChar ch : text)
        width += ch.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

}  // namespace

bool WriteGridWorkbook(const DataSet& dataSet, const QString& path, QString* error) {
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("cannot create ") + path;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");

    lxw_format* bordered = workbook_add_format(workbook);
    format_set_border(bordered, LXW_BORDER_THIN);
    lxw_format* header = workbook_add_format(workbook);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bold(header);
    lxw_format* boldRow = workbook_add_format(workbook);
    format_set_bold(boldRow);
    lxw_format* textCell = workbook_add_format(workbook);
    format_set_border(textCell, LXW_BORDER_THIN);
    format_set_num_format(textCell, "@");

    worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, boldRow);

    QVector<int> visible;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (dataSet.field(i).visible)
            visible << i;

    QVector<double> widths(visible.size(), 0);
    for (int column = 0; column < visible.size(); ++column) {
        const Field& field = dataSet.field(visible[column]);
        const QString title = field.displayLabel.isEmpty() ? field.name : field.displayLabel;
        worksheet_write_string(sheet, 0, lxw_col_t(column), title.toUtf8().constData(), header);
        widths[column] = textWidth(title);
    }
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        for (int column = 0; column < visible.size(); ++column) {
            const Field& field = dataSet.field(visible[column]);
            QString text = dataSet.displayText(row, visible[column]);
            if (isTextField(field))
                text = text.trimmed();
            worksheet_write_string(sheet, lxw_row_t(row + 1), lxw_col_t(column), text.toUtf8().constData(),
                                   isTextField(field) ? textCell : bordered);
            widths[column] = qMax(widths[column], textWidth(text));
        }
    }
    for (int column = 0; column < visible.size(); ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column),
                             qMin(widths[column] + 2, MaxColumnWidth), bordered);
    if (visible.size() <= int(LastSheetColumn))
        worksheet_set_column(sheet, lxw_col_t(visible.size()), LastSheetColumn, LXW_DEF_COL_WIDTH, bordered);

    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result)) + QStringLiteral(": ") + path;
        return false;
    }
    return true;
}
