#pragma once

#include <QString>

// What the GBK-encoded INI files can hold of a text typed by the operator.

// The first character GBK cannot encode (a surrogate pair counts as one character), or empty.
QString FirstNonGbkCharacter(const QString& text);
// The first character a ";"-separated INI value cannot hold: ";" itself or one outside GBK, or empty.
QString FirstUnlistableCharacter(const QString& text);
// label + "含有无法保存的字符“" + character + "”"
QString UnstorableCharacterText(const QString& label, const QString& character);
