/*
 * Sets the captions from the display file's ledger section, shows CostType through fixed names for
 * the codes I, O and N, and formats the two amounts as money and IsValid as yes or no.
 */
#include "sales/ledger/ledgerdisplay.h"

#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"

namespace {

QString costTypeName(const QVariant& value) {
    const QString code = value.toString().trimmed();
    if (code == QLatin1String("I"))
        return QStringLiteral("收入");
    if (code == QLatin1String("O"))
        return QStringLiteral("支出");
    if (code == QLatin1String("N"))
        return QStringLiteral("不记帐");
    // Codes are compared after trimming; any other code shows as empty text.
    return {};
}

}  // namespace

void ApplyLedgerDisplay(DataSet& rows) {
    ApplyDisplayLabels(rows, GridIni::DisplayFile, QStringLiteral("费用信息"));
    if (Field* type = rows.findField(QStringLiteral("CostType")))
        type->displayText = costTypeName;
    SetMoneyDisplay(rows, QStringLiteral("CostAmt"));
    SetMoneyDisplay(rows, QStringLiteral("RealAmt"));
    SetYesNoDisplay(rows, QStringLiteral("IsValid"));
}
