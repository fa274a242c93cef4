/*
 * Turns a roff manual page into plain text. ManPageText splits the page into lines, drops comment
 * lines, and passes lines starting with '.' to Renderer as a macro name and arguments; other lines
 * go in as text. Renderer collects filled text into paragraph_ and writes it out on flush at the
 * current indent. Heading, paragraph, tagged and indented macros flush, add blank lines and change
 * the indent, and lines between .nf and .fi go out as written. ReadManPage prefers the gzip file,
 * read with zlib, over the plain one and decodes the bytes as UTF-8.
 */
#include "mainform/manualtext.h"

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace manual {

namespace {

const QString SectionIndent(4, QLatin1Char(' '));
const QString BodyIndent(8, QLatin1Char(' '));

QString plainText(QString text) {
    // Drops the font escapes \fB, \fI, \fR and \fP.
    text.replace(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")), QString());
    text.replace(QStringLiteral(R"(\(em)"), QStringLiteral("—"));
    text.replace(QStringLiteral(R"(\(bu)"), QStringLiteral("•"));
    text.replace(QStringLiteral(R"(\-)"), QStringLiteral("-"));
    text.replace(QStringLiteral(R"(\&)"), QString());
    text.replace(QStringLiteral(R"(\ )"), QStringLiteral(" "));
    // \e is replaced last, so the backslash it produces is not read as the start of another
    // escape: "\e-" becomes "\-" and stays so.
    text.replace(QStringLiteral(R"(\e)"), QStringLiteral("\\"));
    return text;
}

// A macro's arguments: blank-separated, a double-quoted one may hold blanks.
QStringList arguments(const QString& rest) {
    QStringList args;
    QString current;
    bool quoted = false, inArgument = false;
    for (const QChar c : rest) {
        if (c == QLatin1Char('"')) {
            // A quote toggles quoting without being kept, but it still opens an argument: "a b" c
            // gives ["a b", "c"], and "" alone gives one empty argument.
            quoted = !quoted;
            inArgument = true;
        } else if (c.isSpace() && !quoted) {
            if (inArgument)
                args << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        args << current;
    return args;
}

class Renderer {
public:
    void macro(const QString& name, const QStringList& args) {
        if (name == QLatin1String("SH") || name == QLatin1String("SS")) {
            flush();
            // Every heading but the first gets a blank line above it. Headings stand at column 0,
            // and afterHeading_ stops a paragraph macro that follows from adding another blank
            // line.
            if (!lines_.isEmpty())
                lines_ << QString();
            lines_ << plainText(args.join(QLatin1Char(' ')));
            indent_ = SectionIndent;
            afterHeading_ = true;
        } else if (name == QLatin1String("PP") || name == QLatin1String("LP") || name == QLatin1String("P")) {
            paragraphBreak();
            indent_ = SectionIndent;
        } else if (name == QLatin1String("TP")) {
            paragraphBreak();
            // The next text line becomes the tag; text after it goes at BodyIndent.
            tagPending_ = true;
        } else if (name == QLatin1String("IP")) {
            paragraphBreak();
            // .IP with an empty or missing tag only sets the body indent.
            if (!args.isEmpty() && !args.first().isEmpty())
                lines_ << SectionIndent + plainText(args.first());
            indent_ = BodyIndent;
        } else if (name == QLatin1String("B") || name == QLatin1String("I") || name == QLatin1String("SM")) {
            // With no arguments this is empty text, which adds nothing outside no-fill mode.
            text(args.join(QLatin1Char(' ')));
        } else if (name.size() == 2 && QStringLiteral("BIR").contains(name.at(0)) &&
                   QStringLiteral("BIR").contains(name.at(1))) {
            // .BR, .IR, .RI, ...: alternating fonts, the arguments joined without blanks.
            text(args.join(QString()));
        } else if (name == QLatin1String("br")) {
            flush();
        } else if (name == QLatin1String("nf")) {
            flush();
            noFill_ = true;
        } else if (name == QLatin1String("fi")) {
            noFill_ = false;
        }
        // .TH (the window names the page), .RS/.RE and the rest change nothing in plain text.
    }

    void text(const QString& line) {
        const QString plain = plainText(line);
        afterHeading_ = false;
        if (tagPending_) {
            lines_ << SectionIndent + plain.trimmed();
            tagPending_ = false;
            indent_ = BodyIndent;
        } else if (noFill_) {
            // No-fill lines keep their own spacing, and an empty line stays as a line holding just
            // the indent.
            lines_ << indent_ + plain;
        } else if (!plain.trimmed().isEmpty()) {
            // Filled text drops blank lines and joins trimmed lines with one space, so the window
            // can wrap each paragraph.
            paragraph_ += (paragraph_.isEmpty() ? QString() : QStringLiteral(" ")) + plain.trimmed();
        }
    }

    QString result() {
        flush();
        return lines_.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

private:
    void flush() {
        if (!paragraph_.isEmpty())
            lines_ << indent_ + paragraph_;
        paragraph_.clear();
    }
    void paragraphBreak() {
        flush();
        // Adds a blank line only when the last line is not already blank and no heading came just
        // before; any text clears afterHeading_.
        if (!afterHeading_ && !lines_.isEmpty() && !lines_.last().isEmpty())
            lines_ << QString();
    }

    QStringList lines_;
    QString paragraph_;
    QString indent_ = SectionIndent;
    bool tagPending_ = false;
    bool noFill_ = false;
    bool afterHeading_ = false;
};

bool readCompressed(const QString& path, QByteArray* bytes) {
    gzFile file = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    char buffer[16384];
    int got;
    // gzread returns 0 at the end and a negative value on error, and both end the loop; only 0
    // counts as read through.
    while ((got = gzread(file, buffer, sizeof buffer)) > 0)
        bytes->append(buffer, got);
    // A stream cut short reads as far as it goes; only closing tells.
    const int closed = gzclose(file);
    return got == 0 && closed == Z_OK;
}

}  // namespace

QStringList PageNames() {
    return {QStringLiteral("korvane"), QStringLiteral("korvane-initdb")};
}

QString ManPageText(const QString& roff) {
    Renderer renderer;
    for (const QString& line : roff.split(QLatin1Char('\n'))) {
        // Skips roff comment lines, which begin .\" or '\".
        if (line.startsWith(QLatin1String(".\\\"")) || line.startsWith(QLatin1String("'\\\"")))
            continue;
        if (line.startsWith(QLatin1Char('.'))) {
            const QString body = line.mid(1).trimmed();
            const qsizetype blank = body.indexOf(QLatin1Char(' '));
            // ". SH NAME" is trimmed to "SH NAME" and passed as "SH" with ["NAME"]; a macro with
            // no blank gets no arguments.
            renderer.macro(blank < 0 ? body : body.left(blank),
                           blank < 0 ? QStringList() : arguments(body.mid(blank + 1)));
        } else {
            renderer.text(line);
        }
    }
    return renderer.result();
}

bool ReadManPage(const QString& folder, const QString& name, QString* text, QString* error) {
    const QDir dir(folder);
    const QString compressed = dir.filePath(name + QStringLiteral(".1.gz"));
    const QString plain = dir.filePath(name + QStringLiteral(".1"));
    QByteArray bytes;
    bool ok = false;
    // When the gzip file exists but cannot be read, the plain file is not tried, and the error
    // names the gzip file.
    if (QFileInfo::exists(compressed)) {
        ok = readCompressed(compressed, &bytes);
    } else {
        QFile file(plain);
        ok = file.open(QIODevice::ReadOnly);
        if (ok)
            bytes = file.readAll();
    }
    if (!ok) {
        *error = QStringLiteral("无法读取使用手册%1").arg(QFileInfo::exists(compressed) ? compressed : plain);
        return false;
    }
    *text = ManPageText(QString::fromUtf8(bytes));
    return true;
}

}  // namespace manual
