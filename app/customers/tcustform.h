#pragma once

#include "ui/grid/databaseform.h"

// The customer tab: every customer and supplier, embedded in the main window's sheet tsCustom.
class TCustForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TCustForm(QWidget* parent = nullptr);
};
