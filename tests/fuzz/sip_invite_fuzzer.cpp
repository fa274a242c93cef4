// Whatever reaches the SIP line's port: the library decodes it, and a caller read from it is a number of
// digits the call tab can store, or none.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "callerid/sip/invitecaller.h"

namespace {

void check(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "SIP caller check failed: %s\n", what);
    std::abort();
}

// Built once and shared by every run; the rule text and extension range are fixed strings, so a
// parse failure aborts on the first input instead of leaving the habits empty.
const NumberHabits& pbxHabits() {
    static const NumberHabits habits = [] {
        NumberHabits h;
        QString bad;
        check(NumberHabits::parseRules(QStringLiteral("9=;+8610=010"), &h.rules, &bad), "rules");
        check(NumberHabits::parseExtensions(QStringLiteral("800-899"), &h.extensions, &bad), "extensions");
        return h;
    }();
    return habits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // fromRawData wraps the fuzzer's buffer without copying, so the bytes are valid only for this
    // call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Each input is decoded twice, once with the parsed habits and once with default-constructed
    // ones (the null entry), so the checks hold whether or not number rules apply.
    for (const NumberHabits* habits : {&pbxHabits(), static_cast<const NumberHabits*>(nullptr)}) {
        const std::optional<CallerNumber> caller = CallerOfRawMessage(bytes, habits ? *habits : NumberHabits());
        if (!caller)
            continue;
        // A caller that is not of kind Number must carry no digits; a Number must have one to
        // MaxDigits characters, each an ASCII digit.
        if (caller->kind != CallerNumber::Kind::Number) {
            check(caller->digits.isEmpty(), "no digits without a number");
            continue;
        }
        check(!caller->digits.isEmpty() && caller->digits.size() <= CallerNumber::MaxDigits, "number length");
        for (const QChar c : caller->digits)
            check(c >= QLatin1Char('0') && c <= QLatin1Char('9'), "digits only");
    }
    return 0;
}
