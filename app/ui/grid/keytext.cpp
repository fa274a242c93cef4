/*
 * Compares strings of equal length character by character, folding only A to Z to lower case:
 * "Abc" matches "aBC", but "É" and "é" differ.
 */
#include "ui/grid/keytext.h"

namespace {
char16_t FoldAscii(char16_t ch) {
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch - u'A' + u'a') : ch;
}
}  // namespace

bool SameKeyText(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAscii(a.at(i).unicode()) != FoldAscii(b.at(i).unicode()))
            return false;
    }
    return true;
}
