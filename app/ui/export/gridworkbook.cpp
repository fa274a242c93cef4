/*
 * Writes a DataSet to an .xlsx file with libxlsxwriter. The visible fields, in field order, become
 * the columns: first a header row of their labels, then one row per record. Each cell is written
 * as text or as a number, using one of the formats created at the top. Column widths are tracked
 * while the cells are written and set once all rows are in. The file is only produced by
 * workbook_close, and its error code becomes the reason callers see.
 */
#include "ui/export/gridworkbook.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QVector>
#include <optional>

namespace {

// Index of the last column an xlsx sheet has, counted from 0. The columns after the data, up to
// this one, get the default width and borders.
constexpr lxw_col_t LastSheetColumn = 16383;
// Caps a fitted width: a text measuring 200 units still gives a column of 80.
constexpr double MaxColumnWidth = 80;

// Fields of these kinds are always written as trimmed text cells, whatever their text looks like.
bool isTextField(const Field& field) {
    return field.kind == FieldKind::Text || field.kind == FieldKind::LongText;
}

// The number a display text shows, when it shows one in the plain form the grids write: 12.5, -3, 0.25.
// A number the sheet could not hold exactly (too many digits) stays text.
std::optional<double> plainNumber(const QString& text) {
    // The pattern rejects leading zeros, a plus sign, exponents and a bare trailing point, so
    // "007", "+5" and "1e5" stay text.
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    const double number = QLocale::c().toDouble(text);
    // Round trip: "12.50" parses to 12.5, which prints back as "12.5", so it stays text and the
    // sheet shows exactly what the grid showed.
    if (QString::number(number, 'f', QLocale::FloatingPointShortest) != text)
        return std::nullopt;
    return number;
}

// The amount a money text shows: "￥" and the value with two decimals, as the grids show money.
std::optional<double> moneyNumber(const QString& text) {
    static const QRegularExpression money(QStringLiteral("^￥(-?(0|[1-9][0-9]*)\\.[0-9]{2})$"));
    const QRegularExpressionMatch match = money.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double number = QLocale::c().toDouble(match.captured(1));
    // Again a round trip, here with two decimals: "￥12.50" captures "12.50", which parses to 12.5
    // and prints back as "12.50", so it becomes a number.
    if (QString::number(number, 'f', 2) != match.captured(1))
        return std::nullopt;
    return number;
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
    // The path is converted with the file-system encoding.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("cannot create ") + path;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");

    // Formats belong to the workbook and are released with it when it is closed.
    lxw_format* bordered = workbook_add_format(workbook);
    format_set_border(bordered, LXW_BORDER_THIN);
    lxw_format* header = workbook_add_format(workbook);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bold(header);
    lxw_format* boldRow = workbook_add_format(workbook);
    format_set_bold(boldRow);
    lxw_format* textCell = workbook_add_format(workbook);
    format_set_border(textCell, LXW_BORDER_THIN);
    // The "@" number format keeps the cell as text, so "00123" keeps its zeros.
    format_set_num_format(textCell, "@");
    // Money as the grids show it, ￥-3.00 included, but a number the sheet can add up.
    lxw_format* moneyCell = workbook_add_format(workbook);
    format_set_border(moneyCell, LXW_BORDER_THIN);
    format_set_num_format(moneyCell, "\"￥\"0.00;\"￥\"-0.00");

    // Bold becomes the default format of the whole first row, beneath the header cells' own
    // format.
    worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, boldRow);

    // visible maps sheet column n to field index visible[n]. Hidden fields leave no gap.
    QVector<int> visible;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (dataSet.field(i).visible)
            visible << i;

    QVector<double> widths(visible.size(), 0);
    for (int column = 0; column < visible.size(); ++column) {
        const Field& field = dataSet.field(visible[column]);
        const QString title = field.displayLabel.isEmpty() ? field.name : field.displayLabel;
        worksheet_write_string(sheet, 0, lxw_col_t(column), title.toUtf8().constData(), header);
        // Each width starts from the header text, so "姓名" counts 4 before any record is measured.
        widths[column] = textWidth(title);
    }
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        for (int column = 0; column < visible.size(); ++column) {
            const Field& field = dataSet.field(visible[column]);
            const auto sheetRow = lxw_row_t(row + 1);
            const auto sheetColumn = lxw_col_t(column);
            QString text = dataSet.displayText(row, visible[column]);
            // Trimming happens before measuring, so padding never widens a column.
            if (isTextField(field))
                text = text.trimmed();
            widths[column] = qMax(widths[column], textWidth(text));
            if (isTextField(field))
                worksheet_write_string(sheet, sheetRow, sheetColumn, text.toUtf8().constData(), textCell);
            else if (const std::optional<double> amount = moneyNumber(text))
                worksheet_write_number(sheet, sheetRow, sheetColumn, *amount, moneyCell);
            else if (const std::optional<double> number = plainNumber(text))
                worksheet_write_number(sheet, sheetRow, sheetColumn, *number, bordered);
            else  // names for codes, 是/否, dates: the text as the grid shows it
                worksheet_write_string(sheet, sheetRow, sheetColumn, text.toUtf8().constData(), bordered);
        }
    }
    // A margin of 2 is added: a widest text of 10 units gives 12, and one of 90 is capped at 80.
    for (int column = 0; column < visible.size(); ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column),
                             qMin(widths[column] + 2, MaxColumnWidth), bordered);
    // With no visible fields this covers every column. The guard keeps the range from starting
    // past the last column.
    if (visible.size() <= int(LastSheetColumn))
        worksheet_set_column(sheet, lxw_col_t(visible.size()), LastSheetColumn, LXW_DEF_COL_WIDTH, bordered);

    // Closing writes the file and frees the workbook on both outcomes, so nothing more is released
    // after a failure.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result)) + QStringLiteral(": ") + path;
        return false;
    }
    return true;
}
