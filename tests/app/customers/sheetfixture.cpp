/*
 * Builds .xlsx workbooks for the tests with libxlsxwriter. WriteXlsx opens a workbook at the path,
 * fills the first worksheet from the given rows and a second worksheet from a fixed pair of rows,
 * then closes the workbook and stops the test run if closing fails. writeSheet turns each QVariant
 * into a string, boolean or number cell by its type and writes nothing for an invalid value.
 */
#include "sheetfixture.h"

#include <xlsxwriter.h>
#include <QFile>

namespace {

void writeSheet(lxw_worksheet* sheet, const QVector<SheetRow>& rows) {
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            const auto row = lxw_row_t(r);
            const auto column = lxw_col_t(c);
            if (v.typeId() == QMetaType::QString)
                worksheet_write_string(sheet, row, column, v.toString().toUtf8().constData(), nullptr);
            else if (v.typeId() == QMetaType::Bool)
                worksheet_write_boolean(sheet, row, column, v.toBool(), nullptr);
            else if (v.isValid())
                worksheet_write_number(sheet, row, column, v.toDouble(), nullptr);
        }
    }
}

}  // namespace

void WriteXlsx(const QString& path, const QVector<SheetRow>& rows, bool inlineStrings) {
    lxw_workbook_options options = {};
    // With constant_memory set, libxlsxwriter writes strings inline instead of through the shared
    // string table.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    writeSheet(workbook_add_worksheet(book, "客户"), rows);
    // SheetRow(15) holds fifteen invalid values, so 99.0 lands in column P of row 1, the same cell
    // where HeaderRow puts the row count.
    writeSheet(workbook_add_worksheet(book, "其他"), {SheetRow(15) << 99.0, {QString("Y01")}});
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("cannot write %s", qPrintable(path));
}

SheetRow HeaderRow(const QVariant& count) {
    SheetRow row;
    for (const char* heading :
         {"客户编号", "客户名称", "区域", "客户类型", "地址", "电话", "联系人", "其他电话", "结算方式",
          "送饮客户", "送水频度", "洗机频度", "备注", "品名", "单价"})
        row << QString::fromUtf8(heading);
    // The count comes after the fifteen headings, so it lands in P1.
    row << count;
    return row;
}

QString XlsFixture() {
    return QStringLiteral(KORVANE_FIXTURES "/customers.xls");
}
