#pragma once

#include <QDateTime>
#include <optional>

#include "messages.h"
#include "ui/grid/databaseform.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

// The call tab: the current call in the upper panel, the calls of this run in the grid. Registers each
// reported call in CallInfo, shows the caller's customer and tells the order and customer tabs; marks a
// call as ordered when the order tab reports back (WM_CALLORDERED, "number;time").
class TCallForm : public TDataBaseForm, public MessageReceiver {
    Q_OBJECT
public:
    explicit TCallForm(QWidget* parent = nullptr);

    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;

    QLineEdit* EdtCallCode;
    QLineEdit* EdtCallTime;
    QLineEdit* EdtCustID;
    QLineEdit* EdtCustName;
    QLineEdit* EdtCustAddr;
    QLineEdit* EdtMemo;
    QPushButton* BBtnOrder;
    QPushButton* BBtnModify;
    QPushButton* BBtnSave;
    QTimer* Timer1;
    QMenu* PopupMenu1;
    QAction* PiDelete;
    QAction* PiSearch;
    QAction* PiPrintAll;
    QAction* PiPrintSel;
    DataSet OtherADO;
    DataSet ADOSrcCust;
    // The number being shown; the flash timer empties and refills EdtCallCode.
    QString CurrentNumber;

    void RegisterCall(int port, const QString& number);
    void ShowCallCount();
    void Timer1Timer();
    void BBtnOrderClick();
    void BBtnModifyClick();
    void BBtnSaveClick();
    void PopupMenu1Popup();
    void PiDeleteClick();

signals:
    // The caller's number for the main window's large number panel.
    void callerNumberShown(const QString& number);
    // The order button: the main window fills the order tab from the call (OrderFromCall).
    void orderFromCallRequested(const QDateTime& callTime, const QString& number, const QString& custId);

protected:
    void DBGridEh1CellClick(int row) override;

private:
    // A call as CallInfo keys it.
    struct CallKey {
        QString tel;
        QString date;
    };

    void buildPanel();
    void ClearCtrlText();
    // The call the panel shows: the kept number (the edit flashes) and its time; none when empty.
    std::optional<CallKey> shownCall() const;
    // Writes the remark onto the call; false, after telling the operator, when no row took it.
    bool saveRemark(const CallKey& call, const QString& remark);
    void closeRemark();
    // The buttons as outside remark editing; a remark that could not be saved stays with its call.
    void endRemarkEditing();
    // Before the panel shows another call: an open remark goes onto the call it was begun for, and
    // stays open with that call when it could not be saved.
    void settleOpenRemark();
    void tellOtherTabs(const QString& custId);
    void WMCallOrdered(const QString& text);

    // The call whose remark is in EdtMemo, fixed when 修改 starts; kept until the remark is saved.
    std::optional<CallKey> remarkCall_;
};
