/*
 * Tests DataSet, a table of named, typed fields holding rows of values, and DataSetModel, which
 * shows a set in Qt views. The shared sample() builds five fields, hides one, and fills three rows
 * with values given in mixed forms: a string for money, -1 for yes/no, and dates with and without
 * a time. The tests read those values back in each field's kind, then sort, locate, copy by field
 * name, delete and move. They also check that a model over the set follows appends, sorts and
 * clears made on the set itself.
 */
#include <QAbstractItemModelTester>
#include <QtTest>

#include "data/dataset.h"
#include "data/datasetmodel.h"

namespace {
DataSet sample() {
    DataSet ds({{"CustID", FieldKind::Text, 14},
                {"UnPayAmt", FieldKind::Money},
                {"IsVIP", FieldKind::YesNo},
                {"LastDeliverDate", FieldKind::Date},
                {"Memo", FieldKind::LongText}});
    // Hiding Memo is why the model later reports four columns, not five.
    ds.field(4).visible = false;
    ds.appendRow({"b", 12.5, true, "2026-12-01 10:00:00", "x"});
    ds.appendRow({"a", QVariant(), false, QVariant(), "y"});
    // The money given as "3" and the yes/no given as -1 are converted on the way in: the test
    // reads them back as text "3" and as true.
    ds.appendRow({"c", "3", -1, "2026-11-01", "z"});
    return ds;
}
}  // namespace

class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void valuesConvertToTheirKinds() {
        DataSet ds = sample();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.money(0, "UnPayAmt"), Money::fromDouble(12.5));
        QCOMPARE(ds.text(2, "UnPayAmt"), QString("3"));
        // Field names are matched without regard to case, so "isvip" finds IsVIP.
        QCOMPARE(ds.yesNo(2, "isvip"), true);
        QCOMPARE(ds.date(2, "LastDeliverDate"), QDateTime(QDate(2026, 11, 1), QTime(0, 0)));
        // A null cell reads back as an empty QString, not as "0".
        QCOMPARE(ds.text(1, "UnPayAmt"), QString());
        QCOMPARE(ds.fieldIndex("nothing"), -1);
    }

    void sortsLocatesCopiesAndDeletes() {
        DataSet ds = sample();
        // Ascending on UnPayAmt gives a (null), then c (3), then b (12.5).
        ds.sortBy(ds.fieldIndex("UnPayAmt"), true);
        QCOMPARE(ds.text(0, "CustID"), QString("a"));  // null first
        QCOMPARE(ds.text(1, "CustID"), QString("c"));
        ds.sortBy(ds.fieldIndex("CustID"), false);
        QCOMPARE(ds.text(0, "CustID"), QString("c"));
        // After the descending sort on CustID the order is c, b, a, so "a" is found at row 2.
        QCOMPARE(ds.locate("CustID", "a"), 2);
        QCOMPARE(ds.locate("CustID", "zz"), -1);

        DataSet copy(
            {{"UnPayAmt", FieldKind::Money}, {"CustID", FieldKind::Text}, {"Other", FieldKind::Integer}});
        // Fields are matched by name, not position: row 2 (a) then row 0 (c) of ds land in order,
        // and Other, which ds lacks, stays invalid.
        copy.copyRows(ds, {2, 0});
        QCOMPARE(copy.recordCount(), 2);
        QCOMPARE(copy.text(0, "CustID"), QString("a"));
        QCOMPARE(copy.text(1, "UnPayAmt"), QString("3"));
        QVERIFY(!copy.value(1, "Other").isValid());

        ds.deleteRow(0);
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.text(0, "CustID"), QString("b"));
    }

    // Values are kept column by column in their kinds: each stays with its row through a change of a
    // cell or a whole row, a sort and a delete, and a set handed over leaves the giver empty.
    void valuesStayWithTheirRowsThroughChanges() {
        DataSet ds({{"Name", FieldKind::Text},
                    {"Count", FieldKind::Integer},
                    {"Rate", FieldKind::Number},
                    {"Amount", FieldKind::Money},
                    {"Done", FieldKind::YesNo},
                    {"When", FieldKind::Date}});
        ds.appendRow({"b", 2, 0.1, -12.3456, true, "2026-12-01 10:00:00"});
        ds.appendRow({"x", 5, QVariant(), 0, false, QVariant()});
        // 1 << 40 = 1099511627776 checks that Integer keeps values wider than 32 bits.
        ds.appendRow({"c", qlonglong(1) << 40, 2.5, QVariant(), QVariant(), "2026-01-02 00:00:00"});
        ds.setValue(0, "Name", "一个很长的名字");
        ds.setValue(2, "Rate", QVariant());
        // setRow replaces every cell of row 1 at once, so the row that was "x" becomes "A".
        ds.setRow(1, {"A", 7, 0.25, 1, true, "2026-05-05 05:05:05"});
        const auto rows = [&ds] {
            QStringList lines;
            for (int row = 0; row < ds.recordCount(); ++row) {
                QStringList cells;
                for (const Field& field : ds.fields())
                    cells << ds.text(row, field.name);
                lines << cells.join('|');
            }
            return lines;
        };
        // The expected text shows a true yes/no reading as "-1" and null cells as empty between
        // the bars.
        ds.sortBy(0, true);
        QCOMPARE(rows(),
                 (QStringList{"A|7|0.25|1|-1|2026-05-05 05:05:05", "c|1099511627776||||2026-01-02 00:00:00",
                              "一个很长的名字|2|0.1|-12.3456|-1|2026-12-01 10:00:00"}));
        // Descending on Amount gives A (1), then the long name (-12.3456), then c (null).
        ds.sortBy(3, false);
        QCOMPARE(ds.text(0, "Name"), QString("A"));
        QCOMPARE(ds.text(2, "Name"), QString("c"));  // null last when descending
        // Deleting A leaves the long name at row 0 and c at row 1.
        ds.deleteRow(0);
        QCOMPARE(ds.row(1), (DataSet::Row{"c", qlonglong(1) << 40, QVariant(), QVariant(), QVariant(),
                                          "2026-01-02 00:00:00"}));

        // What a window holds while the operator types comes back exactly, though UTF-8 cannot carry it.
        const QString halfPair = QString("a") + QChar(0xD800) + "b";
        ds.setValue(0, "Name", halfPair);
        QCOMPARE(ds.text(0, "Name"), halfPair);

        DataSet taken;
        // assign moves the whole set, so ds is checked below to hold no rows.
        taken.assign(std::move(ds));
        QCOMPARE(taken.recordCount(), 2);
        QCOMPARE(taken.text(0, "Amount"), QString("-12.3456"));
        QCOMPARE(taken.text(0, "Name"), halfPair);
        QCOMPARE(ds.recordCount(), 0);
    }

    void modelShowsVisibleFieldsAndFollowsChanges() {
        DataSet ds = sample();
        ds.field(0).displayLabel = "客户编号";
        // The model uses this hook for the money column's text, so 12.5 shows as "￥12.50"; a null
        // shows empty.
        ds.field(1).displayText = [](const QVariant& v) {
            return v.isValid() ? QString("￥") + v.value<Money>().toFixed2() : QString();
        };
        DataSetModel model(&ds);
        // The tester checks the model's consistency on each signal it emits while the set changes
        // below.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("客户编号"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("IsVIP"));
        QCOMPARE(model.index(0, 1).data().toString(), QString("￥12.50"));
        // A row given only its first value still counts as a fourth row in the model.
        ds.appendRow({"d"});
        QCOMPARE(model.rowCount(), 4);
        ds.sortBy(0, true);
        QCOMPARE(model.index(0, 0).data().toString(), QString("a"));
        ds.clearRows();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
