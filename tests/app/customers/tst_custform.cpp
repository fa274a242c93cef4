/*
 * Exercises the customer tab: its list and colours, the Enter-key path through the quick-entry
 * fields, search, quick insert and delete, and how it handles WM_LOCATECUST and WM_REFRESHCUSTS.
 * Each test builds a TabFixture, which seeds the customers and two products, registers the tab and
 * a RecordingOrderTab in Tabs(), embeds the tab in a shown RecordingMainWindow, and resets Tabs()
 * when destroyed. The order tab's listed shows whose orders the tab asked for, and the main
 * window's statusTexts shows the counts it reported. shown reads a grid cell as displayed, and
 * textColourOfRow reads the pixels drawn for a row.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "custfixture.h"
#include "customers/tcustdetailform.h"
#include "customers/tcustform.h"
#include "formcontrols.h"
#include "mainform/tabwindows.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/grid/gridmodel.h"

namespace {

// The customer tab embedded in a recording main window, with a recording order tab beside it.
struct TabFixture {
    // With withCustomers false CustInfo starts empty; the two products are always added, so the
    // product combos have entries.
    explicit TabFixture(TestDatabase& db, bool withCustomers = true) {
        if (withCustomers)
            AddCustomers(db);
        db.dm().ExecSql("Insert into ProductInfo Values ('纯净水', '1', 8, 100, 12.5, '')");
        db.dm().ExecSql("Insert into ProductInfo Values ('矿泉水', '1', 9, 20, 15, '')");
        // Registered before InitCustomerTab, since opening the tab already lists the first
        // customer's orders.
        Tabs().OrderForm = &orders;
        tab = new TCustForm(&main);
        Tabs().CustForm = tab;
        tab->InitCustomerTab();
        // Big enough for the rows the tests click and grab to be laid out inside the viewport.
        main.resize(1000, 600);
        tab->resize(1000, 600);
        main.show();
    }
    // Clears the registry before the members die, so no later test finds pointers to them.
    ~TabFixture() { Tabs() = TabWindows(); }

    // Sorted, so comparisons do not depend on the order of the tab's rows.
    QStringList listed() const {
        QStringList ids;
        for (int row = 0; row < tab->GridDataSet.recordCount(); ++row)
            ids << tab->GridDataSet.text(row, "CustID");
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void clickRow(int row) {
        // Selects the row, then clicks the centre of its first cell in the viewport, where the tab
        // reacts to a clicked row.
        tab->SelectRow(row);
        QTest::mouseClick(tab->DBGridEh1->viewport(), Qt::LeftButton, {},
                          tab->DBGridEh1->visualRect(tab->DBGridEh1->model()->index(row, 0)).center());
    }
    qintptr send(int msg, const QString& text) {
        const MessageText param(text);
        // A null text sends 0; otherwise param stays alive for the whole sendMessage call, so the
        // tab can read the text it points to.
        return sendMessage(tab, msg, 0, text.isNull() ? 0 : param.param());
    }

    RecordingOrderTab orders;
    RecordingMainWindow main;
    TCustForm* tab;
};

QString shown(TCustForm& tab, int row, const char* field) {
    // The field's index in the DataSet is mapped to its grid column through the grid model.
    const int column = tab.gridModel()->columnOfField(tab.GridDataSet.fieldIndex(field));
    // Reads the displayed text, so codes come out as dictionary texts and amounts as formatted
    // money.
    return tab.DBGridEh1->model()->index(row, column).data().toString();
}

// The colour of the text drawn in a grid row: its most saturated pixel.
QColor textColourOfRow(TCustForm& tab, int row) {
    // Column 1 of the row, the name column, as it was drawn in the viewport.
    const QImage image = tab.DBGridEh1->viewport()->grab().toImage();
    QRect rect = tab.DBGridEh1->visualRect(tab.DBGridEh1->model()->index(row, 1));
    rect = rect.intersected(image.rect());
    // White has zero saturation, so any coloured pixel replaces it, and red or blue text pixels
    // beat the grey and white around them.
    QColor strongest(Qt::white);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y).hsvSaturation() > strongest.hsvSaturation())
                strongest = image.pixelColor(x, y);
    return strongest;
}

void chooseType(TCustForm& tab, const QString& name) {
    tab.cmbCustType->setCurrentIndex(tab.cmbCustType->findText(name));
}

}  // namespace

class TestCustForm : public QObject {
    Q_OBJECT
private slots:
    void openingListsEveryCustomerAndSelectsTheFirst() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        // The five customers from AddCustomers, with C001 first.
        QCOMPARE(tab.GridDataSet.recordCount(), 5);
        QCOMPARE(tab.GridDataSet.text(0, "CustID"), QString("C001"));
        QCOMPARE(tab.EdtCustID->text(), QString("C001"));
        QCOMPARE(tab.EdtTel->text(), QString("88001234"));
        QCOMPARE(tab.EdtCustName->text(), QString("张家"));
        QCOMPARE(tab.EdtAddress->text(), QString("东街1号"));
        QCOMPARE(tab.EdtContactName->text(), QString("张三"));
        QCOMPARE(tab.cmbCustType->currentText(), QString("家庭"));
        QCOMPARE(tab.cmbProductType->currentText(), QString("饮用水"));
        QCOMPARE(tab.cmbPrdtName->count(), 2);
        // Opening selects C001 and asks the order tab for its orders exactly once.
        QCOMPARE(f.orders.listed, QStringList{"C001"});

        QStringList titles;
        for (int column = 0; column < tab.DBGridEh1->model()->columnCount(); ++column)
            titles << tab.ColumnTitle(column);
        QCOMPARE(titles, (QStringList{"客户编号", "客户名称", "区域", "客户类别", "送水地址", "联系人",
                                      "联系电话", "其他电话", "未付款", "备注"}));
        const int supplier = tab.GridDataSet.locate("CustID", "s-01");
        QCOMPARE(shown(tab, supplier, "CustType"), QString("供应商"));
        // A region code with no dictionary entry shows as an empty cell, for s-01 and for K'9's
        // 99.
        QCOMPARE(shown(tab, supplier, "Region"), QString());
        QCOMPARE(shown(tab, tab.GridDataSet.locate("CustID", "K'9"), "Region"), QString());
        QCOMPARE(shown(tab, 0, "Region"), QString("城东"));
        QCOMPARE(shown(tab, tab.GridDataSet.locate("CustID", "D100"), "UnPayAmt"), QString("￥12.50"));

        tab.ShowCustomerCount();
        // Five customers, one of them (D100) with an unpaid amount.
        QCOMPARE(f.main.statusTexts, QStringList{"客户窗体：5条客户信息,其中1条有欠费情况"});
        // Kind C for a customer and S for a supplier, following the selected row's type.
        QCOMPARE(tab.CurrentCustomerKind(), QString("C"));
        QCOMPARE(tab.CurrentCustomerID(), QString("C001"));
        f.clickRow(supplier);
        QCOMPARE(tab.CurrentCustomerKind(), QString("S"));
        QCOMPARE(tab.CurrentCustomerID(), QString("s-01"));
        QCOMPARE(tab.EdtCustID->text(), QString("s-01"));
        QCOMPARE(tab.cmbCustType->currentText(), QString("供应商"));
        QCOMPARE(f.orders.listed.last(), QString("s-01"));
        f.clickRow(tab.GridDataSet.locate("CustID", "K'9"));
        QCOMPARE(tab.cmbCustType->currentText(), QString("单位"));
        QCOMPARE(f.orders.listed.last(), QString("K'9"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void debtorsAreDrawnRedAndTheOthersBlue() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        tab.DBGridEh1->clearFocus();
        const QColor debtor = textColourOfRow(tab, tab.GridDataSet.locate("CustID", "D100"));
        const QColor other = textColourOfRow(tab, tab.GridDataSet.locate("CustID", "C002"));
        // The thresholds allow for anti-aliased edges; the colour's name goes into the failure
        // message.
        QVERIFY2(debtor.red() > 200 && debtor.green() < 80 && debtor.blue() < 80, qPrintable(debtor.name()));
        QVERIFY2(other.blue() > 200 && other.red() < 80 && other.green() < 80, qPrintable(other.name()));
    }

    void enterMovesThroughTheEntryToSaveOrSearch() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        // Focus only moves while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&f.main));
        tab.EdtCustID->setFocus();
        QStringList path;
        // Nine Returns from the number field walk the entry fields in order and end on Save.
        for (int step = 0; step < 9; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            path << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(path, (QStringList{"EdtTel", "EdtCustName", "cmbCustType", "EdtAddress", "EdtContactName",
                                    "cmbProductType", "cmbPrdtName", "ceOnePrice", "BBtnSave"}));
        // With Save disabled, Return on the price moves to the search button instead.
        tab.BBtnSave->setEnabled(false);
        tab.ceOnePrice->setFocus();
        QTest::keyClick(tab.ceOnePrice, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tab.BBtnSrcCust);
    }

    void popupOpensTheCurrentCustomerOrAnEmptyRecord() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        f.clickRow(tab.GridDataSet.locate("CustID", "C002"));
        QStringList opened;
        // Each call queues one closer 10 ms ahead. The trigger and the double-click only return
        // once the detail window has closed, so the closer runs while it is open, records its mode
        // and number, and closes it.
        const auto closeDetail = [&] {
            QTimer::singleShot(10, [&] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* form = qobject_cast<TCustDetailForm*>(window); form && form->isVisible()) {
                        opened << form->Mode() + ":" + form->EdtCustID->text();
                        form->close();
                    }
            });
        };
        closeDetail();
        tab.PiModify->trigger();
        closeDetail();
        tab.PiAdd->trigger();
        closeDetail();
        // A press and a double-click on row 0 select C001 and open it for editing.
        const QPoint first = tab.DBGridEh1->visualRect(tab.DBGridEh1->model()->index(0, 0)).center();
        QTest::mousePress(tab.DBGridEh1->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(tab.DBGridEh1->viewport(), Qt::LeftButton, {}, first);
        // PiModify opens the selected C002, PiAdd an empty new record, and the double-click the
        // clicked customer.
        QCOMPARE(opened, (QStringList{"Mod:C002", "New:", "Mod:C001"}));
    }

    void anEmptyListHasNoCurrentCustomer() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db, false);
        f.tab->ShowCustomerCount();
        QCOMPARE(f.main.statusTexts, QStringList{"客户窗体：目前没有客户信息"});
        QCOMPARE(f.tab->CurrentCustomerKind(), QString());
        QCOMPARE(f.tab->CurrentCustomerID(), QString());
        QCOMPARE(f.orders.listed, QStringList());
        bool opened = false;
        // Would record and close any detail window that opened; with no rows the double-click
        // opens none.
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TCustDetailForm*>(window); form && form->isVisible()) {
                    opened = true;
                    form->close();
                }
        });
        f.tab->DBGridEh1DblClick();
        QVERIFY(!opened);
    }

    void quickEntryRefusesMissingFieldsAndStoredNumbersInAnyCase() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        QVERIFY(QTest::qWaitForWindowActive(&f.main));
        // Refresh clears the entry, leaving no type chosen.
        click(tab, "BBtnRefresh");
        QCOMPARE(tab.cmbCustType->currentIndex(), -1);
        click(tab, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList{"请输入客户编号!"});
        QVERIFY(tab.EdtCustID->hasFocus());
        TypeText(tab.EdtCustID, " c001 ");
        click(tab, "BBtnSave");
        QCOMPARE(msgs->texts().last(), QString("请输入电话!"));
        QVERIFY(tab.EdtTel->hasFocus());
        TypeText(tab.EdtTel, "12345");
        // Stored as C001 and not among the rows of the current search either.
        TypeText(tab.EdtCustName, "东风");
        // Number, telephone and name together match no row, so C001 is not in the grid when the
        // save checks for duplicates.
        click(tab, "BBtnSrcCust");
        QCOMPARE(f.listed(), QStringList());
        TypeText(tab.EdtCustName, "新户");
        click(tab, "BBtnSave");
        QCOMPARE(msgs->texts().last(), QString("客户编号c001已经存在!"));
        QCOMPARE(db.count("CustInfo"), 5);
        // A refused save keeps the entry as typed.
        QCOMPARE(tab.EdtCustID->text(), QString(" c001 "));
        QCOMPARE(tab.EdtCustName->text(), QString("新户"));
        // Longer numbers than the column holds cannot be typed.
        TypeText(tab.EdtCustID, "1234567890ABCDEFG");
        QCOMPARE(tab.EdtCustID->text(), QString("1234567890ABCD"));
    }

    void quickEntrySavesTheCustomerWithOnePriceLine() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        db.dm().setStatementLogging(true);
        TypeText(tab.EdtCustID, " N1 ");
        TypeText(tab.EdtTel, " 13500001111 ");
        TypeText(tab.EdtCustName, "O'Neil 家");
        chooseType(tab, "单位");
        TypeText(tab.EdtAddress, "河西路2号");
        TypeText(tab.EdtContactName, "老王");
        tab.cmbPrdtName->setCurrentIndex(tab.cmbPrdtName->findText("矿泉水"));
        TypeText(tab.ceOnePrice, "11.5");
        click(tab, "BBtnSave");

        // Blanks around the number and telephone are dropped, the quote is doubled, and the type
        // is stored as its code 02; only these six columns are inserted.
        QCOMPARE(db.dm().statementLog().filter("Insert into CustInfo"),
                 QStringList{"Insert into CustInfo (CustID, ContactTel, CustName,CustType, CustAddr, "
                             "ContactName) Values('N1','13500001111','O''Neil 家','02','河西路2号','老王')"});
        QCOMPARE(db.dm().statementLog().filter("Insert into CustProductInfo"),
                 QStringList{"Insert into CustProductInfo Values( 'N1','1','矿泉水',11.5,'')"});
        // UnPayAmt was not inserted and reads back as 0.
        QCOMPARE(db.row("Select CustName, CustType, UnPayAmt from CustInfo where CustID = 'N1'", "|"),
                 QString("O'Neil 家|02|0"));
        QCOMPARE(db.row("Select ProductName, Price from CustProductInfo where CustID = 'N1'", "|"),
                 QString("矿泉水|11.5"));
        // The list now holds N1, and the status line was recounted.
        QCOMPARE(tab.GridDataSet.recordCount(), 6);
        QCOMPARE(f.main.statusTexts.last(), QString("客户窗体：6条客户信息,其中1条有欠费情况"));
        // The entry keeps its values after a save.
        QCOMPARE(tab.EdtCustName->text(), QString("O'Neil 家"));
        QCOMPARE(msgs->texts(), QStringList());

        // A product type without products gives the customer row only.
        TypeText(tab.EdtCustID, "N2");
        // This type has no products, so the name combo is empty.
        tab.cmbProductType->setCurrentIndex(tab.cmbProductType->findText("日用商品"));
        QCOMPARE(tab.cmbPrdtName->count(), 0);
        click(tab, "BBtnSave");
        QCOMPARE(db.count("CustInfo"), 7);
        // With no product chosen, no price line is written.
        QCOMPARE(db.scalar("Select Count(*) from CustProductInfo where CustID = 'N2'"), QString("0"));
    }

    void aRefusedQuickInsertSaysWhyAndKeepsTheEntry() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        // Every price-line insert now fails. The first product is still chosen, so the save tries
        // a price line after the customer row and both are rolled back.
        db.failOn("INSERT", "CustProductInfo", "price lines refused");
        TypeText(tab.EdtCustID, "N1");
        TypeText(tab.EdtTel, "135");
        click(tab, "BBtnSave");
        QCOMPARE(msgs->shown.size(), size_t(1));
        QVERIFY(msgs->shown[0].text.contains("price lines refused"));
        QVERIFY(msgs->shown[0].text.startsWith("客户信息没有保存"));
        // The customer row was rolled back as well.
        QCOMPARE(db.count("CustInfo"), 5);
        QCOMPARE(tab.EdtCustID->text(), QString("N1"));
        QCOMPARE(tab.EdtTel->text(), QString("135"));
    }

    // Each row fills some entry fields; filled fields are joined with and, and an empty field adds
    // no condition.
    void searchMatchesEachEntryField_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "" << QStringList{"C001", "C002", "D100", "K'9", "s-01"};
        // Part of the number matches, in any case, with the blanks around it dropped.
        QTest::newRow("number, any case") << " c00 "
                                          << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "" << QStringList{"C001", "C002"};
        // The telephone matches ContactTel or OtherTels.
        QTest::newRow("telephone or other numbers") << ""
                                                    << "6600"
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "" << QStringList{"C001", "C002"};
        QTest::newRow("other numbers only") << ""
                                            << "9999"
                                            << ""
                                            << ""
                                            << ""
                                            << "" << QStringList{"C001"};
        // A quote in the name must be escaped in the statement.
        QTest::newRow("name with a quote") << ""
                                           << ""
                                           << "O'Brien's"
                                           << ""
                                           << ""
                                           << "" << QStringList{"K'9"};
        QTest::newRow("type") << ""
                              << ""
                              << ""
                              << "家庭"
                              << ""
                              << "" << QStringList{"C001", "D100"};
        QTest::newRow("address") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "东街"
                                 << "" << QStringList{"C001", "D100"};
        QTest::newRow("contact") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "Tom" << QStringList{"K'9"};
        QTest::newRow("number and telephone") << "C"
                                              << "1122"
                                              << ""
                                              << ""
                                              << ""
                                              << "" << QStringList{"C002"};
        QTest::newRow("telephone and type") << ""
                                            << "0011"
                                            << ""
                                            << "学校"
                                            << ""
                                            << "" << QStringList{"C002"};
        QTest::newRow("name and address") << ""
                                          << ""
                                          << "张"
                                          << ""
                                          << "东街"
                                          << "" << QStringList{"C001"};
        QTest::newRow("number and contact") << "D"
                                            << ""
                                            << ""
                                            << ""
                                            << ""
                                            << "赵" << QStringList{"D100"};
    }
    void searchMatchesEachEntryField() {
        QFETCH(QString, id);
        QFETCH(QString, tel);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, address);
        QFETCH(QString, contact);
        QFETCH(QStringList, found);
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        // Refresh clears the entry, so only this row's fields count.
        click(tab, "BBtnRefresh");
        TypeText(tab.EdtCustID, id);
        TypeText(tab.EdtTel, tel);
        TypeText(tab.EdtCustName, name);
        // An empty type is left unchosen, so the combo stays at -1 after the refresh and adds no
        // condition.
        if (!type.isEmpty())
            chooseType(tab, type);
        TypeText(tab.EdtAddress, address);
        TypeText(tab.EdtContactName, contact);
        click(tab, "BBtnSrcCust");
        QCOMPARE(f.listed(), found);
        // D100 is the only debtor, so the debt count is 1 when D100 is found and 0 otherwise.
        QCOMPARE(
            f.main.statusTexts.last(),
            QString("客户窗体：%1条客户信息,其中%2条有欠费情况").arg(found.size()).arg(found.count("D100")));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void searchStatementJoinsConditionsWithBlanks() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        click(tab, "BBtnRefresh");
        TypeText(tab.EdtTel, "88");
        TypeText(tab.EdtCustName, "张'");
        chooseType(tab, "家庭");
        db.dm().setStatementLogging(true);
        click(tab, "BBtnSrcCust");
        // The telephone group is followed by two blanks before "and", the quote in the name is
        // doubled, and the type is searched by its code 01.
        QCOMPARE(
            db.dm().statementLog(),
            QStringList{"Select * from CustInfo Where ((ContactTel like '%88%') or (OtherTels like '%88%'))  "
                        "and CustName like '%张''%' and CustType = '01'"});
        QCOMPARE(f.listed(), QStringList());
    }

    void deletingRemovesTheCustomerAndItsPriceLines() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        // Answering no deletes nothing.
        msgs->answers = {false};
        click(tab, "BBtnDelCust");
        QCOMPARE(msgs->texts(), QStringList{"是否删除当前客户信息?"});
        QCOMPARE(db.count("CustInfo"), 5);

        msgs->answers = {true};
        click(tab, "BBtnDelCust");
        QCOMPARE(db.scalar("Select Count(*) from CustInfo where CustID = 'C001'"), QString("0"));
        QCOMPARE(db.scalar("Select Count(*) from CustProductInfo where CustID = 'C001'"), QString("0"));
        // CustMortInfo keeps its single row; only C001's customer row and price lines are removed.
        QCOMPARE(db.count("CustMortInfo"), 1);
        QCOMPARE(tab.GridDataSet.recordCount(), 4);
        // After a delete nothing is selected, the entry is cleared and the type goes back to 家庭.
        QCOMPARE(tab.EdtCustID->text(), QString());
        QCOMPARE(tab.cmbCustType->currentText(), QString("家庭"));
        QCOMPARE(f.main.statusTexts.last(), QString("客户窗体：4条客户信息,其中1条有欠费情况"));

        msgs->answers = {true};
        // With no current row the tab asks for a selection instead of confirming.
        click(tab, "BBtnDelCust");
        QCOMPARE(msgs->texts().last(), QString("请选择需要删除的客户信息"));
        QCOMPARE(db.count("CustInfo"), 4);
    }

    void locateSelectsTheCustomerWithoutReloading() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        // Z1 is in the table but not in the grid.
        db.dm().ExecSql("Insert into CustInfo (CustID, ContactTel) Values ('Z1', '1')");
        // The reply is 1 when the customer is found. The blanks are dropped and the row is
        // selected without reloading, so the count stays 5.
        QCOMPARE(f.send(WM_LOCATECUST, " D100 "), qintptr(1));
        QCOMPARE(tab.CurrentRow(), tab.GridDataSet.locate("CustID", "D100"));
        QCOMPARE(tab.EdtCustID->text(), QString("D100"));
        QCOMPARE(tab.EdtCustName->text(), QString("欠款户"));
        QCOMPARE(f.orders.listed.last(), QString("D100"));
        QCOMPARE(tab.GridDataSet.recordCount(), 5);

        // Z1 is not in the grid, so the selection and the entry are cleared and the order tab is
        // not asked again.
        f.send(WM_LOCATECUST, "Z1");
        QCOMPARE(tab.CurrentRow(), -1);
        QCOMPARE(tab.CurrentCustomerID(), QString());
        QCOMPARE(tab.EdtCustID->text(), QString());
        QCOMPARE(f.orders.listed.last(), QString("D100"));
    }

    void refreshReloadsAndSelectsTheCustomer() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TabFixture f(db);
        TCustForm& tab = *f.tab;
        TypeText(tab.EdtCustName, "张");
        click(tab, "BBtnSrcCust");
        QCOMPARE(tab.GridDataSet.recordCount(), 1);
        db.dm().ExecSql("Insert into CustInfo (CustID, CustName, ContactTel) Values ('Z1', '新来的', '1')");
        // On a filtered list the refresh reloads every customer and selects the one named.
        f.send(WM_REFRESHCUSTS, "Z1");
        QCOMPARE(tab.GridDataSet.recordCount(), 6);
        QCOMPARE(tab.CurrentCustomerID(), QString("Z1"));
        QCOMPARE(tab.EdtCustName->text(), QString("新来的"));
        QCOMPARE(f.orders.listed.last(), QString("Z1"));

        // A list of every customer: only the saved customer's row is read again.
        db.dm().ExecSql("Update CustInfo set CustName = '张家新名', UnPayAmt = 3 where CustID = 'C002'");
        const int c002 = tab.GridDataSet.locate("CustID", "C002");
        db.dm().ExecSql("Insert into CustInfo (CustID, ContactTel) Values ('A0', '2')");
        db.dm().setStatementLogging(true);
        // With every customer listed, only C002's row is read again, so A0 is still missing from
        // the grid after this message.
        f.send(WM_REFRESHCUSTS, "C002");
        QCOMPARE(db.dm().statementLog(), QStringList{"Select * from CustInfo where CustID = 'C002'"});
        QCOMPARE(tab.GridDataSet.recordCount(), 6);
        QCOMPARE(tab.CurrentRow(), c002);
        QCOMPARE(tab.EdtCustName->text(), QString("张家新名"));
        QCOMPARE(shown(tab, c002, "UnPayAmt"), QString("￥3.00"));
        // An unknown id in other case appends the stored A0 as the last row but selects nothing;
        // the exact case then selects row 6.
        f.send(WM_REFRESHCUSTS, "a0");
        QCOMPARE(tab.GridDataSet.recordCount(), 7);
        QCOMPARE(tab.GridDataSet.text(6, "CustID"), QString("A0"));
        QCOMPARE(tab.CurrentRow(), -1);
        f.send(WM_REFRESHCUSTS, "A0");
        QCOMPARE(tab.GridDataSet.recordCount(), 7);
        QCOMPARE(tab.CurrentRow(), 6);
        db.dm().setStatementLogging(false);

        const int listedBefore = f.orders.listed.size();
        db.dm().ExecSql("Delete from CustInfo where CustID = 'A0'");
        db.dm().ExecSql("Delete from CustInfo where CustID = 'Z1'");
        // A null text reloads the list without selecting anyone and without asking the order tab.
        f.send(WM_REFRESHCUSTS, QString());
        QCOMPARE(tab.GridDataSet.recordCount(), 5);
        QCOMPARE(tab.EdtCustID->text(), QString());
        QCOMPARE(f.orders.listed.size(), listedBefore);
    }

    // A list longer than its first rows: the tab shows them at once, says it is still reading instead of
    // counting them, and counts the whole list when its last row is in; a save locates its customer
    // among every row.
    void longListIsCountedWhenWhole() {
        TestDatabase db;
        // Every third of the 1500 rows owes 5, which makes 500 debtors.
        db.dm().BeginTrans();
        for (int n = 0; n < 1500; ++n)
            db.dm().ExecSql(QStringLiteral("Insert into CustInfo (CustID, CustName, CustType, UnPayAmt) "
                                           "Values ('L%1', '客户%1', '01', %2)")
                                .arg(n, 4, 10, QLatin1Char('0'))
                                .arg(n % 3 == 0 ? 5 : 0));
        db.dm().CommitTrans();
        ScriptedMessagesGuard msgs;
        TabFixture f(db, false);
        TCustForm& tab = *f.tab;
        // The first rows are in the grid right after opening, while the rest may still be read.
        QVERIFY(tab.GridDataSet.recordCount() >= 200);
        tab.ShowCustomerCount();
        const QString whole = QStringLiteral("客户窗体：1500条客户信息,其中500条有欠费情况");
        // The count may come before or after the last row is in, so either text is accepted.
        QVERIFY2(f.main.statusTexts.last() == whole ||
                     f.main.statusTexts.last() == QStringLiteral("客户窗体：正在读取客户信息……"),
                 qPrintable(f.main.statusTexts.last()));
        // Waits until the whole list is in and counted.
        QTRY_COMPARE(f.main.statusTexts.last(), whole);
        QCOMPARE(tab.GridDataSet.recordCount(), 1500);

        // Reload starts reading again, and the refresh right after must still find L1499, the last
        // row, among all 1500.
        tab.ReloadCustomers();
        f.send(WM_REFRESHCUSTS, "L1499");
        QCOMPARE(tab.EdtCustID->text(), QString("L1499"));
        QCOMPARE(tab.GridDataSet.recordCount(), 1500);
    }
};

QTEST_MAIN(TestCustForm)
#include "tst_custform.moc"
