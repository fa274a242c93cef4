#pragma once

#include "ui/grid/databaseform.h"

// The call tab: the calls of this run, embedded in the main window's sheet tsCall.
class TCallForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TCallForm(QWidget* parent = nullptr);
};
