#include "callerid/tcallform.h"

TCallForm::TCallForm(QWidget* parent) : TDataBaseForm(parent) {
    setObjectName(QStringLiteral("CallForm"));
    setWindowTitle(QStringLiteral("来电信息窗体"));
    InitGridInfo(QStringLiteral("来电信息表"));
}
