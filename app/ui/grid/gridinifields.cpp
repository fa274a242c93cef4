/*
 * Builds a data set's fields from one section of the packet ini file, sets their labels from the
 * display ini file, and copies rows between data sets by column position. Each packet entry maps a
 * field name to "size;letter;...". The letter selects the field kind, and the size is only kept
 * for Text fields.
 */
#include "ui/grid/gridinifields.h"

#include <QHash>
#include <optional>

#include "config/appdir.h"
#include "config/dictionaries.h"
#include "config/inifile.h"
#include "ui/messageservice.h"

namespace {

std::optional<FieldKind> kindOfLetter(const QString& letter) {
    if (letter == QLatin1String("A"))
        return FieldKind::Text;
    if (letter == QLatin1String("N"))
        return FieldKind::Integer;
    if (letter == QLatin1String("C"))
        return FieldKind::Money;
    if (letter == QLatin1String("D"))
        return FieldKind::Date;
    if (letter == QLatin1String("B"))
        return FieldKind::YesNo;
    if (letter == QLatin1String("M"))
        return FieldKind::LongText;
    return std::nullopt;
}

}  // namespace

bool BuildPacketFields(DataSet& dataSet, const QString& iniFileName, const QString& section) {
    // The fields are cleared first, so after any failure the data set has no fields at all.
    dataSet.setFields({});
    const IniFile ini(AppFilePath(iniFileName));
    if (!ini.exists()) {
        ShowInfo(IniMissingText(iniFileName) + QStringLiteral("！"));
        return false;
    }
    QVector<Field> fields;
    for (const IniEntry& entry : ini.entries(section)) {
        const qsizetype first = entry.value.indexOf(QLatin1Char(';'));
        const qsizetype second = first < 0 ? -1 : entry.value.indexOf(QLatin1Char(';'), first + 1);
        // An entry without two semicolons, such as "20;A", is skipped without a message.
        if (second < 0)
            continue;
        bool isInteger = false;
        const int size = entry.value.left(first).trimmed().toInt(&isInteger);
        if (!isInteger) {
            ShowInfo(entry.key + QStringLiteral("字段长度应为整形"));
            return false;
        }
        // The letter is compared exactly: "20;A;" gives Text of size 20, and "20;a;" is an unknown
        // type.
        const QString letter = entry.value.mid(first + 1, second - first - 1);
        if (letter.isEmpty()) {
            ShowInfo(entry.key + QStringLiteral("字段类型不能为空"));
            return false;
        }
        const std::optional<FieldKind> kind = kindOfLetter(letter);
        if (!kind) {
            ShowError(QStringLiteral("Field '%1' is of an unknown type").arg(entry.key));
            return false;
        }
        // Non-text kinds get size 0, so "8;N;" gives an Integer of size 0.
        fields << Field(entry.key, *kind, *kind == FieldKind::Text ? size : 0);
    }
    dataSet.setFields(fields);
    return true;
}

void ApplyDisplayLabels(DataSet& dataSet, const QString& iniFileName, const QString& section) {
    const IniFile ini(AppFilePath(iniFileName));
    if (!ini.exists()) {
        ShowInfo(IniMissingText(iniFileName) + QStringLiteral("！"));
        return;
    }
    QHash<QString, QString> captions;
    for (const IniEntry& entry : ini.entries(section))
        captions.insert(entry.key.toLower(), entry.value);
    // Names match case-insensitively. A field with no caption gets an empty label, which the
    // workbook writer replaces with the field name.
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        dataSet.field(i).displayLabel = captions.value(dataSet.field(i).name.toLower());
}

void CopyRows(const DataSet& source, DataSet& target) {
    target.clearRows();
    // Columns are copied by position, up to the smaller field count. Target columns past that
    // receive nothing from the source.
    const int columns = qMin(source.fieldCount(), target.fieldCount());
    for (int row = 0; row < source.recordCount(); ++row) {
        DataSet::Row values(target.fieldCount());
        for (int column = 0; column < columns; ++column)
            values[column] = source.value(row, column);
        target.appendRow(values);
    }
}
