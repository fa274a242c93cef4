/*
 * Sets how grid cells show their values by replacing the displayText function of a named field. A
 * name the data set lacks changes nothing. Invalid or null values show as empty text, except in
 * the password display, which shows one star per character of the value's text. SetDictDisplay
 * reads the dictionary section once, when it is set up, and copies the code-to-name map into the
 * display function. Each cell then only does a hash lookup.
 */
#include "ui/grid/displayconventions.h"

#include <QHash>

#include "config/appdir.h"
#include "config/dictionaries.h"
#include "config/inifile.h"
#include "ui/messageservice.h"

namespace {

bool isEmptyValue(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

void setDisplay(DataSet& dataSet, const QString& fieldName, std::function<QString(const QVariant&)> text) {
    if (Field* field = dataSet.findField(fieldName))
        field->displayText = std::move(text);
}

}  // namespace

QString MoneyDisplayText(const QVariant& value) {
    if (isEmptyValue(value))
        return {};
    const Money money = DataSet::convert(value, FieldKind::Money).value<Money>();
    return QStringLiteral("￥") + money.toFixed2();
}

void SetMoneyDisplay(DataSet& dataSet, const QString& fieldName) {
    setDisplay(dataSet, fieldName, MoneyDisplayText);
}

void SetYesNoDisplay(DataSet& dataSet, const QString& fieldName, const QString& yes, const QString& no) {
    setDisplay(dataSet, fieldName, [yes, no](const QVariant& value) {
        // An empty value shows nothing rather than the "no" text.
        if (isEmptyValue(value))
            return QString();
        return DataSet::convert(value, FieldKind::YesNo).toBool() ? yes : no;
    });
}

void SetDictDisplay(DataSet& dataSet, const QString& fieldName, const QString& section) {
    if (!dataSet.findField(fieldName))
        return;
    const IniFile ini(AppFilePath(DictParam::FileName));
    QHash<QString, QString> names;
    if (ini.exists()) {
        // Keys are lower-cased here and codes are trimmed and lower-cased at lookup, so " a01 "
        // finds key "A01".
        for (const IniEntry& entry : ini.entries(TrimBlanks(section)))
            names.insert(entry.key.toLower(), DictEntryName(entry.value));
    } else {
        // A missing file leaves the map empty, so every code then shows as empty text.
        ShowInfo(IniMissingText(DictParam::FileName));
    }
    setDisplay(dataSet, fieldName, [names](const QVariant& value) {
        const QString code = TrimBlanks(value.toString());
        return code.isEmpty() ? QString() : names.value(code.toLower());
    });
}

void SetPasswordDisplay(DataSet& dataSet, const QString& fieldName) {
    // An empty or null value shows as no stars.
    setDisplay(dataSet, fieldName,
               [](const QVariant& value) { return QString(value.toString().size(), QLatin1Char('*')); });
}

void HideFields(DataSet& dataSet, const QStringList& fieldNames) {
    for (const QString& name : fieldNames)
        if (Field* field = dataSet.findField(name))
            field->visible = false;
}
