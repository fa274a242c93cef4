#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A date's text yyyy-MM-dd HH:mm:ss as one number, yyyyMMddHHmmss: eight bytes instead of nineteen and
// a cell, in the same order. Any other text (a fraction of a second, a date alone) is not packed, so
// that unpacking gives back exactly the text packed.
std::optional<qint64> PackDateText(const char* text, qsizetype length);
QString UnpackDateText(qint64 packed);
