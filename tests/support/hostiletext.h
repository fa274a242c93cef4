#pragma once

#include <QList>
#include <QString>

// The hostile inputs every text road of the program is driven with: quoting, comment and statement
// separators, an injection, a text longer than any column, text GBK cannot hold, control characters
// inside the text, NUL and a lone surrogate.
struct HostileText {
    const char* name;
    QString text;
    // Plain text every field takes: refusing it would be a fault of its own.
    bool plain;
};

const QList<HostileText>& HostileTexts();
