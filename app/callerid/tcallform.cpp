/*
 * Caller-ID window: shows each incoming call in a panel, stores it in the CallInfo table and in
 * this run's grid, and lets the operator place an order from it or attach a remark. RegisterCall
 * takes a new call, a grid click shows an earlier one, and WM_CALLORDERED marks a call as ordered.
 * A remark being edited is tied to its call through remarkCall_, and settleOpenRemark saves it
 * before the panel shows another call, so the remark goes onto the call it was opened for. Timer1
 * flashes an unknown caller's number when App().NewTelFlash is set.
 */
#include "callerid/tcallform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "appstate.h"
#include "callerid/callerlookup.h"
#include "callerid/callordered.h"
#include "callerid/telsettings.h"
#include "clock.h"
#include "customers/tcustdetailform.h"
#include "customers/tcustform.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "mainform/tabwindows.h"
#include "queries/tcallsumform.h"
#include "sales/torderform.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/rowcolourdelegate.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {

const QString Section = QStringLiteral("来电信息表");
// Each tick flips the number between shown and hidden, so it blinks once a second.
constexpr int FlashIntervalMs = 500;

// Panel fields are displays only; EdtMemo is enabled only while a remark is open.
QLineEdit* displayEdit(const QString& name, int maxLength, QWidget* parent) {
    QLineEdit* edit = MakeLineEdit(name, maxLength, parent);
    edit->setEnabled(false);
    return edit;
}

}  // namespace

// The base class is built first, so Panel1 exists before the member list parents widgets to it.
// The Pi actions are added to PopupMenu1 here, so PopupMenu1 must come before them in the class's
// declaration order.
TCallForm::TCallForm(QWidget* parent)
    : TDataBaseForm(parent),
      EdtCallCode(displayEdit(QStringLiteral("EdtCallCode"), 30, Panel1)),
      EdtCallTime(displayEdit(QStringLiteral("EdtCallTime"), 19, Panel1)),
      EdtCustID(displayEdit(QStringLiteral("EdtCustID"), 14, Panel1)),
      EdtCustName(displayEdit(QStringLiteral("EdtCustName"), 50, Panel1)),
      EdtCustAddr(displayEdit(QStringLiteral("EdtCustAddr"), 100, Panel1)),
      EdtMemo(displayEdit(QStringLiteral("EdtMemo"), 255, Panel1)),
      BBtnOrder(MakeButton(QStringLiteral("BBtnOrder"), QStringLiteral("下订单"), Panel1)),
      BBtnModify(MakeButton(QStringLiteral("BBtnModify"), QStringLiteral("修改"), Panel1)),
      BBtnSave(MakeButton(QStringLiteral("BBtnSave"), QStringLiteral("保存"), Panel1)),
      Timer1(new QTimer(this)),
      PopupMenu1(new QMenu(this)),
      PiDelete(PopupMenu1->addAction(QStringLiteral("清除"))),
      PiSearch(PopupMenu1->addAction(QStringLiteral("查询"))),
      PiPrintAll(PopupMenu1->addAction(QStringLiteral("打印全部"))),
      PiPrintSel(PopupMenu1->addAction(QStringLiteral("打印所选项"))) {
    setObjectName(QStringLiteral("CallForm"));
    setWindowTitle(QStringLiteral("来电信息窗体"));
    InitGridInfo(Section);
    SetYesNoDisplay(GridDataSet, QStringLiteral("HaveRegistered"));
    GridLayoutChanged();
    buildPanel();
    // Ordered calls in blue, the others in red.
    DBGridEh1->setItemDelegate(new RowColourDelegate(
        [this](int row) -> QColor {
            // Rows past the data set's end get a default QColor, which leaves them uncoloured.
            if (row >= GridDataSet.recordCount())
                return {};
            return GridDataSet.yesNo(row, QStringLiteral("HaveRegistered")) ? Qt::blue : Qt::red;
        },
        DBGridEh1));
    // The grid is read only; remarks change only through Modify and Save.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);

    QFont bold = EdtCallCode->font();
    bold.setBold(true);
    EdtCallCode->setFont(bold);
    EdtCallCode->setStyleSheet(QStringLiteral("QLineEdit { color: red; background: lime; }"));
    // Order waits for a shown call, and Save for an open remark.
    BBtnOrder->setEnabled(false);
    BBtnSave->setEnabled(false);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(FlashIntervalMs);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PiDelete->setObjectName(QStringLiteral("PiDelete"));
    PiSearch->setObjectName(QStringLiteral("PiSearch"));
    PiPrintAll->setObjectName(QStringLiteral("PiPrintAll"));
    PiPrintSel->setObjectName(QStringLiteral("PiPrintSel"));

    connect(Timer1, &QTimer::timeout, this, &TCallForm::Timer1Timer);
    connect(BBtnOrder, &QPushButton::clicked, this, &TCallForm::BBtnOrderClick);
    connect(BBtnModify, &QPushButton::clicked, this, &TCallForm::BBtnModifyClick);
    connect(BBtnSave, &QPushButton::clicked, this, &TCallForm::BBtnSaveClick);
    // Enter in the remark only moves focus to Save; saving still goes through the button.
    connect(EdtMemo, &QLineEdit::returnPressed, this, [this] {
        if (BBtnSave->isEnabled())
            BBtnSave->setFocus();
    });
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TCallForm::PopupMenu1Popup);
    connect(PiDelete, &QAction::triggered, this, &TCallForm::PiDeleteClick);
    connect(PiSearch, &QAction::triggered, this, [this] { OpenCallQuery(this); });
    // The signal gives the position in the grid viewport's coordinates, and popup needs screen
    // coordinates.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
}

void TCallForm::buildPanel() {
    auto* fields = new QGridLayout;
    PlacePanelField(fields, Panel1, QStringLiteral("来电号码："), EdtCallCode, 0, 0);
    PlacePanelField(fields, Panel1, QStringLiteral("来电时间："), EdtCallTime, 0, 1);
    PlacePanelField(fields, Panel1, QStringLiteral("客户卡号："), EdtCustID, 0, 2);
    PlacePanelField(fields, Panel1, QStringLiteral("客户名称："), EdtCustName, 1, 0);
    PlacePanelField(fields, Panel1, QStringLiteral("客户地址："), EdtCustAddr, 1, 1, 3);
    PlacePanelField(fields, Panel1, QStringLiteral("备注："), EdtMemo, 2, 0, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {BBtnOrder, BBtnModify, BBtnSave})
        buttons->addWidget(button);
    buttons->addStretch();
    // The buttons sit in the remark's row, after the three columns the remark spans.
    fields->addLayout(buttons, 2, 4, 1, 2);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(fields);
}

// Clears the panel's call fields but leaves CurrentNumber to the caller.
void TCallForm::ClearCtrlText() {
    for (QLineEdit* edit : {EdtCallCode, EdtCallTime, EdtCustID, EdtCustName, EdtCustAddr})
        edit->clear();
    // A remark still open belongs to its own call, not to the one shown next.
    if (!remarkCall_)
        EdtMemo->clear();
}

// Uses CurrentNumber rather than the number edit, which is blank for half of every flash. The
// number and time text together are the call's key; if either is empty, there is no call.
std::optional<TCallForm::CallKey> TCallForm::shownCall() const {
    CallKey call{CurrentNumber.trimmed(), EdtCallTime->text().trimmed()};
    if (call.tel.isEmpty() || call.date.isEmpty())
        return std::nullopt;
    return call;
}

// port names the line that took the call, and ReadTelCode turns it into the SelfTel stored with
// the call.
void TCallForm::RegisterCall(int port, const QString& number) {
    // Any flashing from the previous call stops before the panel changes.
    Timer1->stop();
    bool found = false;
    // An open remark is saved onto its own call first. If that save fails, remarkCall_ stays set
    // and ClearCtrlText keeps the remark's text.
    settleOpenRemark();
    ClearCtrlText();
    CurrentNumber = number.trimmed();
    EdtCallCode->setText(CurrentNumber);
    emit callerNumberShown(CurrentNumber);
    // The operator sees the number now; storing the call below may wait on the disk.
    EdtCallCode->repaint();
    BBtnOrder->setEnabled(true);
    // This time text, with the number, becomes the call's key in CallInfo and in the grid.
    EdtCallTime->setText(SqlDateTimeText(Now()));
    try {
        // FindCaller leaves the matched customer in row 0 of OtherADO.
        if (FindCaller(OtherADO, EdtCallCode->text())) {
            EdtCustID->setText(OtherADO.text(0, QStringLiteral("CustID")));
            EdtCustName->setText(OtherADO.text(0, QStringLiteral("CustName")));
            EdtCustAddr->setText(OtherADO.text(0, QStringLiteral("CustAddr")));
            found = true;
        }
        // The same number within the same second is registered once.
        DataModule().OpenQuery(OtherADO, QStringLiteral("Select * from CallInfo Where CallTel = ") +
                                             QuotedTrim(EdtCallCode->text()) +
                                             QStringLiteral(" and CallDate = ") +
                                             QuotedTrim(EdtCallTime->text()));
        // A duplicate returns here with the customer already in the panel, but with no new grid
        // row, no flashing and no customer window.
        if (!OtherADO.isEmpty())
            return;
        const QString selfTel = ReadTelCode(port);
        DataModule().ExecSql(
            QStringLiteral("Insert into CallInfo(CallTel, CallDate, CustID, CustName, CustAddr, SelfTel) ") +
            QStringLiteral("Values( ") + QuotedTrim(EdtCallCode->text()) + QStringLiteral(",") +
            QuotedTrim(EdtCallTime->text()) + QStringLiteral(",") + QuotedTrim(EdtCustID->text()) +
            QStringLiteral(",") + QuotedTrim(EdtCustName->text()) + QStringLiteral(",") +
            QuotedTrim(EdtCustAddr->text()) + QStringLiteral(",") + QuotedTrim(selfTel) +
            QStringLiteral(")"));
        // One append, so the grid takes the new row in one change.
        DataSet::Row values(GridDataSet.fieldCount());
        // Fields the grid's data set lacks are skipped, so the row fits whatever columns the grid
        // has.
        const auto put = [&](const char* name, const QVariant& value) {
            const int column = GridDataSet.fieldIndex(QLatin1String(name));
            if (column >= 0)
                values[column] = value;
        };
        put("SelfTel", selfTel);
        put("CallTel", EdtCallCode->text().trimmed());
        put("CallDate", EdtCallTime->text().trimmed());
        put("CustID", EdtCustID->text().trimmed());
        put("CustName", EdtCustName->text().trimmed());
        put("CustAddr", EdtCustAddr->text().trimmed());
        // A new call starts unordered, so the grid shows it in red.
        put("HaveRegistered", false);
        GridDataSet.appendRow(values);
        ShowCallCount();
    } catch (const DatabaseError& error) {
        // On a database error the panel keeps the number and time, but nothing flashes and no
        // customer window opens.
        ShowError(error.text());
        return;
    }
    // An unknown caller flashes only when the setting is on. A known caller opens the customer
    // read only and points the order and customer tabs at them.
    if (App().NewTelFlash && !found) {
        Timer1->start();
    } else if (found) {
        ShowCustomerReadOnly(EdtCustID->text(), this);
        tellOtherTabs(EdtCustID->text());
    }
}

// The id is sent even when empty, as after a click on a call with no customer.
void TCallForm::tellOtherTabs(const QString& custId) {
    const MessageText text(custId.trimmed());
    sendMessage(Tabs().OrderForm, WM_REFRESHORDERS, 0, text.param());
    sendMessage(Tabs().CustForm, WM_LOCATECUST, 0, text.param());
}

// With 5 rows of which 2 are ordered, CallCountText gets 5 and 3 and the text goes to the top
// window's status bar.
void TCallForm::ShowCallCount() {
    int unordered = 0;
    for (int row = 0; row < GridDataSet.recordCount(); ++row) {
        if (!GridDataSet.yesNo(row, QStringLiteral("HaveRegistered")))
            ++unordered;
    }
    const MessageText text(CallCountText(GridDataSet.recordCount(), unordered));
    sendMessage(window(), WM_SETSTATUSTEXT, 0, text.param());
}

// The flash toggles between blank and CurrentNumber, which is why the number is kept outside the
// edit.
void TCallForm::Timer1Timer() {
    if (!EdtCallCode->text().trimmed().isEmpty())
        EdtCallCode->clear();
    else
        EdtCallCode->setText(CurrentNumber);
}

void TCallForm::BBtnOrderClick() {
    // Disabled before the check, so one press gives at most one request; endRemarkEditing or the
    // next call turns it back on.
    BBtnOrder->setEnabled(false);
    if (EdtCallTime->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("当前没有来电信息，不能下订单!"));
        return;
    }
    // The time goes back from its SQL text to a date-time, and the number comes from
    // CurrentNumber, not from the possibly blanked edit.
    emit orderFromCallRequested(ParseSqlDateTime(EdtCallTime->text().trimmed()), CurrentNumber,
                                EdtCustID->text());
}

void TCallForm::BBtnModifyClick() {
    // A remark whose save failed is still its own call's, whatever the panel shows now.
    const std::optional<CallKey> call = remarkCall_ ? remarkCall_ : shownCall();
    if (!call) {
        ShowInfo(QStringLiteral("当前没有来电信息，不能进行修改操作!"));
        return;
    }
    // The remark is bound to its call now. Order and Modify stay off until the remark closes.
    remarkCall_ = call;
    BBtnOrder->setEnabled(false);
    BBtnModify->setEnabled(false);
    BBtnSave->setEnabled(true);
    EdtMemo->setEnabled(true);
    EdtMemo->setFocus();
}

void TCallForm::BBtnSaveClick() {
    // Uses the same choice of call as Modify, so a remark kept after a failed save still goes to
    // its own call.
    const std::optional<CallKey> call = remarkCall_ ? remarkCall_ : shownCall();
    if (!call) {
        ShowInfo(QStringLiteral("当前没有来电信息，不能进行修改操作!"));
        // With no call, the edit closes, and its text stays as it is.
        closeRemark();
        return;
    }
    if (saveRemark(*call, EdtMemo->text())) {
        closeRemark();
        return;
    }
    // The buttons come back also after a failure; the remark stays in the edit and with its call, and
    // goes onto that call before the panel shows another one, as an open remark does. An emptied
    // remark has nothing to lose: the operator gives a call that cannot take one up that way.
    if (EdtMemo->text().trimmed().isEmpty())
        remarkCall_.reset();
    else
        remarkCall_ = call;
    endRemarkEditing();
}

bool TCallForm::saveRemark(const CallKey& call, const QString& remark) {
    // The key is quoted as stored. The remark is trimmed by QuotedTrim, and the grid gets the same
    // trimmed text.
    const QString where = QStringLiteral(" Where CallTel = ") + QuotedStr(call.tel) +
                          QStringLiteral(" and CallDate = ") + QuotedStr(call.date);
    QString failure;
    bool rejected = false;
    {
        // The busy indicator covers only the database work; the block ends it before any message
        // box appears.
        BusyScope busy;
        try {
            const qint64 changed = DataModule().ExecSql(QStringLiteral("Update CallInfo Set Memo = ") +
                                                        QuotedTrim(remark) + where);
            // No row matched the key, so this is reported as information rather than as an error.
            if (changed == 0) {
                failure = QStringLiteral("来电记录中没有这次来电（") + call.tel + QLatin1Char(' ') +
                          call.date + QStringLiteral("），备注没有保存!");
            } else {
                // Only the first grid row with the key is updated.
                for (int row = 0; row < GridDataSet.recordCount(); ++row) {
                    if (GridDataSet.text(row, QStringLiteral("CallTel")) == call.tel &&
                        GridDataSet.text(row, QStringLiteral("CallDate")) == call.date) {
                        GridDataSet.setValue(row, QStringLiteral("Memo"), remark.trimmed());
                        break;
                    }
                }
                return true;
            }
        } catch (const DatabaseError& error) {
            rejected = true;
            failure = QStringLiteral("来电（") + call.tel + QLatin1Char(' ') + call.date +
                      QStringLiteral("）的备注没有保存：") + error.text();
        }
    }
    // A database error is shown as an error; a call missing from CallInfo only as information.
    if (rejected)
        ShowError(failure);
    else
        ShowInfo(failure);
    return false;
}

void TCallForm::closeRemark() {
    remarkCall_.reset();
    endRemarkEditing();
}

// Returns the panel to viewing. remarkCall_ is left as it is: closeRemark clears it, and a failed
// save keeps it.
void TCallForm::endRemarkEditing() {
    BBtnOrder->setEnabled(true);
    BBtnModify->setEnabled(true);
    BBtnSave->setEnabled(false);
    EdtMemo->setEnabled(false);
}

void TCallForm::settleOpenRemark() {
    // Only a successful save closes the remark. On failure remarkCall_ stays, so ClearCtrlText and
    // a grid click leave the remark's text in the edit.
    if (remarkCall_ && saveRemark(*remarkCall_, EdtMemo->text()))
        closeRemark();
}

// Returns 1 for a handled WM_CALLORDERED and 0 for any other message.
qintptr TCallForm::receiveMessage(int msg, qintptr, qintptr lParam) {
    if (msg != WM_CALLORDERED)
        return 0;
    WMCallOrdered(MessageText::read(lParam));
    return 1;
}

void TCallForm::WMCallOrdered(const QString& text) {
    // The text is "number;time", split at the first ';' with both halves trimmed; text without a
    // ';' is ignored.
    const int separator = text.indexOf(QLatin1Char(';'));
    if (separator < 0)
        return;
    const QString number = text.left(separator).trimmed();
    const QString time = text.mid(separator + 1).trimmed();
    try {
        // The table is updated first; the grid changes only if that succeeds.
        DataModule().ExecSql(MarkCallOrderedSql(number, time));
        // The selected row is restored after the changes below.
        const int current = CurrentRow();
        for (int row = 0; row < GridDataSet.recordCount(); ++row) {
            if (GridDataSet.text(row, QStringLiteral("CallTel")) != number ||
                GridDataSet.text(row, QStringLiteral("CallDate")) != time)
                continue;
            GridDataSet.setValue(row, QStringLiteral("HaveRegistered"), true);
            // The new customer shows in this run's list only; CallInfo keeps the call as it came.
            if (GridDataSet.text(row, QStringLiteral("CustID")).trimmed().isEmpty() &&
                FindCaller(ADOSrcCust, number)) {
                for (const char* name : {"CustID", "CustName", "CustAddr"})
                    GridDataSet.setValue(row, QLatin1String(name), ADOSrcCust.text(0, QLatin1String(name)));
            }
            break;
        }
        if (current >= 0)
            SelectRow(current);
        ShowCallCount();
    } catch (const DatabaseError& error) {
        ShowError(error.text());
    }
}

void TCallForm::DBGridEh1CellClick(int row) {
    // Clicks outside the data, or on an empty grid, do nothing.
    if (GridDataSet.isEmpty() || row < 0 || row >= GridDataSet.recordCount())
        return;
    Timer1->stop();
    // An open remark is saved onto its own call before the panel shows the clicked one.
    settleOpenRemark();
    BusyScope busy;
    CurrentNumber = GridDataSet.text(row, QStringLiteral("CallTel"));
    EdtCallCode->setText(CurrentNumber);
    EdtCallTime->setText(GridDataSet.text(row, QStringLiteral("CallDate")).trimmed());
    EdtCustID->setText(GridDataSet.text(row, QStringLiteral("CustID")));
    EdtCustName->setText(GridDataSet.text(row, QStringLiteral("CustName")));
    EdtCustAddr->setText(GridDataSet.text(row, QStringLiteral("CustAddr")));
    // While a remark stays open, the edit keeps its text instead of the clicked call's memo.
    if (!remarkCall_)
        EdtMemo->setText(GridDataSet.text(row, QStringLiteral("Memo")));
    try {
        // A clicked call whose number matches no customer flashes, as a new one would.
        if (!FindCaller(OtherADO, EdtCallCode->text()) && App().NewTelFlash)
            Timer1->start();
    } catch (const DatabaseError& error) {
        ShowError(error.text());
        return;
    }
    tellOtherTabs(EdtCustID->text());
}

// Only a list with calls offers deleting and printing.
void TCallForm::PopupMenu1Popup() {
    const bool rows = !GridDataSet.isEmpty();
    for (QAction* item : {PiDelete, PiPrintAll, PiPrintSel})
        item->setEnabled(rows);
}

// Takes the call off this run's list only; CallInfo keeps it.
void TCallForm::PiDeleteClick() {
    // -1 means no row is selected.
    const int row = CurrentRow();
    if (row < 0)
        return;
    // The remark is settled before the row goes, while the panel still shows its call.
    settleOpenRemark();
    GridDataSet.deleteRow(row);
    // The emptied panel shows no call: nothing left to flash.
    Timer1->stop();
    CurrentNumber.clear();
    // ClearCtrlText still keeps a remark that stayed open because its save failed.
    ClearCtrlText();
    ShowCallCount();
}
