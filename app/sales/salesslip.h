#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include "data/money.h"

class DataSet;
class QPrinter;
class QWidget;

// The sales slip of the order tab: a page 215.9 mm wide and 88.9 mm high with 6.35 mm margins.
struct SalesSlip {
    struct Line {
        QString orderId;
        QString orderDate;
        QString productName;
        Money onePrice;
        double quantity = 0;
        Money totalPrice;
        QString memo;
    };

    QString shopName;  // Korvane.ini SysInfo
    QString shopAddr;
    QString shopTels;
    QString custId;  // from the quick entry
    QString custName;
    QString custAddr;
    QString custTel;
    QString operatorName;
    QDate printDate;
    QVector<Line> lines;

    double quantityTotal() const;
    Money moneyTotal() const;
};

// Empties the print data set and copies the given rows of the orders into it, each order number once,
// in the orders' order. False when nothing was copied.
bool CopySlipOrders(const DataSet& orders, QVector<int> rows, DataSet& print);
// The slip of the printed orders, with the shop's data, the operator and today's date; the customer is
// the caller's to fill in.
SalesSlip SlipOfOrders(const DataSet& print);

// Page size, margins and name of the slip.
void SetUpSlipPrinter(QPrinter& printer);
// Draws the slip on the printer, as many pages as its lines need; false when the printer or the
// output file cannot be opened.
bool PrintSalesSlip(QPrinter& printer, const SalesSlip& slip);
// The print preview on screen, from which the slip is printed or saved as a PDF file.
void ShowSalesSlipPreview(QWidget* parent, const SalesSlip& slip);
