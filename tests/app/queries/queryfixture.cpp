/*
 * Fills a test database with the shop that the query tests search: the customers of AddCustomers,
 * two employees, four products of three types, and six orders inserted as plain SQL. The order
 * values are positional, so each string passed to addOrder must list its 19 values in the column
 * order that addOrder names.
 */
#include "queryfixture.h"

#include "custfixture.h"
#include "testdatabase.h"

namespace {

void addOrder(TestDatabase& db, const QString& values) {
    // The caller's values are appended as they are, so string values must carry their own quotes.
    db.dm().ExecSql(
        "Insert into Orders (OrderID, OrderDate, OrderType, CustID, CustName, CustTel, ProductName, "
        "Quantity, "
        "OnePrice, TotalPrice, ReturnBuckets, OweBuckets, SettleStatus, SettleMode, DeliverName, "
        "IsWashMachine, "
        "ShipSalary, RentBuckets, RentAmount) Values (" +
        values + ")");
}

}  // namespace

void AddShop(TestDatabase& db) {
    AddCustomers(db);
    db.dm().ExecSql("Insert into EmployeeInfo (EmployeeName) Values ('小王')");
    db.dm().ExecSql("Insert into EmployeeInfo (EmployeeName) Values ('小李')");
    // The product types match the OrderType codes of the orders below: '1' on the water orders,
    // '2' on the bucket order and '3' on the ticket order.
    db.dm().ExecSql("Insert into ProductInfo (ProductName, ProductType) Values ('纯净水', '1')");
    db.dm().ExecSql("Insert into ProductInfo (ProductName, ProductType) Values ('矿泉水', '1')");
    db.dm().ExecSql("Insert into ProductInfo (ProductName, ProductType) Values ('空桶', '2')");
    db.dm().ExecSql("Insert into ProductInfo (ProductName, ProductType) Values ('水票', '3')");
    addOrder(db,
             "1, '2026-12-01 10:00:00', '1', 'C001', '张家', '88001234', '纯净水', 3, 12.5, 37.5, 2, 1, "
             "'1', '1', '小王', -1, 1.5, 0, 0");
    // Order 2 sits one second before midnight and order 3 exactly at midnight, so range queries
    // are tested at the day boundary. Order 6 falls on the day before all the others.
    addOrder(db,
             "2, '2026-12-01 23:59:59', '1', 'D100', '欠款户', '44001100', '纯净水', 2, 10, 20, 2, 0, "
             "'2', '1', '小李', 0, 1, 1, 30");
    addOrder(db,
             "3, '2026-12-02 00:00:00', '3', 'C001', '张家', '88001234', '水票', 10, 10, 100, 0, 0, "
             "'1', '1', '', 0, 0, 0, 0");
    // s-01 is the customer that tests turn into a supplier by setting CustType to '11'.
    addOrder(db,
             "4, '2026-12-03 09:00:00', '1', 's-01', '清泉水厂', '77001100', '纯净水', 50, 5, 250, 0, 0, "
             "'1', '1', '小王', 0, 5, 0, 0");
    addOrder(db,
             "5, '2026-12-05 12:00:00', '2', 'C002', '东风小学', '66001122', '空桶', 1, 15, 15, 0, 0, "
             "'1', '1', '', 0, 0, 0, 0");
    addOrder(db,
             "6, '2026-11-30 18:00:00', '1', 'C002', '东风小学', '66001122', '矿泉水', 4, 8, 32, 0, 0, "
             "'1', '1', '小李', 0, 2, 0, 0");
}
