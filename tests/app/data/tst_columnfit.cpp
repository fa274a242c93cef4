/*
 * Checks TextTooLongForColumn, which reads an Insert or Update statement and returns a refusal
 * when a quoted text is longer than its target column allows. It returns an empty string when the
 * text fits or the statement cannot be judged. Each data row pairs a statement with the
 * table.column that the refusal must name, left empty where the statement must pass.
 */
#include <QtTest>

#include "data/columnfit.h"

namespace {

// CustInfo.CustID holds 14 characters, CustName 50; Memo and OtherTels are long texts.
const QString Fits = QString(14, QChar(0x738B));  // 王
const QString TooLong = QString(15, QChar(0x738B));

}  // namespace

class TestColumnFit : public QObject {
    Q_OBJECT
private slots:
    void textsAreHeldToTheirColumn_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("column");  // empty: the statement fits
        QTest::newRow("insert with columns, fits")
            << "Insert into CustInfo(CustID , CustName) Values('" + Fits + "','x')"
            << "";
        QTest::newRow("insert with columns, too long")
            << "Insert into CustInfo(CustID , CustName) Values('" + TooLong + "','x')"
            << "CustInfo.CustID";
        QTest::newRow("insert in stored order")
            << "insert into CustProductInfo Values ('C1', '1', '纯净水', 12.5, '" + QString(300, 'm') + "')"
            << "";
        QTest::newRow("insert in stored order, too long")
            << "Insert into CustProductInfo Values('" + TooLong + "','1','x',1,'')"
            << "CustProductInfo.CustID";
        // Eight quote characters, each doubled in SQL, give 16 characters written but 8 stored.
        // The statement fits the 14 only if a doubled quote counts once.
        QTest::newRow("doubled quotes count once")
            << "Insert into CustInfo(CustID) Values('" + QString(8, QChar('\'')).replace("'", "''") + "')"
            << "";
        QTest::newRow("commas and parentheses inside a text")
            << "Insert into CustInfo(CustName, CustID) Values('a, (b', '" + TooLong + "')"
            << "CustInfo.CustID";
        QTest::newRow("update, no blank before where")
            << "update CustInfo set CustName = 'x', CustID = '" + TooLong + "'Where CustID = 'a'"
            << "CustInfo.CustID";
        // The text after where is a condition and is not stored, so a long one there passes.
        QTest::newRow("update, the condition is not written")
            << "Update CustInfo Set CustName = 'x' where CustID = '" + TooLong + "'"
            << "";
        QTest::newRow("update, where inside a text")
            << "Update CustInfo Set CustID = 'somewhere " + TooLong + "' where CustID = 'a'"
            << "CustInfo.CustID";
        QTest::newRow("long text column") << "Update CustInfo Set OtherTels = '" + QString(500, '1') + "'"
                                          << "";
        QTest::newRow("expression") << "Update CustInfo Set CustID = CustID || '" + TooLong + "'"
                                    << "";
        QTest::newRow("unknown table") << "Insert into Other Values('" + TooLong + "')"
                                       << "";
        QTest::newRow("select") << "Select * from CustInfo where CustID = '" + TooLong + "'"
                                << "";
    }
    void textsAreHeldToTheirColumn() {
        QFETCH(QString, sql);
        QFETCH(QString, column);
        const QString refusal = TextTooLongForColumn(sql);
        if (column.isEmpty())
            QCOMPARE(refusal, QString());
        else
            QVERIFY2(refusal.startsWith(column + "最多14个字，要保存的内容有"), qPrintable(refusal));
    }
};

QTEST_GUILESS_MAIN(TestColumnFit)
#include "tst_columnfit.moc"
