// A GBK INI file as anyone may have edited it by hand. The two ways of reading a section must agree, and a
// key written into the first section is read back as written, without touching any other section.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/inifile.h"

namespace {

void check(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "INI check failed: %s\n", what);
    std::abort();
}

// Written in place of the fuzz input; QSaveFile needs a real folder to rename in, and one in memory
// where there is one, since every save is flushed to the disk.
QString folderTemplate() {
    const QDir memory(QStringLiteral("/dev/shm"));
    return memory.exists() ? memory.filePath(QStringLiteral("korvane-ini-fuzz-XXXXXX")) : QString();
}

const QString& iniPath() {
    static QTemporaryDir folder =
        folderTemplate().isEmpty() ? QTemporaryDir() : QTemporaryDir(folderTemplate());
    static const QString path = folder.filePath(QStringLiteral("fuzz.ini"));
    check(folder.isValid(), "temporary folder");
    return path;
}

bool sameEntries(const QList<IniEntry>& a, const QList<IniEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].value != b[i].value)
            return false;
    return true;
}

constexpr int CheckedSections = 6;
constexpr int CheckedKeys = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& path = iniPath();
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "write the input");
        check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
              "write the input");
    }
    IniFile ini(path);
    const QStringList sections = ini.sections();
    QList<QList<IniEntry>> before;
    for (const QString& section : sections.mid(0, CheckedSections)) {
        const QList<IniEntry> entries = ini.entries(section);
        QStringList keys;
        for (const IniEntry& entry : entries) {
            // Each read opens the file again: a few keys per section keep a run quick.
            if (keys.size() < CheckedKeys)
                check(ini.readString(section, entry.key, QStringLiteral("\x01")) == entry.value,
                      "readString agrees with entries");
            check(entry.value.size() <= IniFile::MaxValueBytes, "value cut to its size");
            keys << entry.key;
        }
        check(ini.keys(section) == keys, "keys agree with entries");
        before << entries;
    }

    const QString target = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
    const QString value = QStringLiteral("水站 ' -- ;值");
    QFile original(path);
    check(original.open(QIODevice::ReadOnly), "read the input back");
    const QByteArray bytes = original.readAll();
    original.close();
    if (!ini.writeString(target, QStringLiteral("FuzzKey"), value)) {
        // Refused: the reason is given and the file is as it was.
        check(!ini.errorString().isEmpty(), "a refused write says why");
        QFile after(path);
        check(after.open(QIODevice::ReadOnly) && after.readAll() == bytes, "a refused write leaves the file");
        return 0;
    }
    check(ini.readString(target, QStringLiteral("fuzzkey")) == value, "the written value reads back");
    QStringList expected = sections;
    if (sections.isEmpty())
        expected << target;
    check(ini.sections() == expected, "the sections stay");
    for (qsizetype i = 1; i < before.size(); ++i) {
        if (!SameIniName(sections[i], target))
            check(sameEntries(ini.entries(sections[i]), before[i]), "other sections stay");
    }
    // The rest of the section it went into is unchanged too.
    QList<IniEntry> rest;
    for (const IniEntry& entry : ini.entries(target))
        if (!SameIniName(entry.key, QStringLiteral("FuzzKey")))
            rest << entry;
    QList<IniEntry> restBefore;
    for (const IniEntry& entry : before.value(0))
        if (!SameIniName(entry.key, QStringLiteral("FuzzKey")))
            restBefore << entry;
    check(sameEntries(rest, restBefore), "the other keys of the section stay");
    return 0;
}
