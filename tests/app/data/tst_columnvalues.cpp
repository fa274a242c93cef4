#include <QtTest>
#include <random>

#include "data/columnvalues.h"
#include "data/dataset.h"

namespace {

constexpr int FirstBlock = 256;
constexpr int LaterBlock = 16384;

// One value as the driver hands it: appended through the reader's paths, and what the column must give
// back for it.
struct Cell {
    bool null = false;
    QByteArray text;
    qint64 whole = 0;
    double decimal = 0;
};

Cell cellOf(FieldKind kind, int value) {
    Cell cell;
    switch (kind) {
        case FieldKind::Integer:
        case FieldKind::YesNo:
            cell.whole = qint64(value) * 1000003;
            break;
        case FieldKind::Number:
        case FieldKind::Money:
            cell.decimal = value + 0.25;
            break;
        case FieldKind::Date:
            cell.text = QDateTime(QDate(2016, 1, 1), QTime(8, 0))
                            .addSecs(value)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                            .toLatin1();
            break;
        default:
            cell.text = QStringLiteral("东街客户%1").arg(value).toUtf8();
            break;
    }
    return cell;
}

void appendCell(ColumnValues& column, const Cell& cell) {
    if (cell.null)
        column.appendNull();
    else if (column.kind() == FieldKind::Integer || column.kind() == FieldKind::YesNo)
        column.appendWhole(cell.whole);
    else if (column.kind() == FieldKind::Number || column.kind() == FieldKind::Money)
        column.appendDecimal(cell.decimal);
    else
        column.appendUtf8(cell.text.constData(), cell.text.size());
}

// What a cell reads back as, in the data set's canonical text; null apart.
QString expectedText(FieldKind kind, const Cell& cell) {
    switch (kind) {
        case FieldKind::Integer:
            return QString::number(cell.whole);
        case FieldKind::YesNo:
            return DataSet::valueText(QVariant(cell.whole != 0), kind);
        case FieldKind::Number:
            return DataSet::valueText(QVariant(cell.decimal), kind);
        case FieldKind::Money:
            return DataSet::valueText(QVariant::fromValue(Money::fromDouble(cell.decimal)), kind);
        default:
            return QString::fromUtf8(cell.text);
    }
}

// Builds a column as a list reader does: a first block, then later blocks appended, kept row by row as
// the reader keeps them or with their distinct values once.
ColumnValues readInBlocks(FieldKind kind, const std::vector<Cell>& cells) {
    ColumnValues whole(kind);
    size_t at = 0;
    for (int blocks = 0; at < cells.size(); ++blocks) {
        ColumnValues block(
            kind, blocks % 2 == 0 ? ColumnValues::Keeping::Distinct : ColumnValues::Keeping::EachRow);
        const size_t end = std::min(cells.size(), at + (at == 0 ? FirstBlock : LaterBlock));
        for (; at < end; ++at)
            appendCell(block, cells[at]);
        if (whole.size() == 0)
            whole = std::move(block);
        else
            whole.appendColumn(block);
    }
    return whole;
}

void compareRows(const ColumnValues& column, const std::vector<std::optional<QString>>& expected) {
    QCOMPARE(column.size(), int(expected.size()));
    for (int row = 0; row < column.size(); ++row) {
        const std::optional<QString>& want = expected[size_t(row)];
        if (column.isNull(row) != !want.has_value())
            QFAIL(qPrintable(QStringLiteral("row %1: null is %2").arg(row).arg(column.isNull(row))));
        if (want && DataSet::valueText(column.at(row), column.kind()) != *want)
            QFAIL(qPrintable(QStringLiteral("row %1: %2 instead of %3")
                                 .arg(row)
                                 .arg(DataSet::valueText(column.at(row), column.kind()), *want)));
    }
}

}  // namespace

class TestColumnValues : public QObject {
    Q_OBJECT
private slots:
    // Every kind of column, with values that repeat much, little or never, read in blocks, then changed,
    // shortened and sorted: each cell gives back exactly its value, and the column keeps repeated values
    // once only where that pays.
    void cellsComeBackExactlyHoweverTheyRepeat_data() {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<bool>("pooled");
        const auto add = [](const char* name, FieldKind kind, int rows, int distinct, bool pooled) {
            QTest::newRow(name) << int(kind) << rows << distinct << pooled;
        };
        add("statuses", FieldKind::Text, 40000, 3, true);
        add("customer names, 20,000 over 100,000 orders", FieldKind::Text, 100000, 20000, true);
        add("texts that never repeat", FieldKind::Text, 80000, 80000, false);
        add("memos that never repeat, fewer than the texts' limit", FieldKind::LongText, 30000, 30000, true);
        add("quantities", FieldKind::Number, 40000, 5, true);
        add("prices, 300 of them", FieldKind::Money, 40000, 300, true);
        add("order numbers", FieldKind::Integer, 40000, 40000, false);
        add("yes and no", FieldKind::YesNo, 2000, 2, true);
        add("order dates a second apart", FieldKind::Date, 40000, 40000, false);
        add("delivery days", FieldKind::Date, 40000, 200, true);
    }
    void cellsComeBackExactlyHoweverTheyRepeat() {
        QFETCH(int, kindIndex);
        QFETCH(int, rows);
        QFETCH(int, distinct);
        QFETCH(bool, pooled);
        const FieldKind kind = FieldKind(kindIndex);
        std::mt19937 random(7);
        std::vector<Cell> cells;
        std::vector<std::optional<QString>> expected;
        for (int row = 0; row < rows; ++row) {
            // Never-repeating values in order; repeating ones drawn at random, every seventh null.
            const int value = distinct == rows ? row : int(random() % unsigned(distinct));
            Cell cell = cellOf(kind, value);
            cell.null = row % 7 == 3;
            cells.push_back(cell);
            expected.push_back(cell.null ? std::nullopt : std::optional<QString>(expectedText(kind, cell)));
        }
        ColumnValues column = readInBlocks(kind, cells);
        compareRows(column, expected);
        QCOMPARE(column.keepsDistinctValues(), pooled);
        QCOMPARE(column.holdsPackedDates(), kind == FieldKind::Date);

        // Cells changed to a new value, an old one and null; rows removed; the rest reversed.
        for (int row = 5; row + 2 < rows; row += 997) {
            const Cell fresh = cellOf(kind, distinct + row);
            ColumnValues one(kind);
            appendCell(one, fresh);
            column.set(row, one.at(0));
            expected[size_t(row)] = expectedText(kind, fresh);
            column.set(row + 1, column.at(row - 1));
            expected[size_t(row) + 1] = expected[size_t(row) - 1];
            column.set(row + 2, QVariant());
            expected[size_t(row) + 2] = std::nullopt;
        }
        for (int row = rows - 10; row > 0; row -= 4099) {
            column.remove(row);
            expected.erase(expected.begin() + row);
        }
        std::vector<int> reversed(expected.size());
        for (size_t i = 0; i < reversed.size(); ++i)
            reversed[i] = int(reversed.size() - 1 - i);
        column.reorder(reversed);
        std::reverse(expected.begin(), expected.end());
        compareRows(column, expected);
    }

    // A date the column cannot pack (a fraction of a second, a date alone) turns the column to text
    // without changing a cell, whichever road it arrives by; packed dates sort as their texts.
    void datesOutOfTheUsualFormStayExact() {
        const QStringList usual{"2026-12-01 10:00:00", "2026-01-31 23:59:59", "1999-12-31 00:00:00"};
        const QStringList unusual{"2026-12-01 10:00:00.5", "2026-11-01", "2026-1-5 8:00:00"};
        for (const QString& odd : unusual) {
            const auto packedColumn = [&usual] {
                ColumnValues column(FieldKind::Date);
                for (const QString& date : usual) {
                    column.appendUtf8(date.toLatin1().constData(), date.size());
                    column.appendNull();
                }
                return column;
            };
            ColumnValues byReader = packedColumn();
            QVERIFY(byReader.holdsPackedDates());
            byReader.appendUtf8(odd.toLatin1().constData(), odd.size());
            ColumnValues bySet = packedColumn();
            bySet.appendNull();
            bySet.set(bySet.size() - 1, odd);
            ColumnValues oddBlock(FieldKind::Date);
            oddBlock.appendUtf8(odd.toLatin1().constData(), odd.size());
            ColumnValues byBlock = packedColumn();
            byBlock.appendColumn(oddBlock);
            // And the other way: packed dates into a column that already holds text.
            ColumnValues textFirst = oddBlock;
            textFirst.appendColumn(packedColumn());
            for (ColumnValues* column : {&byReader, &bySet, &byBlock}) {
                QVERIFY2(!column->holdsPackedDates(), qPrintable(odd));
                QCOMPARE(column->size(), 7);
                for (int i = 0; i < usual.size(); ++i) {
                    QCOMPARE(column->text(2 * i), usual[i]);
                    QVERIFY(column->isNull(2 * i + 1));
                }
                QCOMPARE(column->text(6), odd);
            }
            QCOMPARE(textFirst.text(0), odd);
            QCOMPARE(textFirst.text(5), usual[2]);
            QVERIFY(textFirst.isNull(6));
        }

        DataSet days({{"When", FieldKind::Date}});
        for (const QString& date : usual)
            days.appendRow({date});
        days.appendRow({QVariant()});
        days.sortBy(0, true);
        QCOMPARE((QStringList{days.text(0, "When"), days.text(1, "When"), days.text(2, "When"),
                              days.text(3, "When")}),
                 (QStringList{"", "1999-12-31 00:00:00", "2026-01-31 23:59:59", "2026-12-01 10:00:00"}));
    }

    // Texts kept once by their bytes: an empty text, a text UTF-8 cannot carry and the same characters
    // that it can are three values, and each repeats as itself.
    void textsThatLookAlikeStayApart() {
        const QString halfPair = QString("a") + QChar(0xD800) + "b";
        const QString plain = QStringLiteral("ab");
        ColumnValues column(FieldKind::Text);
        for (int round = 0; round < 3; ++round)
            for (const QVariant& value :
                 {QVariant(QString("")), QVariant(halfPair), QVariant(plain), QVariant()})
                column.append(value);
        QVERIFY(column.keepsDistinctValues());
        for (int row = 0; row < column.size(); ++row) {
            switch (row % 4) {
                case 0:
                    QVERIFY(!column.isNull(row));
                    QCOMPARE(column.text(row), QString(""));
                    break;
                case 1:
                    QCOMPARE(column.text(row), halfPair);
                    break;
                case 2:
                    QCOMPARE(column.text(row), plain);
                    break;
                default:
                    QVERIFY(column.isNull(row));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestColumnValues)
#include "tst_columnvalues.moc"
