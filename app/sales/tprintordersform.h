#pragma once

#include <QWidget>

// The print window created at start-up; nothing opens or uses it.
class TPrintOrdersForm : public QWidget {
    Q_OBJECT
public:
    explicit TPrintOrdersForm(QWidget* parent = nullptr);
};
