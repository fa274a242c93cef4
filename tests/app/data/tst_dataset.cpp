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
    ds.field(4).visible = false;
    ds.appendRow({"b", 12.5, true, "2026-12-01 10:00:00", "x"});
    ds.appendRow({"a", QVariant(), false, QVariant(), "y"});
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
        QCOMPARE(ds.yesNo(2, "isvip"), true);
        QCOMPARE(ds.date(2, "LastDeliverDate"), QDateTime(QDate(2026, 11, 1), QTime(0, 0)));
        QCOMPARE(ds.text(1, "UnPayAmt"), QString());
        QCOMPARE(ds.fieldIndex("nothing"), -1);
    }

    void sortsLocatesCopiesAndDeletes() {
        DataSet ds = sample();
        ds.sortBy(ds.fieldIndex("UnPayAmt"), true);
        QCOMPARE(ds.text(0, "CustID"), QString("a"));  // null first
        QCOMPARE(ds.text(1, "CustID"), QString("c"));
        ds.sortBy(ds.fieldIndex("CustID"), false);
        QCOMPARE(ds.text(0, "CustID"), QString("c"));
        QCOMPARE(ds.locate("CustID", "a"), 2);
        QCOMPARE(ds.locate("CustID", "zz"), -1);

        DataSet copy(
            {{"UnPayAmt", FieldKind::Money}, {"CustID", FieldKind::Text}, {"Other", FieldKind::Integer}});
        copy.copyRows(ds, {2, 0});
        QCOMPARE(copy.recordCount(), 2);
        QCOMPARE(copy.text(0, "CustID"), QString("a"));
        QCOMPARE(copy.text(1, "UnPayAmt"), QString("3"));
        QVERIFY(!copy.value(1, "Other").isValid());

        ds.deleteRow(0);
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.text(0, "CustID"), QString("b"));
    }

    void modelShowsVisibleFieldsAndFollowsChanges() {
        DataSet ds = sample();
        ds.field(0).displayLabel = "客户编号";
        ds.field(1).displayText = [](const QVariant& v) {
            return v.isValid() ? QString("￥") + v.value<Money>().toFixed2() : QString();
        };
        DataSetModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("客户编号"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("IsVIP"));
        QCOMPARE(model.index(0, 1).data().toString(), QString("￥12.50"));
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
