/*
 * Decides whether text typed by the operator fits the GBK INI files before anything is written.
 * The checks build on one another: FirstUnstorableCharacter adds control characters to the GBK
 * test, FirstUnlistableCharacter adds ";", and IniValueProblem adds the byte limit and turns the
 * result into the message that UnstorableCharacterText builds.
 */
#include "config/storabletext.h"

#include <QStringEncoder>
#include <algorithm>

#include "config/inifile.h"

namespace {

bool IsControl(QChar c) {
    return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f;
}

}  // namespace

QString FirstNonGbkCharacter(const QString& text) {
    QStringEncoder gbk("GBK");
    // Each character is encoded alone, so the first failure names exactly that character. A valid
    // high-low surrogate pair is taken as one two-unit character.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        // A lone surrogate is no character at all; the encoder would wait for its other half.
        if (length == 1 && character.at(0).isSurrogate())
            return character;
        // The encoded data is lazy: only turning it into bytes runs the encoder.
        const QByteArray bytes = gbk.encode(character);
        if (gbk.hasError())
            return character;
        i += length;
    }
    return {};
}

QString FirstUnstorableCharacter(const QString& text) {
    // Only the text before the first control character goes through the GBK test, so whichever
    // problem comes first in the text is the one reported. For "ab" followed by U+0001, the GBK
    // test sees just "ab".
    const auto control = std::find_if(text.cbegin(), text.cend(), IsControl);
    const qsizetype end = control - text.cbegin();
    const QString nonGbk = FirstNonGbkCharacter(text.left(end));
    if (!nonGbk.isEmpty())
        return nonGbk;
    return control == text.cend() ? QString() : QString(*control);
}

QString FirstUnlistableCharacter(const QString& text) {
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    const QString unstorable = FirstUnstorableCharacter(semicolon < 0 ? text : text.left(semicolon));
    if (!unstorable.isEmpty())
        return unstorable;
    return semicolon < 0 ? QString() : QStringLiteral(";");
}

QString UnstorableCharacterText(const QString& label, const QString& character) {
    const bool invisible =
        character.size() == 1 && (IsControl(character.at(0)) || character.at(0).isSurrogate());
    const QString shown =
        invisible ? QStringLiteral("U+%1").arg(character.at(0).unicode(), 4, 16, QLatin1Char('0')).toUpper()
                  : character;
    return label + QStringLiteral("含有无法保存的字符“") + shown + QStringLiteral("”");
}

QString IniValueProblem(const QString& label, const QString& text) {
    if (const QString character = FirstUnstorableCharacter(text); !character.isEmpty())
        return UnstorableCharacterText(label, character);
    // The character check has passed, so every character encodes. Most Chinese characters take two
    // bytes each: 1023 of them (2046 bytes) pass, and 1024 (2048 bytes) are refused.
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(text);
    if (bytes.size() <= IniFile::MaxValueBytes)
        return {};
    return label + QStringLiteral("超过%1字节，无法保存").arg(IniFile::MaxValueBytes);
}
