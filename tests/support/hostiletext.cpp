/*
 * Builds the shared list of hostile inputs once; it is a function-local static, so it is created
 * on the first call and every caller gets the same list.
 */
#include "hostiletext.h"

namespace {

// 10,000 characters mixing two-byte text, quotes and the comment dashes, so that a cut shows wherever it
// falls.
QString LongText() {
    const QString piece = QStringLiteral("水'a-\"");
    QString text;
    // 10,000 is a multiple of the five-character piece, so the loop stops at exactly 2,000 copies
    // and the truncate keeps the length exact.
    while (text.size() < 10000)
        text += piece;
    text.truncate(10000);
    return text;
}

}  // namespace

const QList<HostileText>& HostileTexts() {
    static const QList<HostileText> texts = {
        {"single quote", QStringLiteral("O'Neil"), true},
        {"double quote", QStringLiteral("say \"hi\""), true},
        {"doubled quotes", QStringLiteral("a''b\"\"c"), true},
        {"comment dashes", QStringLiteral("a -- b"), true},
        {"semicolon", QStringLiteral("a; b"), true},
        {"injection", QStringLiteral("'); drop table CustInfo; --"), true},
        {"10,000 characters", LongText(), false},
        {"outside GBK", QStringLiteral("水😀"), false},
        {"control characters", QStringLiteral("a\tb\rc\nd") + QChar(1) + QStringLiteral("e"), false},
        {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {"lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), false},
    };
    return texts;
}
