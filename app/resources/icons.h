#pragma once

#include <QIcon>

// The program's pictures, drawn at run time.
enum class KorvaneIcon {
    Application,  // a water drop: window, tray
    System,
    Init,
    Server,
    Search,
    Account,
    Help,
    SaleWater,  // toolbar
    CustSrc,
    BillSrc,
    CallSrc,
};

QIcon IconOf(KorvaneIcon icon);
