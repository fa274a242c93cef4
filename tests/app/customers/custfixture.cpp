/*
 * Seeds a test database with five customers, one customer's products and another customer's
 * deposit. It also defines two window subclasses that record the text of messages sent to them.
 * The customer rows cover awkward cases: C002 is inserted before C001, one row holds two phone
 * numbers joined by ';', one has an empty region and a type code padded with blanks, one has
 * quotes in its ID and name, and one has a non-zero unpaid amount.
 */
#include "custfixture.h"

#include "testdatabase.h"

void AddCustomers(TestDatabase& db) {
    db.dm().ExecSql(
        "Insert into CustInfo (CustID, CustName, Region, CustType, CustAddr, ContactName, ContactTel, "
        "OtherTels, "
        "UnPayAmt) Values ('C002', '东风小学', '02', '03', '西路9号', '王老师', '66001122', '13900000002', "
        "0)");
    db.dm().ExecSql(
        "Insert into CustInfo (CustID, CustName, Region, CustType, CustAddr, ContactName, ContactTel, "
        "OtherTels, "
        "UnPayAmt) Values ('C001', '张家', '01', '01', '东街1号', '张三', '88001234', "
        "'13800000001;66009999', "
        "0)");
    db.dm().ExecSql(
        "Insert into CustInfo (CustID, CustName, Region, CustType, CustAddr, ContactName, ContactTel, "
        "UnPayAmt) "
        "Values ('s-01', '清泉水厂', '', ' 11 ', '北区', '李四', '77001100', 0)");
    db.dm().ExecSql(
        "Insert into CustInfo (CustID, CustName, Region, CustType, CustAddr, ContactName, ContactTel, "
        "UnPayAmt) "
        "Values ('K''9', 'O''Brien''s Bar', '99', '02', '南街', 'Tom', '55001100', 0)");
    db.dm().ExecSql(
        "Insert into CustInfo (CustID, CustName, Region, CustType, CustAddr, ContactName, ContactTel, "
        "UnPayAmt) "
        "Values ('D100', '欠款户', '03', '01', '东街8号', '赵六', '44001100', 12.5)");
    // No column list is given, so these values follow the table's own column order.
    db.dm().ExecSql("Insert into CustProductInfo Values ('C001', '1', '纯净水', 12.5, '')");
    db.dm().ExecSql("Insert into CustProductInfo Values ('C001', '4', '饮水机', 300, '押')");
    db.dm().ExecSql("Insert into CustMortInfo Values ('C002', '2', '纯净水', 3, 30, 90, '')");
}

// Only refresh-orders messages are taken over: the text read from lParam is recorded and 1 is
// returned. Every other message goes to the base form.
qintptr RecordingOrderTab::receiveMessage(int msg, qintptr wParam, qintptr lParam) {
    if (msg != WM_REFRESHORDERS)
        return TOrderForm::receiveMessage(msg, wParam, lParam);
    listed << MessageText::read(lParam);
    return 1;
}

// Records each status text. Any other message gets 0 and never reaches a base class.
qintptr RecordingMainWindow::receiveMessage(int msg, qintptr, qintptr lParam) {
    if (msg != WM_SETSTATUSTEXT)
        return 0;
    statusTexts << MessageText::read(lParam);
    return 1;
}
