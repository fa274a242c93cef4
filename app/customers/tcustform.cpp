#include "customers/tcustform.h"

TCustForm::TCustForm(QWidget* parent) : TDataBaseForm(parent) {
    setObjectName(QStringLiteral("CustForm"));
    setWindowTitle(QStringLiteral("客户信息"));
    InitGridInfo(QStringLiteral("客户信息"));
}
