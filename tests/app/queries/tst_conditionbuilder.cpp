/*
 * Tests the complex-condition dialogs for customers and orders. Choosing a field shows the editor
 * for its kind. BBtnAdd turns the field, operator and value into a display line in ListBox1 and a
 * SQL fragment in SqlList, and BBtnDel removes the selected condition from both. BBtnSrc joins the
 * fragments with and, loads the rows into the DataSet the dialog was given, and calls the
 * callback. The targets are built from the Packet.ini and Display.ini sections, so combo positions
 * index their fields. The last checks compare each position's condition kind with the column kind
 * in the schema catalogue.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "clock.h"
#include "data/schema/catalogue.h"
#include "formcontrols.h"
#include "queries/conditiontext.h"
#include "queries/tdetlsrcsetform.h"
#include "queryfixture.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/grid/gridinifields.h"

namespace {

// The customer query's data set before its first search: the fields of "客户信息".
DataSet customerTarget() {
    DataSet target;
    BuildPacketFields(target, QStringLiteral("Packet.ini"), QStringLiteral("客户信息"));
    ApplyDisplayLabels(target, QStringLiteral("Display.ini"), QStringLiteral("客户信息"));
    return target;
}

// The order-side counterpart of customerTarget, built from the 订单信息 sections, with 25 fields.
DataSet billTarget() {
    DataSet target;
    BuildPacketFields(target, QStringLiteral("Packet.ini"), QStringLiteral("订单信息"));
    ApplyDisplayLabels(target, QStringLiteral("Display.ini"), QStringLiteral("订单信息"));
    return target;
}

void chooseField(TDetlSrcSetForm& form, int position) {
    form.cmbSelectItem->setCurrentIndex(position);
}

QRadioButton* operatorButton(TDetlSrcSetForm& form, const QString& name) {
    // The op strings in the data rows are the object names of the operator radio buttons.
    return control<QRadioButton>(form, name.toLatin1().constData());
}

// Adds one condition: the field's position, the operator button and the value as the operator enters it.
void addCondition(TDetlSrcSetForm& form, int position, const QString& op, const QVariant& value) {
    chooseField(form, position);
    operatorButton(form, op)->setChecked(true);
    // Only the editor for the chosen field's kind is visible, so the first visible one gets the
    // value. The list editor takes it as edit text, so names missing from the list can be tried.
    if (!form.EdtValue->isHidden())
        TypeText(form.EdtValue, value.toString());
    else if (!form.cmbValue->isHidden())
        form.cmbValue->setEditText(value.toString());
    else if (!form.ceIntegerCount->isHidden())
        form.ceIntegerCount->setValue(value.toInt());
    else if (!form.ceCurrencyValue->isHidden())
        form.ceCurrencyValue->setValue(value.toDouble());
    else if (!form.DTValue->isHidden())
        form.DTValue->setDate(value.toDate());
    // Add is clicked even for empty or invalid values, so refusals show up as messages.
    click(form, "BBtnAdd");
}

// Whether a condition of this kind gives sound SQL on a column stored as that kind: money classed as
// text, for one, would turn 等于 into a pattern.
bool KindFits(ConditionKind kind, FieldKind stored) {
    switch (kind) {
        case ConditionKind::Text:
            return stored == FieldKind::Text || stored == FieldKind::LongText;
        case ConditionKind::List:
            // List conditions compare codes or yes/no values, so they fit only text or yes/no
            // columns.
            return stored == FieldKind::Text || stored == FieldKind::YesNo;
        case ConditionKind::Date:
            return stored == FieldKind::Date;
        case ConditionKind::WholeNumber:
            return stored == FieldKind::Integer || stored == FieldKind::Number;
        case ConditionKind::Money:
            return stored == FieldKind::Money;
        // None is what a position past the end of a table gives, and it fits no column.
        case ConditionKind::None:
            break;
    }
    return false;
}

QStringList custIds(const DataSet& rows) {
    QStringList ids;
    for (int row = 0; row < rows.recordCount(); ++row)
        ids << rows.text(row, "CustID");
    return ids;
}

}  // namespace

class TestConditionBuilder : public QObject {
    Q_OBJECT
private slots:
    void init() { SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30))); }

    void opensWithTextValueAndEqual() {
        TestDatabase db;
        DataSet target = customerTarget();
        TDetlCustSrcSetForm form(target, {});
        QCOMPARE(form.windowTitle(), QString("客户信息复杂查询条件设置"));
        // There are 23 customer fields. Position 21 is 未付款, used below as the money field.
        QCOMPARE(form.cmbSelectItem->count(), 23);
        QCOMPARE(form.cmbSelectItem->itemText(21), QString("未付款"));
        // No field is chosen at first, yet the text editor shows and rbMore is enabled.
        QCOMPARE(form.cmbSelectItem->currentIndex(), -1);
        QVERIFY(!form.EdtValue->isHidden());
        QVERIFY(form.rbEqual->isChecked());
        QVERIFY(form.rbMore->isEnabled());
    }

    void conditionText_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("sql");
        // A text field shows = on the display line but searches with like and % on both sides, so
        // equal on text means "contains".
        QTest::newRow("text") << 1 << "rbEqual" << QVariant("王") << "客户名称 = '王'"
                              << "CustName  like '%王%'";
        // The quote is doubled in both the display line and the SQL.
        QTest::newRow("text quoted") << 1 << "rbEqual" << QVariant("O'B") << "客户名称 = 'O''B'"
                                     << "CustName  like '%O''B%'";
        QTest::newRow("money more") << 21 << "rbMore" << QVariant(100) << "未付款 > 100"
                                    << "UnPayAmt > 100";
        // Equal on money becomes like with the bare number.
        QTest::newRow("money equal") << 21 << "rbEqual" << QVariant(0) << "未付款 = 0"
                                     << "UnPayAmt  like  0";
        QTest::newRow("money decimals") << 15 << "rbLess" << QVariant(12.5) << "桶押金合计 < 12.5"
                                        << "RentBucketAmt < 12.5";
        QTest::newRow("whole not equal") << 19 << "rbMoreLess" << QVariant(3) << "水票合计 <> 3"
                                         << "TicketCount <> 3";
        QTest::newRow("date from") << 7 << "rbMoreEqual" << QVariant(QDate(2005, 10, 15))
                                   << "开户时间 >= '2005-10-15'"
                                   << "RegisterDate >=#2005-10-15#";
        QTest::newRow("date equal") << 13 << "rbEqual" << QVariant(QDate(2026, 12, 1))
                                    << "最近送水时间 = '2026-12-01'"
                                    << "LastDeliverDate  like #2026-12-01#";
        // List fields show the name but search for its code: 城东 is '01', 供应商 is '11', 是 and 否 are
        // -1 and 0, and 月结 is '4'.
        QTest::newRow("region") << 2 << "rbEqual" << QVariant("城东") << "区域 = '城东'"
                                << "Region  like  '01'";
        QTest::newRow("type") << 3 << "rbEqual" << QVariant("供应商") << "客户类别 = '供应商'"
                              << "CustType  like  '11'";
        QTest::newRow("vip yes") << 4 << "rbEqual" << QVariant("是") << "送饮客户 = '是'"
                                 << "IsVIP  like  -1";
        QTest::newRow("vip no") << 4 << "rbEqual" << QVariant("否") << "送饮客户 = '否'"
                                << "IsVIP  like  0";
        QTest::newRow("settle mode") << 6 << "rbEqual" << QVariant("月结") << "结算方式 = '月结'"
                                     << "SettleMode  like  '4'";
    }
    void conditionText() {
        QFETCH(int, position);
        QFETCH(QString, op);
        QFETCH(QVariant, value);
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        DataSet target = customerTarget();
        TDetlCustSrcSetForm form(target, {});
        addCondition(form, position, op, value);
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(form.ListBox1->count(), 1);
        QTEST(form.ListBox1->item(0)->text(), "display");
        // SqlList holds the fragments in the same order as the lines in ListBox1.
        QTEST(form.SqlList().value(0), "sql");
    }

    void searchJoinsConditionsAndRefreshesTotals() {
        TestDatabase db;
        AddShop(db);
        // C002 gets 150 unpaid in region '01'. D100 passes only the money condition, so C002 is
        // the one customer that meets both.
        db.dm().ExecSql("Update CustInfo Set UnPayAmt = 150, Region = '01' where CustID = 'C002'");
        db.dm().ExecSql("Update CustInfo Set UnPayAmt = 200 where CustID = 'D100'");
        ScriptedMessagesGuard msgs;
        DataSet target = customerTarget();
        int totals = 0;
        TDetlCustSrcSetForm form(target, [&] { ++totals; });
        addCondition(form, 21, "rbMore", 100);
        addCondition(form, 2, "rbEqual", "城东");
        db.dm().setStatementLogging(true);
        click(form, "BBtnSrc");
        QCOMPARE(
            db.dm().statementLog().value(0),
            QString("Select * from CustInfo where UnPayAmt > 100 and Region  like  '01' order by CustID"));
        QCOMPARE(custIds(target), QStringList({"C002"}));
        // The callback runs once per search, and the dialog ends as accepted.
        QCOMPARE(totals, 1);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void equalOnNumbersAndDatesFindsTheRows() {
        TestDatabase db;
        AddShop(db);
        // C001 registers late on the first day and C002 at midnight of the next, so date equality
        // must cover the whole day and stop at midnight.
        db.dm().ExecSql("Update CustInfo Set RegisterDate = '2026-12-01 17:45:10' where CustID = 'C001'");
        db.dm().ExecSql("Update CustInfo Set RegisterDate = '2026-12-02 00:00:00' where CustID = 'C002'");
        ScriptedMessagesGuard msgs;
        {
            DataSet target = customerTarget();
            TDetlCustSrcSetForm form(target, {});
            addCondition(form, 7, "rbEqual", QDate(2026, 12, 1));
            click(form, "BBtnSrc");
            QCOMPARE(custIds(target), QStringList({"C001"}));
        }
        {
            DataSet target = customerTarget();
            TDetlCustSrcSetForm form(target, {});
            // Only D100 matches the unpaid amount 12.5 exactly.
            addCondition(form, 21, "rbEqual", 12.5);
            click(form, "BBtnSrc");
            QCOMPARE(custIds(target), QStringList({"D100"}));
        }
        {
            DataSet target = customerTarget();
            TDetlCustSrcSetForm form(target, {});
            // Two conditions on the same field give a half-open range, which again finds only
            // C001.
            addCondition(form, 7, "rbLess", QDate(2026, 12, 2));
            addCondition(form, 7, "rbMoreEqual", QDate(2026, 12, 1));
            click(form, "BBtnSrc");
            QCOMPARE(custIds(target), QStringList({"C001"}));
        }
    }

    void deletingTheSecondOfThree() {
        TestDatabase db;
        AddShop(db);
        ScriptedMessagesGuard msgs;
        DataSet target = customerTarget();
        TDetlCustSrcSetForm form(target, {});
        click(form, "BBtnDel");
        // Delete with nothing selected only warns.
        QCOMPARE(msgs->texts(), QStringList({"请选择需要删除的条件项"}));
        addCondition(form, 21, "rbMoreEqual", 0);
        addCondition(form, 1, "rbEqual", "张");
        addCondition(form, 0, "rbEqual", "C0");
        // Removing the middle line must drop its SQL fragment too, so both lists stay aligned.
        form.ListBox1->item(1)->setSelected(true);
        click(form, "BBtnDel");
        QCOMPARE(form.ListBox1->count(), 2);
        QCOMPARE(form.ListBox1->item(1)->text(), QString("客户编号 = 'C0'"));
        QCOMPARE(form.SqlList(), QStringList({"UnPayAmt >= 0", "CustID  like '%C0%'"}));
        click(form, "BBtnSrc");
        // UnPayAmt >= 0 together with an ID that contains C0 leaves C001 and C002.
        QCOMPARE(custIds(target), QStringList({"C001", "C002"}));
    }

    void choosingATextFieldAfterANumberField() {
        TestDatabase db;
        DataSet target = customerTarget();
        TDetlCustSrcSetForm form(target, {});
        chooseField(form, 21);
        QVERIFY(!form.ceCurrencyValue->isHidden());
        QVERIFY(form.EdtValue->isHidden());
        form.rbMore->setChecked(true);
        // A text field allows only equal, so switching to it checks rbEqual again and disables
        // rbMore.
        chooseField(form, 1);
        QVERIFY(form.rbEqual->isChecked());
        QVERIFY(!form.rbMore->isEnabled());
        QVERIFY(!form.EdtValue->isHidden());
        QVERIFY(form.ceCurrencyValue->isHidden());
    }

    // Refused: no field, empty values, a name missing from a code list, a yes/no value other than 是/否.
    void refusals() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        DataSet target = customerTarget();
        TDetlCustSrcSetForm form(target, {});
        // Add with no field chosen.
        click(form, "BBtnAdd");
        // A value of only blanks counts as empty.
        addCondition(form, 1, "rbEqual", "  ");
        // 城中 is not in the region list.
        addCondition(form, 2, "rbEqual", "城中");
        addCondition(form, 2, "rbEqual", "");
        // 对 is neither 是 nor 否.
        addCondition(form, 4, "rbEqual", "对");
        QCOMPARE(msgs->texts(),
                 QStringList({"请选择条件选项", "请输入客户名称条件数值", "请从列表中选择区域条件数值",
                              "请输入区域条件数值", "请从列表中选择送饮客户条件数值"}));
        // None of the five attempts adds a line or a fragment.
        QCOMPARE(form.ListBox1->count(), 0);
        QVERIFY(form.SqlList().isEmpty());
    }

    // Every position of both field-kind tables against the kind its column is stored as. The ledger
    // number of an order is searched as text, so that a part of it finds the order.
    void everyFieldKindFitsItsStoredColumn() {
        TestDatabase db;
        const struct {
            DataSet target;
            ConditionKind (*kindAt)(int);
            int columns;
        } variants[] = {{customerTarget(), CustomerConditionKind, 23}, {billTarget(), BillConditionKind, 25}};
        for (const auto& variant : variants) {
            QCOMPARE(variant.target.fieldCount(), variant.columns);
            for (int position = 0; position < variant.columns; ++position) {
                const QString column = variant.target.field(position).name;
                FieldKind stored = FieldKind::Text;
                int size = 0;
                // The column must exist in the schema catalogue, which also gives its stored kind.
                QVERIFY2(schema::KindOfColumn(column, &stored, &size), qPrintable(column));
                const ConditionKind kind = variant.kindAt(position);
                // Only CostID is excused, and only when it is searched as text.
                const bool ledgerNumberAsText = column == "CostID" && kind == ConditionKind::Text;
                QVERIFY2(KindFits(kind, stored) || ledgerNumberAsText,
                         qPrintable(QString("%1 at %2").arg(column).arg(position)));
            }
            // The position just past the end must give None.
            QCOMPARE(variant.kindAt(variant.columns), ConditionKind::None);
        }
    }

    // Products and deliverers that have since been removed are still found by their names; a name a
    // code list does not know is still refused.
    void removedProductAndDelivererAreFound() {
        TestDatabase db;
        AddShop(db);
        db.dm().ExecSql("Delete from ProductInfo where ProductName = '矿泉水'");
        db.dm().ExecSql("Delete from EmployeeInfo where EmployeeName = '小李'");
        ScriptedMessagesGuard msgs;
        DataSet target = billTarget();
        TDetlBillSrcSetForm form(target, "", {});
        // Position 2 on the bill side is a code list, so an unknown name is refused with a
        // message.
        addCondition(form, 2, "rbEqual", "不存在");
        QCOMPARE(msgs->texts(), QStringList{"请从列表中选择单据类别条件数值"});
        // 矿泉水 and 小李 are gone from their tables, but order 6 still carries both names. The blanks
        // around the deliverer's name are trimmed, and both conditions use like on the exact name,
        // with no %.
        addCondition(form, 8, "rbEqual", "矿泉水");
        addCondition(form, 17, "rbEqual", " 小李 ");
        QCOMPARE(form.SqlList(),
                 QStringList({"Orders.ProductName  like  '矿泉水'", "Orders.DeliverName  like  '小李'"}));
        click(form, "BBtnSrc");
        // Only order 6 has both the product and the deliverer.
        QCOMPARE(target.recordCount(), 1);
        QCOMPARE(target.integer(0, "OrderID"), 6);
        // Still only the one refusal message.
        QCOMPARE(msgs->texts().size(), 1);
    }

    void billVariantKeepsToTheKind() {
        TestDatabase db;
        AddShop(db);
        ScriptedMessagesGuard msgs;
        DataSet target = billTarget();
        // "S" restricts the search to supplier orders through CustType '11'.
        TDetlBillSrcSetForm suppliers(target, "S", {});
        QCOMPARE(suppliers.windowTitle(), QString("单据信息复杂查询条件设置"));
        db.dm().setStatementLogging(true);
        click(suppliers, "BBtnSrc");
        QVERIFY(db.dm().statementLog().value(0).endsWith(
            "from Orders, CustInfo  where Orders.CustID = CustInfo.CustID  and CustInfo.CustType = '11'"));
        QCOMPARE(target.recordCount(), 0);  // the supplier's type code carries blanks

        // Once the supplier has the code '11', its order 4 is found, and the target still has its
        // 25 fields after the load.
        db.dm().ExecSql("Update CustInfo Set CustType = '11' where CustID = 's-01'");
        TDetlBillSrcSetForm again(target, "S", {});
        click(again, "BBtnSrc");
        QCOMPARE(target.recordCount(), 1);
        QCOMPARE(target.fieldCount(), 25);

        TDetlBillSrcSetForm customers(target, "C", {});
        chooseField(customers, 17);
        // The deliverer list holds both employees, with the first one chosen, so Add without
        // typing takes 小王.
        QCOMPARE(customers.cmbValue->count(), 2);
        QCOMPARE(customers.cmbValue->currentText(), QString("小王"));
        click(customers, "BBtnAdd");
        addCondition(customers, 1, "rbEqual", QDate(2026, 12, 1));
        // Position 1 is the order date and position 11 is TotalPrice. Of the first day's orders,
        // only order 1 (37.5, 小王) passes all three conditions.
        addCondition(customers, 11, "rbMoreEqual", 30);
        QCOMPARE(customers.SqlList(),
                 QStringList({"Orders.DeliverName  like  '小王'", "Orders.OrderDate  like #2026-12-01#",
                              "Orders.TotalPrice >= 30"}));
        click(customers, "BBtnSrc");
        QCOMPARE(target.recordCount(), 1);
        QCOMPARE(target.integer(0, "OrderID"), 1);

        TDetlBillSrcSetForm both(target, "", {});
        addCondition(both, 2, "rbEqual", "水票");
        // The ticket type together with 否 on the yes/no field at position 18 leaves only order 3.
        addCondition(both, 18, "rbEqual", "否");
        click(both, "BBtnSrc");
        QCOMPARE(target.recordCount(), 1);
        QCOMPARE(target.integer(0, "OrderID"), 3);
        QCOMPARE(msgs->texts(), QStringList());
    }
};

QTEST_MAIN(TestConditionBuilder)
#include "tst_conditionbuilder.moc"
