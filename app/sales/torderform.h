#pragma once

#include "ui/grid/databaseform.h"

// The order tab: quick entry and the list of orders, embedded in the main window's sheet tsOrder.
class TOrderForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TOrderForm(QWidget* parent = nullptr);
};
