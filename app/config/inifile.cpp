#include "config/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

enum class LineKind { Other, Section, Key };

struct IniLine {
    QByteArray raw;     // the line's bytes without its ending
    QByteArray ending;  // "\r\n", "\n" or empty for a last line without one
    LineKind kind = LineKind::Other;
    QString name;  // section name as written between the brackets, or trimmed key
    QString value;
};

struct ParsedIni {
    std::vector<IniLine> lines;
    QByteArray eol = "\r\n";  // the file's own line ending, used for lines we add
};

// The decoder is shown the line's end, so that a character cut off there reads as a replacement
// character instead of vanishing: a line reads the same whatever bytes follow it in the file.
QString DecodeLine(QStringDecoder& decoder, QByteArrayView line) {
    decoder.resetState();
    QString text = decoder.decode(line);
    text += decoder.decode(QByteArrayView("\n", 1));
    text.chop(1);
    return text;
}

// Calls visit(text) for each line of the file, decoded, until visit returns false; a file that cannot be
// read has no lines. Reading alone needs neither the raw bytes nor the endings that writing keeps.
template <typename Visit>
void ScanLines(const QString& path, Visit visit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    QStringDecoder decoder("GBK");
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype newline = bytes.indexOf('\n', pos);
        if (newline < 0)
            newline = bytes.size();
        const qsizetype end = newline > pos && bytes.at(newline - 1) == '\r' ? newline - 1 : newline;
        if (!visit(DecodeLine(decoder, QByteArrayView(bytes).sliced(pos, end - pos))))
            break;
        pos = newline + 1;
    }
}

void Classify(IniLine& line, const QString& text) {
    const QString trimmed = TrimBlanks(text);
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = trimmed.mid(1, close - 1);
        }
        return;
    }
    if (trimmed.startsWith(QLatin1Char(';')))
        return;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0)
        return;
    const QString key = TrimBlanks(trimmed.left(equals));
    if (key.isEmpty())
        return;
    line.kind = LineKind::Key;
    line.name = key;
    line.value = TrimBlanks(trimmed.mid(equals + 1));
}

// Calls onKey(line) for each key line of the first section of that name, until onKey returns false.
template <typename OnKey>
void ScanSection(const QString& path, const QString& section, OnKey onKey) {
    bool inSection = false;
    ScanLines(path, [&](const QString& text) {
        IniLine line;
        Classify(line, text);
        if (line.kind == LineKind::Section) {
            // Only the first section of that name counts: the next header after it ends the scan.
            if (inSection)
                return false;
            inSection = SameIniName(line.name, section);
            return true;
        }
        return !inSection || line.kind != LineKind::Key || onKey(line);
    });
}

std::optional<ParsedIni> Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();

    ParsedIni parsed;
    bool eolSeen = false;
    QStringDecoder decoder("GBK");
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        // '\n' never occurs inside a GBK character, so splitting the bytes is safe.
        qsizetype newline = bytes.indexOf('\n', pos);
        IniLine line;
        if (newline < 0) {
            line.raw = bytes.mid(pos);
            pos = bytes.size();
        } else {
            const bool crlf = newline > pos && bytes.at(newline - 1) == '\r';
            line.raw = bytes.mid(pos, newline - pos - (crlf ? 1 : 0));
            line.ending = crlf ? QByteArray("\r\n") : QByteArray("\n");
            if (!eolSeen) {
                parsed.eol = line.ending;
                eolSeen = true;
            }
            pos = newline + 1;
        }
        Classify(line, DecodeLine(decoder, line.raw));
        parsed.lines.push_back(std::move(line));
    }
    return parsed;
}

// Index of the first header naming the section, or -1.
qsizetype FindSection(const ParsedIni& ini, const QString& section) {
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        const IniLine& line = ini.lines[i];
        if (line.kind == LineKind::Section && SameIniName(line.name, section))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

// One past the last line belonging to the section whose header is at `header`.
qsizetype SectionEnd(const ParsedIni& ini, qsizetype header) {
    qsizetype i = header + 1;
    while (i < static_cast<qsizetype>(ini.lines.size()) && ini.lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

qsizetype FindKey(const ParsedIni& ini, qsizetype header, const QString& key) {
    const qsizetype end = SectionEnd(ini, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const IniLine& line = ini.lines[i];
        if (line.kind == LineKind::Key && SameIniName(line.name, key))
            return i;
    }
    return -1;
}

// Every non-ASCII character takes two bytes in GBK; the cut never splits one.
QString CutToMaxBytes(const QString& value) {
    if (value.size() * 2 <= IniFile::MaxValueBytes)
        return value;
    int bytes = 0;
    qsizetype chars = 0;
    for (const QChar ch : value) {
        const int width = ch.unicode() < 0x80 ? 1 : 2;
        if (bytes + width > IniFile::MaxValueBytes)
            break;
        bytes += width;
        ++chars;
    }
    return value.left(chars);
}

std::optional<QByteArray> EncodeGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

bool HasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A control character other than tab would make the file binary to every other reader, or end the value
// for one that stops at NUL; tab reads back as it is. A lone surrogate has no GBK form, and the encoder
// would drop one at the end of a line without an error.
bool HasUnwritableCharacter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
            return true;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// A line break or a misplaced bracket would let a value become a section or key of its own.
bool StorableNames(const QString& section, const QString& key) {
    const QString trimmedKey = TrimBlanks(key);
    if (HasLineBreak(section) || section.contains(QLatin1Char(']')))
        return false;
    if (trimmedKey.isEmpty() || HasLineBreak(trimmedKey) || trimmedKey.contains(QLatin1Char('=')))
        return false;
    return !trimmedKey.startsWith(QLatin1Char('[')) && !trimmedKey.startsWith(QLatin1Char(';'));
}

QString UnreadableText(const QString& path) {
    return QStringLiteral("无法读取") + QDir::toNativeSeparators(path);
}

// Empty when the file was written, else why not.
QString Save(const QString& path, const ParsedIni& ini) {
    QByteArray bytes;
    for (const IniLine& line : ini.lines) {
        bytes += line.raw;
        bytes += line.ending;
    }
    // Written beside the original and renamed over it, so a failure never leaves half a file.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    const QString reason = file.errorString();
    file.cancelWriting();
    return QStringLiteral("无法写入") + QDir::toNativeSeparators(path) + QStringLiteral("：") + reason;
}

void InsertLine(ParsedIni& ini, qsizetype at, QByteArray raw) {
    if (at > 0 && ini.lines[at - 1].ending.isEmpty())
        ini.lines[at - 1].ending = ini.eol;
    IniLine line;
    line.raw = std::move(raw);
    line.ending = ini.eol;
    ini.lines.insert(ini.lines.begin() + at, std::move(line));
}

bool IsBlank(const IniLine& line) {
    return line.raw.trimmed().isEmpty();
}

}  // namespace

QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

bool SameIniName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::exists() const {
    return QFileInfo(path_).isFile();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const QString wanted = TrimBlanks(key);
    QString value = defaultValue;
    ScanSection(path_, section, [&](const IniLine& line) {
        if (!SameIniName(line.name, wanted))
            return true;
        value = CutToMaxBytes(line.value);
        return false;
    });
    return value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int value = readString(section, key).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::sections() const {
    QStringList names;
    ScanLines(path_, [&](const QString& text) {
        IniLine line;
        Classify(line, text);
        if (line.kind == LineKind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
        return true;
    });
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    for (const IniEntry& entry : entries(section))
        names << entry.key;
    return names;
}

QList<IniEntry> IniFile::entries(const QString& section) const {
    QList<IniEntry> result;
    ScanSection(path_, section, [&](const IniLine& line) {
        // A repeated key reads as its first occurrence everywhere.
        const bool repeated = std::any_of(result.cbegin(), result.cend(), [&](const IniEntry& entry) {
            return SameIniName(entry.key, line.name);
        });
        if (!repeated)
            result.append({line.name, CutToMaxBytes(line.value)});
        return true;
    });
    return result;
}

bool IniFile::finish(const QString& error) {
    error_ = error;
    return error.isEmpty();
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (!StorableNames(section, key) || HasLineBreak(value))
        return finish(QStringLiteral("名称或取值含有不能写入一行的字符"));
    if (HasUnwritableCharacter(section) || HasUnwritableCharacter(key) || HasUnwritableCharacter(value))
        return finish(QStringLiteral("名称或取值含有控制字符或不成对的代理字符"));
    auto ini = Load(path_);
    if (!ini)
        return finish(UnreadableText(path_));
    const QString trimmedKey = TrimBlanks(key);
    const qsizetype header = FindSection(*ini, section);
    const qsizetype at = header < 0 ? -1 : FindKey(*ini, header, trimmedKey);
    const QString keyText = at < 0 ? trimmedKey : ini->lines[at].name;
    const auto keyLine = EncodeGbk(keyText + QLatin1Char('=') + value);
    if (!keyLine)
        return finish(QStringLiteral("含有GBK不能保存的字符"));
    // A longer value would read back cut.
    if (EncodeGbk(value)->size() > MaxValueBytes)
        return finish(QStringLiteral("取值超过%1字节").arg(MaxValueBytes));

    if (at >= 0) {
        ini->lines[at].raw = *keyLine;
    } else if (header >= 0) {
        qsizetype insertAt = SectionEnd(*ini, header);
        while (insertAt > header + 1 && IsBlank(ini->lines[insertAt - 1]))
            --insertAt;
        InsertLine(*ini, insertAt, *keyLine);
    } else {
        const auto headerLine = EncodeGbk(QLatin1Char('[') + section + QLatin1Char(']'));
        if (!headerLine)
            return finish(QStringLiteral("含有GBK不能保存的字符"));
        InsertLine(*ini, static_cast<qsizetype>(ini->lines.size()), *headerLine);
        InsertLine(*ini, static_cast<qsizetype>(ini->lines.size()), *keyLine);
    }
    return finish(Save(path_, *ini));
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
    auto ini = Load(path_);
    if (!ini)
        return finish(UnreadableText(path_));
    const qsizetype header = FindSection(*ini, section);
    const qsizetype at = header < 0 ? -1 : FindKey(*ini, header, TrimBlanks(key));
    if (at < 0)
        return finish({});
    ini->lines.erase(ini->lines.begin() + at);
    return finish(Save(path_, *ini));
}

bool IniFile::eraseSection(const QString& section) {
    auto ini = Load(path_);
    if (!ini)
        return finish(UnreadableText(path_));
    const qsizetype header = FindSection(*ini, section);
    if (header < 0)
        return finish({});
    ini->lines.erase(ini->lines.begin() + header, ini->lines.begin() + SectionEnd(*ini, header));
    return finish(Save(path_, *ini));
}
