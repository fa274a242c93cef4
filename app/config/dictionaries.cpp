/*
 * Reads and writes the DictParam.ini dictionaries in the application directory through a new
 * IniFile on each call. Each call that touches the file first checks that it exists; when it does
 * not, it shows an information message and returns -1, an empty value or false. The parameter
 * window's calls use their own message text. An entry value holds a name before the first ";" and
 * may hold a remark after it, so lookups by name compare only the trimmed name part.
 */
#include "config/dictionaries.h"

#include <QComboBox>

#include "config/appdir.h"
#include "config/inifile.h"
#include "ui/messageservice.h"

namespace {

IniFile DictFile() {
    return IniFile(AppFilePath(DictParam::FileName));
}

// Reports a missing dictionary file with the given text; true when the file is there.
bool DictFileExists(const QString& missingText) {
    if (DictFile().exists())
        return true;
    ShowInfo(missingText);
    return false;
}

// A change the file could not take is reported, never passed over in silence.
bool DictWritten(bool written) {
    if (!written)
        ShowError(DictParam::FileName + QStringLiteral("写入失败"));
    return written;
}

QStringList namesOf(const QString& section) {
    QStringList names;
    // Names keep the section's key order, and a repeated key appears once because entries() keeps
    // only its first occurrence.
    for (const IniEntry& entry : DictFile().entries(section))
        names << DictEntryName(entry.value);
    return names;
}

QString DictMissingText() {
    return IniMissingText(DictParam::FileName);
}

// The parameter window's loading has always said "某录"; its saving says "目录".
QString ParamLoadMissingText() {
    return QStringLiteral("应用程序某录下缺少DictParam.ini文件");
}

}  // namespace

QString IniMissingText(const QString& fileName) {
    return QStringLiteral("应用程序目录下缺少") + fileName + QStringLiteral("文件");
}

void FillDictCombo(const QString& section, QComboBox* combo) {
    if (!DictFileExists(DictMissingText()))
        return;
    combo->clear();
    combo->addItems(namesOf(section));
}

QStringList DictNames(const QString& section) {
    return DictFileExists(DictMissingText()) ? namesOf(section) : QStringList();
}

int DictIndexOfCode(const QString& section, const QString& code) {
    if (!DictFileExists(DictMissingText()))
        return -1;
    const QString wanted = TrimBlanks(code);
    const QList<IniEntry> entries = DictFile().entries(section);
    for (int i = 0; i < entries.size(); ++i) {
        // The index counts the same list, in the same order, that FillDictCombo and DictNames
        // build their names from, so it matches positions in those lists.
        if (entries[i].key == wanted)
            return i;
    }
    return -1;
}

QString DictCodeOfName(const QString& section, const QString& name) {
    if (!DictFileExists(DictMissingText()))
        return {};
    return DictCodeOfName(DictFile().entries(section), name);
}

QString DictCodeOfName(const QList<IniEntry>& entries, const QString& name) {
    const QString wanted = TrimBlanks(name);
    for (const IniEntry& entry : entries) {
        // A value without ";" is its own name: "North" and "North;x;" both match "North".
        if (DictEntryName(entry.value) == wanted)
            return entry.key;
    }
    return {};
}

QString ReadIniString(const QString& fileName, const QString& section, const QString& key) {
    const IniFile ini(AppFilePath(fileName));
    if (!ini.exists()) {
        ShowInfo(IniMissingText(fileName));
        return {};
    }
    // IniFile compares section and key names without regard to case.
    return ini.readString(TrimBlanks(section), TrimBlanks(key));
}

int ComboIndexOfText(const QComboBox* combo, const QString& text) {
    const QString wanted = TrimBlanks(text);
    // Without this check, an empty text would match the first blank item.
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (TrimBlanks(combo->itemText(i)) == wanted)
            return i;
    }
    return -1;
}

QString DictNameOfCode(const QString& section, const QString& code) {
    // An empty code returns before any file read, so it never shows the missing-file message.
    if (TrimBlanks(code).isEmpty())
        return {};
    return DictEntryName(ReadIniString(DictParam::FileName, section, code));
}

QString DictEntryName(const QString& value) {
    // With no ";" the whole value is the name; " East ;remark;" gives "East".
    return TrimBlanks(value.section(QLatin1Char(';'), 0, 0));
}

DictEntry ParseDictEntry(const QString& code, const QString& value) {
    DictEntry entry{code, DictEntryName(value), {}};
    const qsizetype first = value.indexOf(QLatin1Char(';'));
    if (first < 0)
        return entry;
    const QString rest = value.mid(first + 1);
    // A value like "East;" or "East;  " leaves the remark empty.
    if (TrimBlanks(rest).isEmpty())
        return entry;
    const qsizetype second = rest.indexOf(QLatin1Char(';'));
    // A remark closed by a second ";" is kept untrimmed, and one without it is trimmed: "East;near
    // river;" gives "near river", "East; x " gives "x".
    entry.remark = second >= 0 ? rest.left(second) : TrimBlanks(rest);
    return entry;
}

QStringList EditableDictSections() {
    QStringList editable;
    if (!DictFileExists(ParamLoadMissingText()))
        return editable;
    for (const QString& section : DictFile().sections()) {
        // Only these two sections are offered, in the order the file lists them; a section the
        // file lacks is simply absent.
        if (section == DictParam::Region || section == DictParam::CustType)
            editable << section;
    }
    return editable;
}

std::optional<QList<DictEntry>> ReadDictEntries(const QString& section) {
    if (!DictFileExists(ParamLoadMissingText()))
        return std::nullopt;
    QList<DictEntry> result;
    for (const IniEntry& entry : DictFile().entries(section))
        result.append(ParseDictEntry(entry.key, entry.value));
    return result;
}

bool WriteDictEntry(const QString& section, const QString& code, const QString& name, const QString& remark) {
    if (!DictFileExists(DictMissingText()))
        return false;
    // Name " East " with an empty remark stores "East;;", which ParseDictEntry reads back as East
    // with an empty remark.
    const QString value = TrimBlanks(name) + QLatin1Char(';') + TrimBlanks(remark) + QLatin1Char(';');
    return DictWritten(DictFile().writeString(section, TrimBlanks(code), value));
}

bool DeleteDictEntry(const QString& section, const QString& code) {
    if (!DictFileExists(DictMissingText()))
        return false;
    // A code the section lacks leaves the file untouched, and deleteKey reports no error, so the
    // result is true.
    return DictWritten(DictFile().deleteKey(section, TrimBlanks(code)));
}
