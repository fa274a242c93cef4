/*
 * Turns the user part of a caller's address into the number the shop stores. fromUserPart cleans
 * the text down to digits. Unless the number is one of the PBX's extensions, it rewrites the
 * prefix by the longest matching rule and brings +86 and 0086 numbers to national form. The two
 * parse methods turn the settings' rule and extension texts into NumberHabits, stopping at the
 * first bad piece and handing it back for the message.
 */
#include "callerid/sip/callernumber.h"

#include <algorithm>

namespace {

const QString CountryCode = QStringLiteral("86");

bool isWithheldWord(const QString& text) {
    static const QStringList words{QStringLiteral("anonymous"),   QStringLiteral("unknown"),
                                   QStringLiteral("restricted"),  QStringLiteral("private"),
                                   QStringLiteral("unavailable"), QStringLiteral("withheld")};
    // The word is compared after trimming and regardless of case, so " Anonymous " is withheld.
    return words.contains(text.trimmed(), Qt::CaseInsensitive);
}

// Digits (full-width ones as ASCII) and a leading +; everything else dropped.
QString cleaned(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Full-width digits U+FF10 to U+FF19 map onto 0 to 9. A + is kept only before any digit,
        // so "1+2" becomes "12".
        if (u >= u'0' && u <= u'9')
            out += c;
        else if (u >= 0xFF10 && u <= 0xFF19)
            out += QChar(u'0' + (u - 0xFF10));
        else if ((u == u'+' || u == 0xFF0B) && out.isEmpty())
            out += QLatin1Char('+');
    }
    // A lone + with nothing after it is no number. The empty result is withheld in fromUserPart
    // and a bad piece in parseRules.
    return out == QLatin1String("+") ? QString() : out;
}

bool isExtension(const QString& number, const NumberHabits& habits) {
    // A number with + is never an extension. The cap of 18 characters keeps the toLongLong below
    // within the range of qint64.
    if (number.startsWith(QLatin1Char('+')) || number.size() > 18)
        return false;
    const qint64 value = number.toLongLong();
    return std::any_of(habits.extensions.begin(), habits.extensions.end(),
                       [&](const NumberHabits::Range& r) { return value >= r.first && value <= r.last; });
}

QString applyRules(const QString& number, const NumberHabits& habits) {
    // The longest matching from wins. Only a strictly longer prefix replaces best, so between
    // equal lengths the first listed rule is kept. Example: with rules 9= and 90=0, the number
    // 9012 takes 90, giving 0 + 12 = 012.
    const NumberHabits::Rule* best = nullptr;
    for (const NumberHabits::Rule& rule : habits.rules)
        if (!rule.from.isEmpty() && number.startsWith(rule.from) &&
            (!best || rule.from.size() > best->from.size()))
            best = &rule;
    return best ? best->to + number.mid(best->from.size()) : number;
}

QString national(const QString& number) {
    QString international;
    if (number.startsWith(QLatin1Char('+')))
        international = number.mid(1);
    else if (number.startsWith(QLatin1String("00")))
        international = number.mid(2);
    else
        return number;
    // A foreign number keeps the 00 form: +44123 becomes 0044123.
    if (!international.startsWith(CountryCode))
        return QStringLiteral("00") + international;
    const QString rest = international.mid(CountryCode.size());
    // After 86, eleven digits starting with 1 make a mobile, which stands bare; anything else gets
    // a leading 0. So +8613812345678 gives 13812345678, and +861012345678 gives 01012345678.
    const bool mobile = rest.size() == 11 && rest.startsWith(QLatin1Char('1'));
    return mobile || rest.isEmpty() ? rest : QLatin1Char('0') + rest;
}

}  // namespace

bool NumberHabits::parseRules(const QString& text, QVector<Rule>* rules, QString* badPiece) {
    // The rules are built apart and copied out only when every piece is good, so a failure leaves
    // *rules as it was.
    QVector<Rule> parsed;
    for (const QString& piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        const QString from = eq < 0 ? QString() : cleaned(trimmed.left(eq));
        const QString to = eq < 0 ? QString() : cleaned(trimmed.mid(eq + 1));
        // Beyond cleaning, the raw text on each side of = may hold only digits and +. This way
        // "9a=" is refused rather than quietly read as "9=". Full-width digits pass, as
        // QChar::isDigit accepts them.
        const bool onlyDigits = [&] {
            const QString raw = trimmed.left(eq).trimmed() + trimmed.mid(eq + 1).trimmed();
            return std::all_of(raw.begin(), raw.end(),
                               [](QChar c) { return c.isDigit() || c == QLatin1Char('+'); });
        }();
        if (eq < 0 || from.isEmpty() || !onlyDigits) {
            if (badPiece)
                *badPiece = trimmed;
            return false;
        }
        parsed.append({from, to});
    }
    *rules = parsed;
    return true;
}

bool NumberHabits::parseExtensions(const QString& text, QVector<Range>* ranges, QString* badPiece) {
    QVector<Range> parsed;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        // A piece is one number or first-last, and "8000" gives the range 8000 to 8000. The piece
        // "-5" splits into an empty first end that fails to parse. More than one -, a negative
        // start or a reversed range is refused too.
        const QStringList ends = trimmed.split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const qint64 first = ends.value(0).trimmed().toLongLong(&okFirst);
        const qint64 last = ends.size() == 2 ? ends.value(1).trimmed().toLongLong(&okLast) : first;
        if (ends.size() > 2 || !okFirst || (ends.size() == 2 && !okLast) || first < 0 || last < first) {
            if (badPiece)
                *badPiece = trimmed;
            return false;
        }
        parsed.append({first, last});
    }
    *ranges = parsed;
    return true;
}

CallerNumber CallerNumber::fromUserPart(const QString& userPart, const NumberHabits& habits) {
    if (isWithheldWord(userPart))
        return {Kind::Withheld, {}};
    QString number = cleaned(userPart);
    if (number.isEmpty())
        return {Kind::Withheld, {}};
    // Extensions skip the rules and the national form, so 800 stays 800.
    if (!isExtension(number, habits))
        number = national(applyRules(number, habits));
    // A rule whose to is empty can consume the whole number, and +86 alone leaves nothing. Both
    // count as withheld.
    if (number.isEmpty())
        return {Kind::Withheld, {}};
    // Length is checked after rewriting, on the form that would be stored.
    if (number.size() > MaxDigits)
        return {Kind::Unusable, {}};
    return {Kind::Number, number};
}
