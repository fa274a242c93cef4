/*
 * Lists a customer's orders whose SettleStatus is "2" and settles the selected ones in cash or in
 * water tickets. ceUnPayAmt holds the total of every listed order. ceSum follows the selection,
 * and the ticket button is enabled only while every selected order is water. Either payment button
 * copies the selected orders, each OrderID once, into SettleList and settles that list. On success
 * it refreshes the customer tab and closes. ShowUnpaidOrders runs the dialog modally and returns
 * its Settlement afterwards.
 */
#include "sales/tunpaydetlform.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <algorithm>
#include <numeric>

#include "clock.h"
#include "config/dictionaries.h"
#include "customers/tcustform.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "mainform/tabwindows.h"
#include "messages.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {

const QString Section = QStringLiteral("订单信息");
// The order lists show their own captions, kept under the same name with a blank at its end.
const QString ListSection = QStringLiteral("订单信息 ");
// This is compared with the trimmed OrderType code of each selected row.
const QString WaterType = QStringLiteral("1");

// Sums TotalPrice over the given rows. An empty list gives a default Money.
Money totalOf(const DataSet& orders, const QVector<int>& rows) {
    Money sum;
    for (int row : rows)
        sum += orders.money(row, QStringLiteral("TotalPrice"));
    return sum;
}

// Every row index in order. For example, three records give {0, 1, 2}.
QVector<int> allRows(const DataSet& orders) {
    QVector<int> rows(orders.recordCount());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

}  // namespace

TUnPayDetlForm::TUnPayDetlForm(const QString& custId, const QString& custName, QWidget* parent)
    : TDataBaseForm(parent),
      EdtCustID(new QLineEdit(custId.trimmed(), Panel1)),
      EdtCustName(new QLineEdit(custName.trimmed(), Panel1)),
      ceUnPayAmt(MakeMoneyEdit(QStringLiteral("ceUnPayAmt"), Panel1)),
      ceSum(MakeMoneyEdit(QStringLiteral("ceSum"), Panel1)),
      BBtnCash(MakeButton(QStringLiteral("BBtnCash"), QStringLiteral("现金付款"), Panel1)),
      BBtnTicket(MakeButton(QStringLiteral("BBtnTicket"), QStringLiteral("水票付款"), Panel1)) {
    setObjectName(QStringLiteral("UnPayDetlForm"));
    setWindowTitle(QStringLiteral("未付款明细"));
    InitGridInfo(Section);
    buildPanel();
    // Extended selection lets several orders be settled in one payment.
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(BBtnCash, &QPushButton::clicked, this, &TUnPayDetlForm::BBtnCashClick);
    connect(BBtnTicket, &QPushButton::clicked, this, &TUnPayDetlForm::BBtnTicketClick);
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TUnPayDetlForm::DBGridEh1SelectionChanged);

    // A failed load is reported, but the dialog still opens, with whatever the grid holds.
    try {
        loadOrders();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
}

void TUnPayDetlForm::buildPanel() {
    EdtCustID->setObjectName(QStringLiteral("EdtCustID"));
    EdtCustName->setObjectName(QStringLiteral("EdtCustName"));
    for (QLineEdit* edit : {EdtCustID, EdtCustName})
        edit->setReadOnly(true);
    for (QDoubleSpinBox* edit : {ceUnPayAmt, ceSum})
        edit->setReadOnly(true);

    auto* fields = new QGridLayout(Panel1);
    fields->setContentsMargins(8, 8, 8, 8);
    fields->addWidget(MakePanelLabel(QStringLiteral("客户编号："), Panel1), 0, 0);
    fields->addWidget(EdtCustID, 0, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("客户名称："), Panel1), 0, 2);
    fields->addWidget(EdtCustName, 0, 3);
    fields->addWidget(MakePanelLabel(QStringLiteral("未付款："), Panel1), 1, 0);
    fields->addWidget(ceUnPayAmt, 1, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("合计："), Panel1), 1, 2);
    fields->addWidget(ceSum, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BBtnCash);
    buttons->addWidget(BBtnTicket);
    buttons->addStretch();
    fields->addLayout(buttons, 2, 0, 1, 4);
    resize(820, 480);
}

void TUnPayDetlForm::loadOrders() {
    BusyScope busy(DBGridEh1);
    // Only this customer's orders with settle status "2" are read, and the customer id is quoted
    // and trimmed.
    DataModule().OpenQuery(
        GridDataSet, QStringLiteral("Select * from Orders Where CustID = ") + QuotedTrim(EdtCustID->text()) +
                         QStringLiteral(" and SettleStatus = ") + QuotedStr(QStringLiteral("2")));
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, ListSection);
    HideFields(GridDataSet,
               {QStringLiteral("CustID"), QStringLiteral("CustName"), QStringLiteral("CustTel"),
                QStringLiteral("CustAddr"), QStringLiteral("ContactName"), QStringLiteral("BackBucketType"),
                QStringLiteral("ReturnBuckets"), QStringLiteral("OweBuckets"), QStringLiteral("SettleMode"),
                QStringLiteral("DeliverName"), QStringLiteral("IsWashMachine"), QStringLiteral("ShipSalary"),
                QStringLiteral("Memo"), QStringLiteral("RentBuckets"), QStringLiteral("RentAmount"),
                QStringLiteral("SettleDate")});
    SetDictDisplay(GridDataSet, QStringLiteral("OrderType"), DictParam::OrderType);
    SetDictDisplay(GridDataSet, QStringLiteral("SettleStatus"), DictParam::SettleStatus);
    SetMoneyDisplay(GridDataSet, QStringLiteral("OnePrice"));
    SetMoneyDisplay(GridDataSet, QStringLiteral("TotalPrice"));
    GridLayoutChanged();
    // Clearing the selection fires the selection handler, which zeroes ceSum. The next lines then
    // set ceSum to the total of all listed orders, which stays shown until the user selects
    // something.
    DBGridEh1->clearSelection();
    const Money total = totalOf(GridDataSet, allRows(GridDataSet));
    ceUnPayAmt->setValue(total.toDouble());
    ceSum->setValue(total.toDouble());
}

// The rows are sorted ascending, so SettleList keeps the grid's order whatever order the rows were
// selected in.
QVector<int> TUnPayDetlForm::selectedRows() const {
    QVector<int> rows;
    for (const QModelIndex& index : DBGridEh1->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TUnPayDetlForm::DBGridEh1SelectionChanged() {
    const QVector<int> rows = selectedRows();
    ceSum->setValue(totalOf(GridDataSet, rows).toDouble());
    // Only water is paid with water tickets.
    BBtnTicket->setEnabled(std::all_of(rows.cbegin(), rows.cend(), [this](int row) {
        return GridDataSet.text(row, QStringLiteral("OrderType")).trimmed() == WaterType;
    }));
}

// SettleList takes the grid's fields. A row whose OrderID was already copied is skipped, so a
// duplicated order is paid only once.
void TUnPayDetlForm::collectOrders() {
    SettleList.setFields(GridDataSet.fields());
    QSet<qlonglong> listed;
    for (int row : selectedRows()) {
        const qlonglong orderId = GridDataSet.integer(row, QStringLiteral("OrderID"));
        if (!listed.contains(orderId)) {
            listed.insert(orderId);
            SettleList.copyRows(GridDataSet, {row});
        }
    }
}

void TUnPayDetlForm::BBtnCashClick() {
    collectOrders();
    const Money sum = totalOf(SettleList, allRows(SettleList));
    settle(SettleMethod::Cash, QStringLiteral("现在现金付款吗？付款总额：￥") + ShortestDecimal(sum));
}

void TUnPayDetlForm::BBtnTicketClick() {
    collectOrders();
    // SettlementFigures works out how many tickets the question asks for.
    const UnpaidSettlement figures = SettlementFigures(SettleList, SettleMethod::Tickets);
    settle(SettleMethod::Tickets, QStringLiteral("现在水票付款吗？需要") +
                                      QString::number(figures.ticketsLowered) + QStringLiteral("张水票"));
}

void TUnPayDetlForm::settle(SettleMethod method, const QString& question) {
    const Money sum = totalOf(SettleList, allRows(SettleList));
    // Money() < sum means the total is strictly positive. A zero or negative total, for example
    // with no selection, does nothing, and so does answering no.
    if (!(Money() < sum) || !AskYesNo(question))
        return;
    try {
        BusyScope busy(DBGridEh1);
        // The result is kept so that ShowUnpaidOrders can return it after the dialog closes.
        settlement_ = SettleOrders(SettleList, method, Now());
    } catch (const OrderSettledElsewhere& e) {
        ShowInfo(QStringLiteral("付款失败，所选订单均未结算：") + e.text() +
                 QStringLiteral("列表已重新读取。"));
        try {
            loadOrders();
        } catch (const DatabaseError& reload) {
            ShowError(reload.text());
        }
        return;
    } catch (const DatabaseError& e) {
        ShowInfo(QStringLiteral("付款失败，所选订单均未结算：") + e.text());
        return;
    }
    // Only a successful settlement reaches this point. The customer tab is told to refresh this
    // customer, and the dialog closes.
    const MessageText custId(EdtCustID->text().trimmed());
    sendMessage(Tabs().CustForm, WM_REFRESHCUSTS, 0, custId.param());
    close();
}

// The form lives on the stack, so its settlement is read after RunModal returns and before the
// form is destroyed.
UnpaidSettlement ShowUnpaidOrders(const QString& custId, const QString& custName, QWidget* parent) {
    TUnPayDetlForm form(custId, custName, parent);
    RunModal(form);
    return form.Settlement();
}
