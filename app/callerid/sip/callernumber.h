#pragma once

#include <QString>
#include <QVector>

// How a PBX presents numbers beyond the country's own habits: prefixes it adds or changes, and the
// extensions of the shop's own phones, which are shown as they are.
struct NumberHabits {
    struct Rule {
        QString from;  // digits, or + followed by digits
        QString to;    // what they become, possibly nothing
    };
    QVector<Rule> rules;
    struct Range {
        qint64 first = 0;
        qint64 last = -1;
    };
    QVector<Range> extensions;

    // "9=;+861=01;" — rules separated by ";", each "from=to"; empty pieces are skipped. False when a
    // piece is not of that form, with the piece in badPiece.
    static bool parseRules(const QString& text, QVector<Rule>* rules, QString* badPiece);
    // "800-899,8000" — whole numbers or ranges separated by ","; false on a bad piece.
    static bool parseExtensions(const QString& text, QVector<Range>* ranges, QString* badPiece);
};

// The number a call shows, from the user part of the caller's sip: or tel: address.
struct CallerNumber {
    enum class Kind { Number, Withheld, Unusable };
    Kind kind = Kind::Withheld;
    QString digits;  // for Number only

    // Real numbers are at most this long; a longer one is no telephone number.
    static constexpr int MaxDigits = 20;

    // Full-width digits count as digits; a leading + (also full-width) is kept, every other character
    // dropped. "anonymous" and its kin, or nothing left, is a withheld number. The PBX's rules apply
    // (longest prefix first) unless the number is one of its extensions; then +86 and 0086 become the
    // national form: a mobile as its eleven digits, any other number as 0 + area code + number. A number
    // of another country keeps its 00.
    static CallerNumber fromUserPart(const QString& userPart, const NumberHabits& habits = {});
};
