#include "config/storabletext.h"

#include <QStringEncoder>

QString FirstNonGbkCharacter(const QString& text) {
    QStringEncoder gbk("GBK");
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // The encoded data is lazy: only turning it into bytes runs the encoder.
        const QByteArray bytes = gbk.encode(character);
        if (gbk.hasError())
            return character;
        i += length;
    }
    return {};
}

QString FirstUnlistableCharacter(const QString& text) {
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    const QString nonGbk = FirstNonGbkCharacter(semicolon < 0 ? text : text.left(semicolon));
    if (!nonGbk.isEmpty())
        return nonGbk;
    return semicolon < 0 ? QString() : QStringLiteral(";");
}

QString UnstorableCharacterText(const QString& label, const QString& character) {
    return label + QStringLiteral("含有无法保存的字符“") + character + QStringLiteral("”");
}
