/*
 * Extends the posting shop with the rows the order detail windows read, and routes a window's
 * messages to two recording tabs. A test builds a DetailFixture and calls attach on each form
 * before using it. It then reads the stored order back with orderRow, or picks list entries with
 * Choose. RecordingTab keeps each message number with its text and always answers 1.
 */
#include "detailfixture.h"

#include <QComboBox>

#include "data/dataset.h"
#include "sales/detail/orderdetailbase.h"

qintptr RecordingTab::receiveMessage(int msg, qintptr, qintptr lParam) {
    // The message text is read from lParam; wParam is ignored.
    received << qMakePair(msg, MessageText::read(lParam));
    return 1;
}

DetailFixture::DetailFixture() {
    TDMWater& dm = db.dm();
    dm.ExecSql("Insert into EmployeeInfo Values('王五','1','','0','',0,'2026-01-01 00:00:00','')");
    dm.ExecSql("Insert into EmployeeInfo Values('赵六','2','','0','',0,'2026-01-01 00:00:00','')");
    dm.ExecSql("Update CustInfo Set ShipPrice = 0.5 where CustID = 'C01'");
    dm.ExecSql("Insert into CustProductInfo Values('C01','1','纯净水',11,'')");
    dm.ExecSql("Insert into ProductInfo Values('桶B','2',0,5,0,'')");
}

void DetailFixture::attach(TOrderDetailBase& form) {
    form.SetMessageTargets(&custTab, &orderTab);
}

QString DetailFixture::orderRow(qlonglong orderId) {
    DataSet rows;
    db.dm().OpenQuery(rows, "Select * from Orders where OrderID = " + QString::number(orderId));
    QStringList cells;
    // The record-count test sits in the loop condition, so when no order or more than one matches,
    // no cells are added and an empty string is returned.
    for (int c = 0; rows.recordCount() == 1 && c < rows.fieldCount(); ++c) {
        // OrderID and CostID are skipped, so the text holds only the remaining columns.
        if (rows.field(c).name != QLatin1String("OrderID") && rows.field(c).name != QLatin1String("CostID"))
            cells << rows.field(c).name + '=' + DataSet::valueText(rows.value(0, c), rows.field(c).kind);
    }
    return cells.join(' ');
}

void Choose(TOrderDetailBase& form, const char* list, const QString& text) {
    auto* combo = form.findChild<QComboBox*>(list);
    // A missing combo box counts as a missing entry: index stays -1 and qFatal stops the run
    // before combo is dereferenced.
    const int index = combo ? combo->findText(text) : -1;
    if (index < 0)
        qFatal("no entry %s in %s", qPrintable(text), list);
    combo->setCurrentIndex(index);
}
