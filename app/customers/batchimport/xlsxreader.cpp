/*
 * Reads the first worksheet of an .xlsx package into SheetCells. ZipArchive returns whole parts of
 * the archive. The package relationships name the workbook part, whose own relationships name the
 * shared strings and the sheets, and firstSheetPart picks the target of the first sheet. readSheet
 * then streams that sheet, resolving shared-string indexes and cell positions; any problem is
 * thrown as ReadFailure and becomes the reason.
 */
#include "customers/batchimport/xlsxreader.h"

#include <zip.h>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "customers/batchimport/sheetcells.h"

namespace {

// A part larger than this is refused rather than unpacked into memory.
constexpr zip_uint64_t MaxPartBytes = 256u * 1024 * 1024;
// Upper bounds for rows and columns. parseReference and readSheet refuse positions beyond them,
// and the guards built on them keep the letter and digit loops from overflowing int.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// Thrown inside the reader; OpenWorkbook's callers get it as the reason.
struct ReadFailure {
    QString reason;
};

class ZipArchive {
public:
    explicit ZipArchive(const QString& path) {
        int code = 0;
        // Opened read-only; the destructor's zip_discard closes the archive without writing
        // anything.
        archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!archive_) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const QString text = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw ReadFailure{QStringLiteral("工作簿已损坏(") + text + QLatin1Char(')')};
        }
    }
    ~ZipArchive() { zip_discard(archive_); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& name) const {
        return zip_name_locate(archive_, name.toUtf8().constData(), 0) >= 0;
    }

    QByteArray read(const QString& name) const {
        const QByteArray utf8 = name.toUtf8();
        zip_stat_t stat;
        // A missing entry, or one of unknown size, throws; the size is needed to allocate the
        // buffer in one piece.
        if (zip_stat(archive_, utf8.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw ReadFailure{QStringLiteral("工作簿缺少") + name};
        if (stat.size > MaxPartBytes)
            throw ReadFailure{QStringLiteral("工作簿中的") + name + QStringLiteral("过大")};
        zip_file_t* file = zip_fopen(archive_, utf8.constData(), 0);
        if (!file)
            throw ReadFailure{QStringLiteral("工作簿已损坏(") + QString::fromUtf8(zip_strerror(archive_)) +
                              QLatin1Char(')')};
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
        const QString error = QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        // A read that returns fewer bytes than the recorded size counts as damage, as does a read
        // error.
        if (got < 0 || zip_uint64_t(got) != stat.size)
            throw ReadFailure{QStringLiteral("工作簿已损坏(") + error + QLatin1Char(')')};
        return bytes;
    }

private:
    zip_t* archive_ = nullptr;
};

// Called after a parser stops, so that malformed XML reports the part, line and parser message
// instead of passing for an early end.
void checkXml(const QXmlStreamReader& xml, const QString& part) {
    if (xml.hasError())
        throw ReadFailure{QStringLiteral("工作簿中的%1无法解析(第%2行: %3)")
                              .arg(part)
                              .arg(xml.lineNumber())
                              .arg(xml.errorString())};
}

// A part's target resolved against the folder of the part that names it. A target that climbs
// above the archive's root names no part of it: the workbook is refused.
QString resolvePart(const QString& folder, const QString& target) {
    // A leading slash makes the target absolute within the archive; otherwise it is joined to the
    // folder. For example, folder xl/ with ../docProps/app.xml gives docProps/app.xml, and
    // /xl/styles.xml gives xl/styles.xml.
    const bool fromRoot = target.startsWith(QLatin1Char('/'));
    const QStringList parts =
        (fromRoot ? target : folder + target).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList resolved;
    for (const QString& p : parts) {
        if (p == QLatin1String("..")) {
            // From folder xl/, the target ../../x climbs past the root and throws.
            if (resolved.isEmpty())
                throw ReadFailure{QStringLiteral("工作簿中的部件位置无效: ") + target};
            resolved.removeLast();
        } else if (p != QLatin1String(".")) {
            resolved << p;
        }
    }
    return resolved.join(QLatin1Char('/'));
}

QString folderOf(const QString& part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its trailing slash: xl/workbook.xml gives xl/, and a name without a slash
    // gives the empty folder.
    return slash < 0 ? QString() : part.left(slash + 1);
}

struct Relationship {
    QString id;
    QString type;
    QString target;
};

// The relationships of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"); none when absent.
QList<Relationship> relationshipsOf(const ZipArchive& zip, const QString& part) {
    // For the empty part name this gives _rels/.rels, the package's own relationships, which
    // ReadXlsxWorkbook reads first.
    const QString relsName =
        folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
    QList<Relationship> list;
    if (!zip.contains(relsName))
        return list;
    QXmlStreamReader xml(zip.read(relsName));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // A link to another file or a web address names no part of this archive.
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        list << Relationship{a.value(QLatin1String("Id")).toString(),
                             a.value(QLatin1String("Type")).toString(),
                             resolvePart(folderOf(part), a.value(QLatin1String("Target")).toString())};
    }
    checkXml(xml, relsName);
    return list;
}

QString targetOfType(const QList<Relationship>& rels, const QString& typeEnd) {
    // Types are matched by their ending, so a relationship is found whatever comes before the
    // suffix; the first match wins.
    for (const Relationship& r : rels)
        if (r.type.endsWith(typeEnd))
            return r.target;
    return {};
}

// A character XML cannot carry (a control character, a lone surrogate) stands in a workbook's text as
// _xHHHH_, its UTF-16 code in hexadecimal; _x005F_ escapes an underscore that would start such a form.
QString decodeEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    // Only ASCII hex digits count, so isxdigit is never given a value above 0x7F.
    const auto isHex = [](QChar c) { return c.unicode() < 0x80 && std::isxdigit(c.unicode()); };
    const auto escapeAt = [&](qsizetype i) {
        // An escape takes exactly seven characters, an underscore, x, four hex digits and an
        // underscore, all inside the text.
        if (i + 7 > text.size() || text.at(i) != u'_' || text.at(i + 1) != u'x' || text.at(i + 6) != u'_')
            return false;
        return std::all_of(text.cbegin() + i + 2, text.cbegin() + i + 6, isHex);
    };
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (escapeAt(i)) {
            // For example, _x0009_ becomes the character 0x0009, and the loop steps past all seven
            // characters.
            decoded += QChar(QStringView(text).mid(i + 2, 4).toUShort(nullptr, 16));
            i += 6;
        } else {
            decoded += text.at(i);
        }
    }
    return decoded;
}

// The text of a string item (<si> or <is>): its <t> runs, without the phonetic guides.
QString readStringItem(QXmlStreamReader& xml) {
    QString text;
    const QString item = xml.name().toString();
    // Runs until the closing tag of the same item, so rich text with several runs has each t
    // element appended in turn. Invalid stops the loop on a parse error, which the caller's
    // checkXml reports.
    while (xml.readNext() != QXmlStreamReader::Invalid && !(xml.isEndElement() && xml.name() == item)) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("rPh"))
            xml.skipCurrentElement();
        else if (xml.name() == QLatin1String("t"))
            text += decodeEscapes(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return text;
}

QStringList readSharedStrings(const ZipArchive& zip, const QString& part) {
    // The list position is the index that type s cells use, so each si element adds exactly one
    // entry, even an empty one.
    QStringList strings;
    if (part.isEmpty() || !zip.contains(part))
        return strings;
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << readStringItem(xml);
    }
    checkXml(xml, part);
    return strings;
}

// The part of the first sheet in the workbook's tab order.
QString firstSheetPart(const ZipArchive& zip, const QString& workbookPart, const QList<Relationship>& rels) {
    QXmlStreamReader xml(zip.read(workbookPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("sheet"))
            continue;
        // Matched by local name, so the id attribute is found whatever its namespace prefix.
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            if (a.name() != QLatin1String("id"))
                continue;
            for (const Relationship& r : rels)
                if (r.id == a.value())
                    return r.target;
        }
        // Only the first sheet element is looked at; if its id names no relationship, the workbook
        // is treated as having no sheet.
        break;
    }
    checkXml(xml, workbookPart);
    throw ReadFailure{QStringLiteral("工作簿中没有工作表")};
}

// "C7" -> row 7, column 3; false when the reference is not of that form.
bool parseReference(QStringView ref, int* row, int* column) {
    int i = 0, col = 0, r = 0;
    // Letters accumulate in base 26 with A as 1, and the check before each step stops growth past
    // MaxColumns: C gives 3, AA gives 1×26+1 = 27. The digits then form the row, so C7 yields row
    // 7, column 3.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128 && col <= MaxColumns)
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    const int letters = i;
    while (i < ref.size() && ref[i].isDigit() && r <= MaxRows)
        r = r * 10 + (ref[i++].unicode() - '0');
    // Refused when there are no letters, no digits, trailing characters, or either part is out of
    // range; 7C and C0 both fail.
    if (letters == 0 || i == letters || i != ref.size() || col > MaxColumns || r < 1 || r > MaxRows)
        return false;
    *row = r;
    *column = col;
    return true;
}

SheetCell cellValue(QStringView type, const QString& value, const QString& inlineText,
                    const QStringList& shared) {
    // For shared strings the value is an index into the list, so value 2 takes the third entry; an
    // index outside the list throws.
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= shared.size())
            throw ReadFailure{QStringLiteral("工作表引用了不存在的共享字符串") + value};
        return SheetCell::fromText(shared.at(index));
    }
    if (type == QLatin1String("inlineStr"))
        return SheetCell::fromText(inlineText);
    if (type == QLatin1String("b"))
        return SheetCell::fromTruth(value.trimmed() == QLatin1String("1"));
    if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d"))
        return SheetCell::fromText(value);
    // A number cell with no value is blank, and readSheet stores no blank cell.
    if (value.isEmpty())
        return SheetCell::blank();
    bool ok = false;
    // The C locale reads the decimal point the same way whatever the machine's locale is.
    const double number = QLocale::c().toDouble(value.trimmed(), &ok);
    // "inf" and "nan" parse, but no statement can carry them as a number.
    if (!ok || !std::isfinite(number))
        throw ReadFailure{QStringLiteral("工作表中的数字无法识别: ") + value};
    return SheetCell::fromNumber(number);
}

void readSheet(const ZipArchive& zip, const QString& part, const QStringList& shared, SheetCells& cells) {
    QXmlStreamReader xml(zip.read(part));
    int row = 0, column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The attributes are copied out of the reader on every call: once per element.
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = attributes.value(QLatin1String("r"));
            bool ok = false;
            const int number = r.toInt(&ok);
            // A row without r follows the previous one, and each row restarts the implied column
            // count.
            row = ok ? number : row + 1;
            column = 0;
            if (row < 1 || row > MaxRows)
                throw ReadFailure{QStringLiteral("工作表的行号无效: ") + r.toString()};
        } else if (xml.name() == QLatin1String("c")) {
            const QStringView ref = attributes.value(QLatin1String("r"));
            // A cell without r takes the next column in the current row: after C7, an unlabelled
            // cell is row 7, column 4.
            int refRow = row, refColumn = column + 1;
            if (!ref.isEmpty() && !parseReference(ref, &refRow, &refColumn))
                throw ReadFailure{QStringLiteral("工作表的单元格位置无效: ") + ref.toString()};
            row = refRow;
            column = refColumn;
            const QStringView type = attributes.value(QLatin1String("t"));
            QString value, inlineText;
            // Reads the cell's children up to its end tag; anything but v and is, such as a
            // formula, is skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (xml.name() == QLatin1String("is"))
                    inlineText = readStringItem(xml);
                else
                    xml.skipCurrentElement();
            }
            checkXml(xml, part);
            const SheetCell cell = cellValue(type, value, inlineText, shared);
            if (cell.kind != SheetCell::Kind::Blank)
                cells.set(row, column, cell);
        }
    }
    checkXml(xml, part);
}

}  // namespace

std::unique_ptr<WorkbookReader> ReadXlsxWorkbook(const QString& path, QString* reason) {
    try {
        // ZipArchive throws when opening fails, so everything below runs on an open archive, which
        // closes when zip leaves scope.
        const ZipArchive zip(path);
        QString workbookPart =
            targetOfType(relationshipsOf(zip, QString()), QStringLiteral("/officeDocument"));
        // When no package relationship names the workbook, the usual location is tried.
        if (workbookPart.isEmpty())
            workbookPart = QStringLiteral("xl/workbook.xml");
        if (!zip.contains(workbookPart))
            throw ReadFailure{QStringLiteral("不是Excel工作簿(缺少") + workbookPart + QLatin1Char(')')};
        const QList<Relationship> rels = relationshipsOf(zip, workbookPart);
        // Without a sharedStrings relationship the part name is empty and so is the list; a sheet
        // that then refers to a shared string throws.
        const QStringList shared =
            readSharedStrings(zip, targetOfType(rels, QStringLiteral("/sharedStrings")));
        auto cells = std::make_unique<SheetCells>();
        readSheet(zip, firstSheetPart(zip, workbookPart, rels), shared, *cells);
        return cells;
    } catch (const ReadFailure& failure) {
        *reason = failure.reason;
        return nullptr;
    }
}
