/*
 * Exercises TDataBaseForm, the grid window base, through two subclasses: ProductGrid opens
 * ProductInfo and sets captions, money and dictionary display and hidden fields before calling
 * GridLayoutChanged, while LogGrid opens the operator log through OpenGridQuery, whose callback
 * says whether the whole list was read. Each test builds its own TestDatabase, fills it with the
 * helpers below, and then drives the grid with real header clicks. It checks the model's texts,
 * the column titles with their sort marks, the layout file written on close, and what the operator
 * is told when a long read completes or fails. The helpers reach the grid only through DBGridEh1
 * and its model.
 */
#include <QAbstractItemModelTester>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "data/dmwater.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "ui/grid/databaseform.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/gridlayoutfile.h"
#include "ui/grid/gridmodel.h"

namespace {

// A grid window over ProductInfo, as the master-data windows build theirs.
class ProductGrid : public TDataBaseForm {
public:
    // The caption is also what names the layout file: layoutFileWrittenAtFirstCloseOnly finds the
    // file through GridLayoutPath of this default text, so a test that must not share that stored
    // layout passes its own caption.
    explicit ProductGrid(const QString& caption = QStringLiteral("产品测试")) {
        setWindowTitle(caption);
        InitGridInfo(QStringLiteral("产品信息表"));
    }
    // The display settings work on the fields of the opened data set, so they follow OpenQuery,
    // and GridLayoutChanged comes last so the grid picks up the labels, conventions and hidden
    // field.
    void load(const QString& sql = QStringLiteral("Select * from ProductInfo")) {
        DataModule().OpenQuery(GridDataSet, sql);
        ApplyDisplayLabels(GridDataSet, "Display.ini", "产品信息表");
        SetMoneyDisplay(GridDataSet, "OrderPrice");
        SetDictDisplay(GridDataSet, "ProductType", "订单类型");
        // Rows carry six values, so with Memo hidden the model shows five columns, as the first
        // test checks.
        HideFields(GridDataSet, {"Memo"});
        GridLayoutChanged();
    }
};

// A grid window over the operator log, as the log query reads it: the rows follow the first ones.
class LogGrid : public TDataBaseForm {
public:
    LogGrid() { setWindowTitle(QStringLiteral("日志测试")); }
    bool search(const QString& sql) {
        // The callback runs once the read has settled. settled collects each call's flag so a test
        // can see it ran exactly once, and figure keeps what WholeListFigure makes of the count
        // read by then: the count itself when the list is complete, a not-whole marker when it is
        // not.
        return OpenGridQuery(sql, {}, [this](bool complete) {
            settled << complete;
            figure = WholeListFigure(QString::number(GridDataSet.recordCount()));
        });
    }
    using TDataBaseForm::ExportGridRows;
    QList<bool> settled;
    QString figure;
};

// All rows go in under one transaction. Row n is stamped n seconds after start and carries n in
// its text, so ordering by InfoDate gives insertion order and row 2999 is the newest of 3000.
void addLogRows(TestDatabase& db, int count) {
    db.dm().BeginTrans();
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    for (int n = 0; n < count; ++n)
        db.dm().ExecSql(QStringLiteral("Insert Into LogInfo Values ('%1', 'admin', '行%2', '')")
                            .arg(start.addSecs(n).toString("yyyy-MM-dd HH:mm:ss"))
                            .arg(n));
    db.dm().CommitTrans();
}

// The names are inserted out of alphabetical order (B, A, C), with types 2, 1, 3, prices 10, 12.5,
// -3 and stocks 5, 7, 1. A plain select shows them in this order, and only the first has a memo.
void addProducts(TestDatabase& db) {
    db.dm().ExecSql("Insert into ProductInfo Values ('B桶', '2', 10, 5, 0, 'm')");
    db.dm().ExecSql("Insert into ProductInfo Values ('A水', '1', 12.5, 7, 0, '')");
    db.dm().ExecSql("Insert into ProductInfo Values ('C票', '3', -3, 1, 0, '')");
}

void clickTitle(TDataBaseForm& form, int column) {
    QHeaderView* header = form.DBGridEh1->horizontalHeader();
    // sectionViewportPosition takes a logical index, so column is a model column wherever it has
    // been moved to. The click lands 5 pixels inside the section, at half the header's height.
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Reads rows in model order, so a sort shows up as the model's rows changing places.
QStringList columnTexts(TDataBaseForm& form, int column) {
    QStringList texts;
    auto* model = form.DBGridEh1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

}  // namespace

class TestDataBaseForm : public QObject {
    Q_OBJECT
private slots:
    // Panel1 and DBGridEh1 are looked up by object name, which code outside the form relies on.
    // The last load, which matches no rows, puts the empty result under the model tester.
    void gridShowsCaptionsConventionsAndHidesInternals() {
        TestDatabase db;
        addProducts(db);
        ProductGrid form;
        QVERIFY(form.findChild<QFrame*>("Panel1"));
        QCOMPARE(form.findChild<QTableView*>("DBGridEh1"), form.DBGridEh1);
        form.load();
        // The tester lives to the end of the test, so it also checks the model through the second,
        // empty load.
        QAbstractItemModelTester tester(form.DBGridEh1->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(form.DBGridEh1->model()->columnCount(), 5);
        QCOMPARE(form.ColumnTitle(0), QString("产品名称"));
        // Type codes 2, 1, 3 are shown through the dictionary as their names, not as the stored
        // codes.
        QCOMPARE(columnTexts(form, 1), QStringList({"空桶", "饮用水", "水票"}));
        // Money shows the currency sign and two decimals, and a minus sign comes after the
        // currency sign: -3 reads ￥-3.00.
        QCOMPARE(columnTexts(form, 2), QStringList({"￥10.00", "￥12.50", "￥-3.00"}));
        QCOMPARE(form.DBGridEh1->selectionBehavior(), QAbstractItemView::SelectRows);
        form.load("Select * from ProductInfo where ProductType = '9'");
    }

    // Clicks cycle one column between ascending (▲) and descending (▼). A click on another column
    // moves the mark there and clears it from the old title.
    void titleClicksSortAndMark() {
        TestDatabase db;
        addProducts(db);
        ProductGrid form;
        form.show();
        form.load();
        clickTitle(form, 0);
        QCOMPARE(form.ColumnTitle(0), QString("产品名称▲"));
        QCOMPARE(form.SortColumn, 0);
        QCOMPARE(columnTexts(form, 0), QStringList({"A水", "B桶", "C票"}));

        clickTitle(form, 0);
        QCOMPARE(form.ColumnTitle(0), QString("产品名称▼"));
        QCOMPARE(columnTexts(form, 0), QStringList({"C票", "B桶", "A水"}));

        clickTitle(form, 0);
        QCOMPARE(form.ColumnTitle(0), QString("产品名称▲"));

        clickTitle(form, 3);
        QCOMPARE(form.ColumnTitle(0), QString("产品名称"));
        QCOMPARE(form.ColumnTitle(3), QString("库存▲"));
        // The stocks 5, 7, 1 sort ascending to 1, 5, 7.
        QCOMPARE(columnTexts(form, 3), QStringList({"1", "5", "7"}));

        // A new query brings the query's order; the mark stays and the next click sorts descending.
        form.load("Select * from ProductInfo order by ProductName desc");
        // The query's own order, ProductName descending, is C票, B桶, A水, whose stocks read 1, 5, 7.
        // The kept ▲ mark makes the next click a descending sort.
        QCOMPARE(columnTexts(form, 3), QStringList({"1", "5", "7"}));
        QCOMPARE(form.ColumnTitle(3), QString("库存▲"));
        clickTitle(form, 3);
        QCOMPARE(form.ColumnTitle(3), QString("库存▼"));
        QCOMPARE(columnTexts(form, 3), QStringList({"7", "5", "1"}));
    }

    // With no rows a title click is ignored: SortColumn stays -1 and the title gets no mark.
    void titleClickWithoutRowsDoesNothing() {
        TestDatabase db;
        ProductGrid form;
        form.show();
        form.load();
        clickTitle(form, 0);
        QCOMPARE(form.SortColumn, -1);
        QCOMPARE(form.ColumnTitle(0), QString("产品名称"));
    }

    // The file does not exist while the first form is open. It is written when that form is
    // destroyed, with the columns in visual order.
    void layoutFileWrittenAtFirstCloseOnly() {
        TestDatabase db;
        addProducts(db);
        const QString path = GridLayoutPath("产品测试");
        {
            ProductGrid form;
            form.show();
            form.load();
            QHeaderView* header = form.DBGridEh1->horizontalHeader();
            // Moving section 3 to the front puts QuantityInStore first. ProductName, logical 0, is
            // now at visual 1, so its width of 150 is stored as the second entry.
            header->moveSection(3, 0);
            header->resizeSection(0, 150);
            QVERIFY(!QFile::exists(path));
        }
        QVERIFY(QFile::exists(path));
        const auto saved = ReadGridLayout(path);
        QVERIFY(saved);
        QCOMPARE(saved->first().fieldName, QString("QuantityInStore"));
        QCOMPARE(saved->at(1).fieldName, QString("ProductName"));
        QCOMPARE(saved->at(1).width, 150);
        {
            // Same caption: the stored layout is restored, later changes are not saved.
            ProductGrid form;
            form.show();
            form.load();
            QHeaderView* header = form.DBGridEh1->horizontalHeader();
            // The restored layout puts logical 3 back at visual 0 and gives logical 0 its width of
            // 150.
            QCOMPARE(header->logicalIndex(0), 3);
            QCOMPARE(header->sectionSize(0), 150);
            header->resizeSection(0, 60);
        }
        // Once the file exists, closing does not rewrite it, so the 60 set above is lost.
        QCOMPARE(ReadGridLayout(path)->at(1).width, 150);
    }

    void columnsKeepTheirPlaceAndWidthAcrossQueries() {
        TestDatabase db;
        addProducts(db);
        // Its own caption gives this form a layout file of its own.
        ProductGrid form(QStringLiteral("产品列宽"));
        form.show();
        form.load();
        QHeaderView* header = form.DBGridEh1->horizontalHeader();
        // Lists field names from visual position 0 upward, mapping each through logicalIndex, so
        // the comparison covers both column order and field set.
        const auto visualNames = [&] {
            const auto* model = static_cast<const GridModel*>(form.DBGridEh1->model());
            QStringList names;
            for (int visual = 0; visual < header->count(); ++visual)
                names << model->columnFieldName(header->logicalIndex(visual));
            return names;
        };
        const QStringList allColumns = visualNames();
        const int nameWidth = header->sectionSize(0);
        header->resizeSection(1, 77);

        // A query without some columns, then one that brings them back: same order, same widths.
        form.load("Select ProductName, QuantityInStore from ProductInfo");
        QCOMPARE(header->count(), 2);
        form.load();
        QCOMPARE(visualNames(), allColumns);
        QCOMPARE(header->sectionSize(1), 77);

        // A fitted column keeps its width when longer texts arrive.
        db.plant(QStringLiteral("Insert into ProductInfo Values ('%1', '1', 1, 1, 0, '')")
                     .arg(QString(60, QChar(0x6C34))));
        // The fourth row brings a 60-character name, and column 0 keeps its first fitted width
        // instead of widening.
        form.load();
        QCOMPARE(form.GridDataSet.recordCount(), 4);
        QCOMPARE(header->sectionSize(0), nameWidth);
    }

    void enterMovesFocusToNextControl() {
        TestDatabase db;
        ProductGrid form;
        // Both edits are children of Panel1, second created after first.
        auto* first = new QLineEdit(form.Panel1);
        auto* second = new QLineEdit(form.Panel1);
        // Only first is wired, and Return in it moves focus on to second.
        form.WireEnterKey({first});
        form.show();
        // Keyboard focus is only given inside an active window, so the test waits for activation
        // before setting focus.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(second->hasFocus());
    }

    void hiddenGridWindowHasItsCaption() {
        TestDatabase db;
        // A form built with no query starts with its default caption, in Browsing mode and
        // unsorted.
        TDataBaseForm1 form;
        QCOMPARE(form.windowTitle(), QString("DataBaseForm1"));
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        QCOMPARE(form.SortColumn, -1);
    }

    // A long list: the grid has its first rows when the search returns, the figure waits for the last row,
    // and a click on a title sorts every row, not the ones read so far.
    void longListSettlesWithItsWholeFigure() {
        TestDatabase db;
        addLogRows(db, 3000);
        LogGrid form;
        form.show();
        QVERIFY(form.search("Select * from LogInfo order by InfoDate"));
        // At least 200 rows are already in the data set when search returns, before the read
        // settles.
        QVERIFY(form.GridDataSet.recordCount() >= 200);
        // Waits until the callback has run exactly once, reporting a complete list.
        QTRY_COMPARE(form.settled, QList<bool>{true});
        QCOMPARE(form.figure, QString("3000"));
        QVERIFY(form.search("Select * from LogInfo order by InfoDate"));
        // Two clicks leave column 0 (InfoDate) descending, so the newest row, text index 2999,
        // comes first, and all 3000 rows are in the data set.
        clickTitle(form, 0);
        clickTitle(form, 0);
        QCOMPARE(form.GridDataSet.recordCount(), 3000);
        QCOMPARE(form.GridDataSet.text(0, "InfoText"), QString("行2999"));
    }

    // The statement fails after the first rows: the operator is told how many rows the grid shows, the
    // figure says the list is not whole, and export refuses the part.
    void listFailingHalfWaySaysSo() {
        if (TestDatabase::onServer())
            QSKIP("the server's driver reads a result whole before its first row");
        TestDatabase db;
        addLogRows(db, 1000);
        ScriptedMessagesGuard messages;
        LogGrid form;
        // Rows are one second apart from midnight, so the case branch is first reached at row 600.
        // There the absolute value of the smallest 64-bit integer cannot be represented and the
        // read fails, which is why fewer than 600 rows arrive.
        QVERIFY(
            form.search("Select InfoText, case when InfoDate >= '2026-01-01 00:10:00' then "
                        "abs(-9223372036854775807 - 1) end as Boom from LogInfo order by InfoDate"));
        QTRY_COMPARE(form.settled, QList<bool>{false});
        QCOMPARE(form.figure, QString("（未读完）"));
        // The failure is reported once, and the message states the number of rows the grid holds.
        QCOMPARE(messages->shown.size(), size_t(1));
        QVERIFY2(messages->shown[0].text.startsWith(
                     QStringLiteral("列表没有读完，只显示了前%1条：").arg(form.GridDataSet.recordCount())),
                 qPrintable(messages->shown[0].text));
        QVERIFY(form.GridDataSet.recordCount() < 600);
        // Export on a list that was not read to the end shows a second message asking for a new
        // query instead of exporting.
        form.ExportGridRows();
        QCOMPARE(messages->shown.size(), size_t(2));
        QCOMPARE(messages->shown[1].text, QString("列表没有读完，请重新查询。"));
    }
};

QTEST_MAIN(TestDataBaseForm)
#include "tst_databaseform.moc"
