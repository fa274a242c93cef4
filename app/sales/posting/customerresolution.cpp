/*
 * Makes sure the order's customer is in CustInfo before a posting: it looks the customer up by
 * CustID, inserts a row from the order's customer fields when none exists, and otherwise appends
 * the order's phone to OtherTels unless it is already recorded. The two public entries differ only
 * in how ContactTel is compared and in whether a customer type is stored.
 */
#include "sales/posting/customerresolution.h"

#include <QStringList>

#include "data/dataset.h"
#include "data/dmwater.h"
#include "data/sqltext.h"

namespace {

// ContainedInContactTel counts the phone as known when it appears anywhere in ContactTel;
// EqualToContactTel needs the trimmed ContactTel to equal it.
enum class PhoneTest { ContainedInContactTel, EqualToContactTel };

CustomerChange Resolve(const OrderEntry& entry, PhoneTest phoneTest, const QString& custType) {
    TDMWater& dm = DataModule();
    const QString customer = QuotedTrim(entry.CustID);
    DataSet rows;
    dm.OpenQuery(rows, QStringLiteral("Select * from CustInfo Where CustID = ") + customer);
    if (rows.isEmpty()) {
        QStringList values{customer, QuotedTrim(entry.CustName), QuotedTrim(entry.CustAddr),
                           QuotedTrim(entry.ContactName), QuotedTrim(entry.CustTel)};
        QString columns = QStringLiteral("CustID, CustName, CustAddr, ContactName, ContactTel");
        // CustType joins the column list only when non-blank, so values stay in step with columns.
        if (!custType.trimmed().isEmpty()) {
            columns += QStringLiteral(", CustType");
            values << QuotedTrim(custType);
        }
        dm.ExecSql(QStringLiteral("Insert into CustInfo(") + columns + QStringLiteral(") ") +
                   QStringLiteral("Values(") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
        return CustomerChange::Inserted;
    }

    const QString phone = entry.CustTel.trimmed();
    const QString contactTel = rows.text(0, QStringLiteral("ContactTel"));
    const QString otherTels = rows.text(0, QStringLiteral("OtherTels"));
    // With ContactTel "111;222" and phone 222, the contained test finds it but the equal test does
    // not, leaving OtherTels to decide.
    const bool knownAsContact = phoneTest == PhoneTest::EqualToContactTel ? contactTel.trimmed() == phone
                                                                          : contactTel.contains(phone);
    // OtherTels is searched as a substring, so a phone that is part of a longer stored number
    // counts as known.
    if (knownAsContact || otherTels.contains(phone))
        return CustomerChange::None;
    // The phone is appended after ";", so an empty OtherTels becomes ";" followed by the phone.
    dm.ExecSql(QStringLiteral("Update CustInfo Set OtherTels = ") +
               QuotedTrim(otherTels + QLatin1Char(';') + phone) + QStringLiteral(" Where CustID = ") +
               customer);
    return CustomerChange::PhoneAppended;
}

}  // namespace

CustomerChange ResolveOrderCustomer(const OrderEntry& entry, const QString& custType) {
    return Resolve(entry, PhoneTest::ContainedInContactTel, custType);
}

CustomerChange ResolveQuickOrderCustomer(const OrderEntry& entry) {
    return Resolve(entry, PhoneTest::EqualToContactTel, QString());
}
