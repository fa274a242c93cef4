/*
 * Turns one row of the customer workbook into the two SQL inserts of a batch import. Each cell of
 * columns A to O is read through the WorkbookReader and converted. It is then checked: yes/no,
 * numbers, price, dictionary codes, and text lengths against the schema. Only when every check
 * passes are the CustInfo and CustProductInfo inserts built. ImportDictionaries::read loads the
 * three dictionary sections once, so every row looks names up without reopening DictParam.ini.
 */
#include "customers/batchimport/customerrow.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <optional>

#include "config/appdir.h"
#include "config/dictionaries.h"
#include "customers/batchimport/workbookreader.h"
#include "data/money.h"
#include "data/schema/catalogue.h"
#include "data/sqltext.h"

namespace {

// Sheet columns, counted from 1.
enum SheetColumn {
    // Column A. The rest follow one by one, so ColPrice is column 15, O.
    ColCustID = 1,
    ColCustName,
    ColRegion,
    ColCustType,
    ColCustAddr,
    ColContactTel,
    ColContactName,
    ColOtherTels,
    ColSettleMode,
    ColIsVIP,
    ColDeliverFreq,
    ColWashFreq,
    ColMemo,
    ColProductName,
    ColPrice
};

// Money is kept with four decimals in a 64-bit whole number; anything larger cannot be stored.
constexpr double LargestPrice = 1e14;

// Blank is 0 (false). Numbers are true when not zero; the program's own yes/no texts (是/否, as grids
// show them and our export writes them) are read as well as True/False.
std::optional<bool> truthValue(const SheetCell& cell) {
    if (cell.isBlank())
        return false;
    if (cell.kind == SheetCell::Kind::Truth)
        return cell.truth;
    if (cell.kind == SheetCell::Kind::Number)
        return cell.number != 0;
    // A typed yes/no or number was used as it is. Text is tried first as True/False or 是/否 and
    // then as a C-locale number, so "2" reads as yes, "0" as no, and "maybe" fails the row.
    const QString text = cell.text.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("是"))
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("否"))
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    // A parsed value that is not finite is refused like text that does not parse.
    if (ok && std::isfinite(number))
        return number != 0;
    return std::nullopt;
}

// Blank is 0; anything else must be a finite number.
std::optional<double> numberValue(const SheetCell& cell) {
    if (cell.isBlank())
        return 0.0;
    if (cell.kind == SheetCell::Kind::Number)
        return cell.number;
    bool ok = false;
    // Text is parsed in the C locale, so "2.5" reads as 2.5 whatever the system locale.
    const double number = QLocale::c().toDouble(cell.text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Blank is 0; a price may carry the currency sign the grids show.
std::optional<Money> priceValue(const SheetCell& cell) {
    QString text = cell.text.trimmed();
    // Only one leading sign is stripped, either the full-width or the half-width form. The rest
    // goes back through numberValue as a text cell, so a blank price is 0 and "￥12.5" is 12.5.
    if (text.startsWith(QStringLiteral("￥")) || text.startsWith(QStringLiteral("¥")))
        text = text.mid(1);
    const std::optional<double> number = numberValue(SheetCell::fromText(text));
    // At four decimals, the limit of 1e14 is 1e18 units, below the 64-bit maximum of about 9.2e18.
    // The absolute value is tested, so -1e14 is refused as well.
    if (!number || std::fabs(*number) >= LargestPrice)
        return std::nullopt;
    return Money::fromDouble(*number);
}

// True when the text fits its column; a longer value is refused, never cut.
bool fitsColumn(const char* table, const char* column, const QString& text) {
    // Column sizes come from the schema catalogue. A size of 0 means no limit, and a column not
    // listed is taken to fit. Lengths count the QString's UTF-16 units: a size of 20 accepts 20
    // characters and refuses 21.
    const schema::Table* t = schema::FindTable(QLatin1String(table));
    for (const schema::Column& c : t->columns)
        if (qstrcmp(c.name, column) == 0)
            return c.size == 0 || text.size() <= c.size;
    return true;
}

}  // namespace

ImportDictionaries ImportDictionaries::read() {
    const IniFile dictionary(AppFilePath(DictParam::FileName));
    // Without the file, all three lists are empty and fileMissing is set, so the import goes on
    // rather than stopping.
    if (!dictionary.exists())
        return {{}, {}, {}, true};
    return {dictionary.entries(DictParam::Region), dictionary.entries(DictParam::CustType),
            dictionary.entries(DictParam::SettleMode), false};
}

QString SheetCustomerID(const WorkbookReader& book, int row) {
    return book.cell(row, ColCustID).text.trimmed();
}

bool BuildCustomerRowInserts(const WorkbookReader& book, int row, const ImportDictionaries& dictionaries,
                             CustomerRowInserts* inserts) {
    const auto text = [&](int column) { return book.cell(row, column).text; };
    // Every conversion is tried before any insert text exists. On failure the function returns
    // with *inserts untouched, since inserts is written only after every check has passed.
    const std::optional<bool> vip = truthValue(book.cell(row, ColIsVIP));
    const std::optional<double> deliverFreq = numberValue(book.cell(row, ColDeliverFreq));
    const std::optional<double> washFreq = numberValue(book.cell(row, ColWashFreq));
    const std::optional<Money> price = priceValue(book.cell(row, ColPrice));
    if (!vip || !deliverFreq || !washFreq || !price)
        return false;

    // The customer number goes into both inserts trimmed. The other texts go in exactly as the
    // cells hold them.
    const QString custID = SheetCustomerID(book, row);
    // Region, type and settlement mode are stored as dictionary codes. The code, not the typed
    // name, is what the length check below measures.
    const QString region = DictCodeOfName(dictionaries.regions, text(ColRegion));
    const QString custType = DictCodeOfName(dictionaries.customerTypes, text(ColCustType));
    const QString settleMode = DictCodeOfName(dictionaries.settleModes, text(ColSettleMode));
    const struct {
        const char* column;
        QString value;
    } customerTexts[] = {{"CustID", custID},
                         {"CustName", text(ColCustName)},
                         {"Region", region},
                         {"CustType", custType},
                         {"CustAddr", text(ColCustAddr)},
                         {"ContactTel", text(ColContactTel)},
                         {"ContactName", text(ColContactName)},
                         {"OtherTels", text(ColOtherTels)},
                         {"SettleMode", settleMode},
                         {"Memo", text(ColMemo)}};
    for (const auto& t : customerTexts)
        if (!fitsColumn("CustInfo", t.column, t.value))
            return false;
    const QString productName = text(ColProductName);
    if (!fitsColumn("CustProductInfo", "ProductName", productName))
        return false;

    // The thirteen values follow the thirteen columns named in the insert, in the same order.
    // Adding a column means changing both lists together.
    const QStringList values = {QuotedStr(custID),
                                QuotedStr(text(ColCustName)),
                                QuotedStr(region),
                                QuotedStr(custType),
                                QuotedStr(text(ColCustAddr)),
                                QuotedStr(text(ColContactTel)),
                                QuotedStr(text(ColContactName)),
                                QuotedStr(text(ColOtherTels)),
                                QuotedStr(settleMode),
                                YesNoText(*vip),
                                ShortestDecimal(*deliverFreq),
                                ShortestDecimal(*washFreq),
                                QuotedStr(text(ColMemo))};
    inserts->customerInsert =
        QStringLiteral("Insert into CustInfo(CustID , CustName, Region, CustType, CustAddr, ContactTel, ") +
        QStringLiteral("ContactName, OtherTels, SettleMode, IsVIP, DeliverFreq, WashFreq, Memo)") +
        QStringLiteral("Values(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
    // The price insert names no columns, so its five values must match the table's own column
    // order.
    inserts->priceInsert = QStringLiteral("Insert into CustProductInfo Values(") + QuotedStr(custID) +
                           QLatin1Char(',') + QuotedStr(QStringLiteral("1")) + QLatin1Char(',') +
                           QuotedStr(productName) + QLatin1Char(',') + ShortestDecimal(*price) +
                           QLatin1Char(',') + QuotedStr(QString()) + QLatin1Char(')');
    return true;
}
