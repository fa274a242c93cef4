#pragma once

#include <QString>

// What the GBK-encoded INI files can hold of a text typed by the operator.

// The first character GBK cannot encode (a surrogate pair counts as one character), or empty.
QString FirstNonGbkCharacter(const QString& text);
// The first character an INI value cannot hold: a control character other than tab (the writer refuses
// them) or one outside GBK; empty when there is none.
QString FirstUnstorableCharacter(const QString& text);
// The first character a ";"-separated INI value cannot hold: ";" itself or one an INI value cannot hold.
QString FirstUnlistableCharacter(const QString& text);
// label + "含有无法保存的字符“" + character + "”"; an invisible character is named by its code, U+0001.
QString UnstorableCharacterText(const QString& label, const QString& character);
// Why an INI value cannot hold the text, as a message naming the field: a character it cannot hold, or
// more bytes than a value may have ("超过2047字节，无法保存"). Empty when it can.
QString IniValueProblem(const QString& label, const QString& text);
