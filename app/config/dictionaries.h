#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "config/inifile.h"

class QComboBox;

// DictParam.ini: each section a dictionary, each key a code, each value "name" or "name;remark;".
// Every operation opens the file, reads or writes, and closes it again; nothing is cached.
namespace DictParam {
inline const QString FileName = QStringLiteral("DictParam.ini");
inline const QString OrderType = QStringLiteral("订单类型");
inline const QString SettleMode = QStringLiteral("结算方式");
inline const QString SettleStatus = QStringLiteral("结算状态");
inline const QString Region = QStringLiteral("区域信息");
inline const QString CustType = QStringLiteral("客户类型");
inline const QString ProductType = QStringLiteral("产品类型");
inline const QString CostType = QStringLiteral("费用类型");
}  // namespace DictParam

// "应用程序目录下缺少" + file name + "文件"
QString IniMissingText(const QString& fileName);

// Clears the combo box and adds the name of every entry of the section, in key order. A missing file
// shows its message and leaves the list as it was.
void FillDictCombo(const QString& section, QComboBox* combo);
// The names of the section's entries, in key order; empty after the missing-file message.
QStringList DictNames(const QString& section);
// Position of the key equal to the trimmed code (keys trimmed, case significant), or -1.
int DictIndexOfCode(const QString& section, const QString& code);
// The first key whose entry's name equals the trimmed name, or empty.
QString DictCodeOfName(const QString& section, const QString& name);
// The same over the entries of a section read once, for a run that looks up many names.
QString DictCodeOfName(const QList<IniEntry>& entries, const QString& name);
// One value of an INI file in the application directory, section and key trimmed; empty when absent.
// A missing file shows "应用程序目录下缺少" + file name + "文件".
QString ReadIniString(const QString& fileName, const QString& section, const QString& key);
// -1 for an empty trimmed text, else the first item whose trimmed text equals it, or -1.
int ComboIndexOfText(const QComboBox* combo, const QString& text);

// The name a grid shows for a stored code: empty for an empty code and for one the section lacks.
QString DictNameOfCode(const QString& section, const QString& code);

// The name of an entry value: the text before its first ";", trimmed.
QString DictEntryName(const QString& value);

// One dictionary entry as the parameter window shows it.
struct DictEntry {
    QString code;
    QString name;
    QString remark;
};
DictEntry ParseDictEntry(const QString& code, const QString& value);

// The sections the parameter window may edit, in file order. A missing file shows the parameter
// window's own message and gives an empty list.
QStringList EditableDictSections();
// Entries of a section in key order; nullopt after the parameter window's missing-file message.
std::optional<QList<DictEntry>> ReadDictEntries(const QString& section);
// Key the trimmed code, value the trimmed name, ";", the trimmed remark, ";". A missing file shows its
// message and a file that cannot take the change "DictParam.ini写入失败"; false whenever the dictionary
// was not changed.
bool WriteDictEntry(const QString& section, const QString& code, const QString& name, const QString& remark);
bool DeleteDictEntry(const QString& section, const QString& code);
