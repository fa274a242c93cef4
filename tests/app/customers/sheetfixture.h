#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// One row of a test sheet, from column A on: QString a text cell, a number a number cell, bool a
// truth cell, an invalid QVariant no cell.
using SheetRow = QVector<QVariant>;

// Writes an .xlsx workbook with libxlsxwriter: the rows from row 1 on, on the first sheet, and a second
// sheet that must never be read. Inline strings instead of the shared string table when asked.
void WriteXlsx(const QString& path, const QVector<SheetRow>& rows, bool inlineStrings = false);

// The row-1 of an import workbook: headings in A1:O1 and the row count in P1.
SheetRow HeaderRow(const QVariant& count);

// The checked-in Excel 97-2003 workbook (see fixtures/make_customers_xls.py).
QString XlsFixture();
