#pragma once

class TCallForm;
class TOrderForm;
class TCustForm;

// The main window's three tab windows, reachable by every window while the main window lives.
struct TabWindows {
    TCallForm* CallForm = nullptr;
    TOrderForm* OrderForm = nullptr;
    TCustForm* CustForm = nullptr;
};

TabWindows& Tabs();
