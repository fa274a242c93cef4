/*
 * Tests the conversion of roff man pages to the plain text the program shows, and the reading of
 * the shipped pages from both plain and gzip-compressed files. It also checks the error text when
 * a page is missing or broken, and that the About box shows the version the packaging changelog
 * names. The pages are read from the source tree. Compressed copies are written with zlib into a
 * temporary folder that is removed with the test.
 */
#include <zlib.h>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "mainform/aboutform.h"
#include "mainform/manualtext.h"
#include "version.h"

namespace {

// The path is fixed at build time from the source directory macro, so the test reads the pages
// that ship with the package.
const QString ShippedPages = QStringLiteral(KORVANE_SOURCE_DIR "/packaging/man");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array instead of failing here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestManual : public QObject {
    Q_OBJECT
private slots:
    void macrosBecomePlainText_data() {
        QTest::addColumn<QString>("roff");
        QTest::addColumn<QString>("text");
        // .TH is dropped, and .SH becomes an unindented heading. The body lines are joined into
        // one paragraph indented by four spaces, and \- becomes a plain hyphen.
        QTest::newRow("heading and filled paragraph")
            << ".TH KORVANE 1\n.SH NAME\nkorvane \\- counter\nprogram\n"
            << "NAME\n    korvane - counter program\n";
        // Font macros join their arguments without spaces, so .IR backup/ ; gives backup/;. A
        // quoted argument stays one group, and inline \fB…\fR is removed.
        QTest::newRow("fonts joined, quoted argument kept whole")
            << ".SH FILES\nin\n.IR backup/ ;\n.B \"two words\"\nand \\fBbold\\fR.\n"
            << "FILES\n    in backup/; two words and bold.\n";
        // .TP puts the tag at four spaces and its body at eight, with a blank line between
        // entries.
        QTest::newRow("tagged list")
            << ".SH ENVIRONMENT\n.TP\n.B KORVANE_HOME\nThe data\nfolder.\n.TP\n.B XDG_DATA_HOME\nDefault.\n"
            << "ENVIRONMENT\n    KORVANE_HOME\n        The data folder.\n\n    XDG_DATA_HOME\n        "
               "Default.\n";
        // A .\" comment line vanishes and .PP leaves a blank line. Lines between .nf and .fi keep
        // their own spacing after the four-space indent.
        QTest::newRow("paragraphs, comment, preformatted")
            << ".\\\" not shown\n.SH A\none\n.PP\ntwo\n.nf\n  x  y\n.fi\nthree\n"
            << "A\n    one\n\n    two\n      x  y\n    three\n";
    }
    void macrosBecomePlainText() {
        QFETCH(QString, roff);
        QFETCH(QString, text);
        QCOMPARE(manual::ManPageText(roff), text);
    }

    // Every shipped page reads without markup, from the plain file and from the compressed one the
    // package installs.
    void shippedPagesReadPlainAndCompressed() {
        QTemporaryDir compressed;
        for (const QString& name : manual::PageNames()) {
            QString text, error;
            QVERIFY2(manual::ReadManPage(ShippedPages, name, &text, &error), qPrintable(error));
            QVERIFY2(text.contains(name + " - "), qPrintable(text));
            // Any leftover request line starting with . or ', any font escape, and any \- or \(
            // escape means markup got through.
            const QRegularExpression markup(R"((^|\n)[.']|\\f|\\-|\\\()");
            QVERIFY2(!markup.match(text).hasMatch(), qPrintable(text));

            const QByteArray roff = fileBytes(QDir(ShippedPages).filePath(name + ".1"));
            // The copy takes the .1.gz name, which ReadManPage must find in a folder that has no
            // .1 file.
            gzFile gz = gzopen(QFile::encodeName(compressed.filePath(name + ".1.gz")).constData(), "wb9");
            QVERIFY(gz);
            QCOMPARE(gzwrite(gz, roff.constData(), unsigned(roff.size())), int(roff.size()));
            QCOMPARE(gzclose(gz), Z_OK);
            QString fromGz;
            QVERIFY2(manual::ReadManPage(compressed.path(), name, &fromGz, &error), qPrintable(error));
            // Both sources must give identical text.
            QCOMPARE(fromGz, text);
        }
    }

    void aMissingOrBrokenPageSaysWhere() {
        QTemporaryDir dir;
        QString text, error;
        // With no file at all, the error names the plain .1 path that was tried.
        QVERIFY(!manual::ReadManPage(dir.path(), "korvane", &text, &error));
        QVERIFY2(error.contains(dir.filePath("korvane.1")), qPrintable(error));
        QFile broken(dir.filePath("korvane.1.gz"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // A broken .gz file with no plain one beside it: the error must then name the .gz path,
        // which shows the compressed file is tried when it is present.
        broken.write(QByteArray("\x1f\x8b\x08\x00garbage", 12));
        broken.close();
        QVERIFY(!manual::ReadManPage(dir.path(), "korvane", &text, &error));
        QVERIFY2(error.contains(dir.filePath("korvane.1.gz")), qPrintable(error));
    }

    // The About box names the version the package is built with, as its changelog states it.
    void aboutShowsThePackagedVersion() {
        const QByteArray changelog = fileBytes(KORVANE_SOURCE_DIR "/packaging/changelog");
        const QRegularExpressionMatch version =
            QRegularExpression(R"(^korvane \(([^)]+)\))").match(QString::fromUtf8(changelog));
        QVERIFY(version.hasMatch());
        QCOMPARE(ProgramVersion(), version.captured(1));
        TAboutForm about;
        auto* label = about.findChild<QLabel*>("LblVersion");
        QVERIFY(label);
        // The label puts 版本 and a space before the same version string.
        QCOMPARE(label->text(), "版本 " + version.captured(1));
    }
};

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
