#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Leading and trailing characters up to and including the blank removed, as the profile functions do.
QString TrimBlanks(const QString& text);

// Section and key names are the same without regard to letter case.
bool SameIniName(const QString& a, const QString& b);

// One key of a section with its trimmed value.
struct IniEntry {
    QString key;
    QString value;
};

// A GBK-encoded INI file. Every call opens the file, works and closes it again; nothing is cached, so
// changes made by hand or by another window are seen at once. A missing file is never created: reads
// give their defaults and writes fail. Section and key names are compared without regard to letter case;
// a section name is otherwise taken exactly as written between the brackets, so "[a ]" and "[a]" differ.
class IniFile {
public:
    // Values are cut to this many bytes of their GBK encoding when read; a longer one is never written.
    static constexpr int MaxValueBytes = 2047;

    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Decimal text, optionally signed; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer, non-zero meaning yes.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    // The keys of a section with their values, in file order, read in one go.
    QList<IniEntry> entries(const QString& section) const;

    // Replaces the value where the key stands, else appends the key at the end of its section, creating
    // the section at the end of the file. Every other line keeps its bytes. Fails when the file is missing
    // or cannot be replaced, for names or values that cannot be stored as one GBK line, for control
    // characters other than tab and lone surrogates, and for a value longer than MaxValueBytes.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    bool writeBool(const QString& section, const QString& key, bool value);
    // Removes the key's line; true also when there was no such key.
    bool deleteKey(const QString& section, const QString& key);
    // Removes the section's header and every line under it; true also when there was no such section.
    bool eraseSection(const QString& section);
    // Why the last write, delete or erase failed; empty after one that succeeded.
    const QString& errorString() const { return error_; }

private:
    bool finish(const QString& error);

    QString path_;
    QString error_;
};
