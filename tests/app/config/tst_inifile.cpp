/*
 * Checks the reader and writer for sectioned key=value text files by laying files out through a
 * shared directory fixture and reading them back. Read tests open a fresh reader and compare
 * readString, readInteger, readBool, sections, keys and entries. Write tests compare the whole
 * file's bytes after a single writeString, deleteKey or eraseSection. Together they fix the
 * parsing rules (names matched without regard to letter case, values trimmed, first match wins),
 * the 2047-byte value limit cut at whole characters, and that an edit keeps every other line's
 * bytes and line ending. They also check that unstorable values are refused and that a missing
 * file is never created.
 */
#include <QFile>
#include <QTest>

#include "config/inifile.h"
#include "inifixture.h"

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void readsString_data();
    void readsString();
    void cutsLongValuesAtWholeCharacters_data();
    void cutsLongValuesAtWholeCharacters();
    void readsIntegerAndYesNo_data();
    void readsIntegerAndYesNo();
    void listsSectionsAndKeysInFileOrder();
    void changesOnlyTheTouchedLine_data();
    void changesOnlyTheTouchedLine();
    void refusesWhatCannotBeStoredAsOneLine_data();
    void refusesWhatCannotBeStoredAsOneLine();
    void neverCreatesAFile();
    void readsACutCharacterAlikeWhateverFollows();
    void roundTripsChineseAsGbk();

private:
    // The same file names are reused across data rows, and each row writes its content before it
    // opens the reader.
    AppDirFixture dir_;
};

void TestIniFile::readsString_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Blanks around the name and value show trimming, so " Caption =  送水店  " reads as 送水店. Empty=
    // is a present key whose value is the empty string, which is not the same as an absent key.
    const QString shop = "[SysInfo]\r\nCaption =  送水店  \r\nEmpty=\r\n";
    QTest::newRow("names ignore letter case") << shop << "sysinfo"
                                              << "CAPTION"
                                              << "送水店";
    QTest::newRow("absent key gives default") << shop << "SysInfo"
                                              << "Company"
                                              << "<default>";
    QTest::newRow("absent section gives default") << shop << "MenuInfo"
                                                  << "Caption"
                                                  << "<default>";
    QTest::newRow("present empty value is empty") << shop << "SysInfo"
                                                  << "Empty"
                                                  << "";
    QTest::newRow("value keeps later equal signs") << "[a]\nk= x=y \n"
                                                   << "a"
                                                   << "k"
                                                   << "x=y";
    // Keys match without regard to letter case, so K=2 is a repeat of k, and the earlier line
    // wins.
    QTest::newRow("first of repeated keys") << "[a]\nk=1\nK=2\n"
                                            << "a"
                                            << "k"
                                            << "1";
    // Lines above the first header belong to no section, so they never match a section name.
    QTest::newRow("key before any section is no key") << "k=1\n[a]\n"
                                                      << "a"
                                                      << "k"
                                                      << "<default>";
    // A header with no keys ends where the next header starts, and a lookup never reaches into the
    // following section.
    QTest::newRow("key of the next section is not found") << "[a]\n[b]\nk=1\n"
                                                          << "a"
                                                          << "k"
                                                          << "<default>";
    QTest::newRow("comment line is no key") << "[a]\n;k=1\n"
                                            << "a"
                                            << "k"
                                            << "<default>";
    QTest::newRow("indented lines") << "  [a]\n\tk = 1\n"
                                    << "a"
                                    << "k"
                                    << "1";

    // The blank inside the brackets is kept, so "订单信息" and "订单信息 " are two separate sections, each
    // with its own OrderID.
    const QString twoOrders = "[订单信息]\nOrderID=单据号\n[订单信息 ]\nOrderID=订单号\n";
    QTest::newRow("section without trailing blank") << twoOrders << "订单信息"
                                                    << "OrderID"
                                                    << "单据号";
    QTest::newRow("section with trailing blank") << twoOrders << "订单信息 "
                                                 << "OrderID"
                                                 << "订单号";
    // The second byte of 乚 is ']' in GBK: the line must be decoded before it is parsed.
    QTest::newRow("bracket byte inside a character") << "[乚区]\nk=1\n"
                                                     << "乚区"
                                                     << "k"
                                                     << "1";
}

void TestIniFile::readsString() {
    QFETCH(QString, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    dir_.writeGbk("t.ini", content);
    // The fallback "<default>" lets an absent key be told apart from a present empty value.
    QCOMPARE(IniFile(dir_.path("t.ini")).readString(section, key, "<default>"), expected);
}

void TestIniFile::cutsLongValuesAtWholeCharacters_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // The limit is 2047 bytes, so 3000 ASCII letters read back as the first 2047.
    QTest::newRow("ascii") << QString(3000, 'a') << QString(2047, 'a');
    QTest::newRow("exactly 2047 bytes") << QString(2047, 'b') << QString(2047, 'b');
    // 'a' plus 1023 two-byte characters is 1 + 2046 = 2047 bytes, so the cut falls exactly on a
    // character boundary.
    QTest::newRow("two-byte characters fit evenly")
        << "a" + QString(1500, u'水') << "a" + QString(1023, u'水');
    // 1023 two-byte characters fill 2046 bytes. The 1024th would need bytes 2047 and 2048, so it
    // is dropped whole instead of being split, and one byte of the limit stays unused.
    QTest::newRow("no half character") << QString(1500, u'水') << QString(1023, u'水');
}

void TestIniFile::cutsLongValuesAtWholeCharacters() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    dir_.writeGbk("long.ini", "[a]\nk=" + value + "\n");
    const IniFile ini(dir_.path("long.ini"));
    QCOMPARE(ini.readString("a", "k"), expected);
    // readString and entries must apply the same cut, so both paths are checked.
    QCOMPARE(ini.entries("a").value(0).value, expected);
}

void TestIniFile::readsIntegerAndYesNo_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("yesWhenDefaultNo");
    // The third column is readBool with default false. It is true only for a non-zero plain
    // decimal int, so "12" and " -3 " give true and "0" gives false.
    QTest::newRow("decimal") << "k=12" << 12 << true;
    QTest::newRow("negative with blanks") << "k= -3 " << -3 << true;
    QTest::newRow("zero") << "k=0" << 0 << false;
    // Anything that is not wholly a decimal int yields the default 77: trailing letters, a word,
    // hex, an empty value, a missing key, or 99999999999, which lies beyond int range.
    QTest::newRow("trailing letters") << "k=12abc" << 77 << false;
    QTest::newRow("word") << "k=yes" << 77 << false;
    QTest::newRow("hexadecimal") << "k=0x10" << 77 << false;
    QTest::newRow("empty") << "k=" << 77 << false;
    QTest::newRow("absent") << "other=1" << 77 << false;
    QTest::newRow("too large") << "k=99999999999" << 77 << false;
}

void TestIniFile::readsIntegerAndYesNo() {
    QFETCH(QString, stored);
    QFETCH(int, integer);
    QFETCH(bool, yesWhenDefaultNo);
    dir_.writeGbk("n.ini", "[a]\n" + stored + "\n");
    const IniFile ini(dir_.path("n.ini"));
    QCOMPARE(ini.readInteger("a", "k", 77), integer);
    QCOMPARE(ini.readBool("a", "k", false), yesWhenDefaultNo);
    // With default true, every unreadable value gives back true, since 77 is non-zero. Only a
    // stored zero gives false.
    QCOMPARE(ini.readBool("a", "k", true), integer != 0);
}

void TestIniFile::listsSectionsAndKeysInFileOrder() {
    // [结算方式] appears twice, and a blank line sits between 1=a and 2=b. sections() lists each name
    // once, at its first place. keys() takes only the first occurrence, so 4 is not listed. The
    // blank line does not end the section, so 2 still counts.
    dir_.writeGbk("l.ini", "[结算方式]\n3=c\n1=a\n\n2=b\n[区域信息]\n9=x\n[订单信息 ]\n[结算方式]\n4=d\n");
    const IniFile ini(dir_.path("l.ini"));
    QCOMPARE(ini.sections(), QStringList({"结算方式", "区域信息", "订单信息 "}));
    QCOMPARE(ini.keys("结算方式"), QStringList({"3", "1", "2"}));
    // A header with no keys and a section that does not exist both give an empty list.
    QVERIFY(ini.keys("订单信息 ").isEmpty());
    QVERIFY(ini.keys("无此段").isEmpty());
}

void TestIniFile::changesOnlyTheTouchedLine_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The file is CRLF, has a comment above the first header, an indented key with blanks, and a
    // blank line between sections, so each row shows exactly which bytes move.
    const QByteArray file = "; shop\r\n[A]\r\n  x = 1 \r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
    // Replacing rewrites the whole line as key=value. The key keeps its file spelling (x, though X
    // was asked for), and the indentation and blanks are dropped.
    QTest::newRow("replace in place, key keeps its spelling")
        << file << "write"
        << "a"
        << "X"
        << "9" << QByteArray("; shop\r\n[A]\r\nx=9\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    // A new key goes after the section's last key line, so the blank separator stays in front of
    // [B].
    QTest::newRow("append at end of section, before the blank line")
        << file << "write"
        << "A"
        << "w"
        << "4" << QByteArray("; shop\r\n[A]\r\n  x = 1 \r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n");
    QTest::newRow("append to last section")
        << file << "write"
        << "B"
        << "v"
        << "5" << QByteArray("; shop\r\n[A]\r\n  x = 1 \r\ny=2\r\n\r\n[B]\r\nz=3\r\nv=5\r\n");
    // A missing section is appended at the end, header and key together, using the file's CRLF
    // ending.
    QTest::newRow("create section at end") << file << "write"
                                           << "C"
                                           << "u"
                                           << "6" << QByteArray(file + "[C]\r\nu=6\r\n");
    // The last line has no ending, so one is added before the new header. LF is used because LF is
    // the only ending in the file.
    QTest::newRow("unix endings stay unix") << QByteArray("[A]\nx=1") << "write"
                                            << "C"
                                            << "u"
                                            << "6" << QByteArray("[A]\nx=1\n[C]\nu=6\n");
    // With no key lines, the header itself is the insertion point, so the key lands before [B].
    QTest::newRow("empty section gets the key after its header") << QByteArray("[A]\n[B]\n") << "write"
                                                                 << "A"
                                                                 << "k"
                                                                 << "1" << QByteArray("[A]\nk=1\n[B]\n");
    // "A " does not match [A], so a second section is created instead of replacing k=1.
    QTest::newRow("trailing blank makes another section") << QByteArray("[A]\nk=1\n") << "write"
                                                          << "A "
                                                          << "k"
                                                          << "2" << QByteArray("[A]\nk=1\n[A ]\nk=2\n");
    // Only the key's line goes; the section's header, other keys and the blank line stay.
    QTest::newRow("delete removes the line only")
        << file << "delete"
        << "A"
        << "y"
        << "" << QByteArray("; shop\r\n[A]\r\n  x = 1 \r\n\r\n[B]\r\nz=3\r\n");
    QTest::newRow("delete of an absent key changes nothing") << file << "delete"
                                                             << "B"
                                                             << "x"
                                                             << "" << file;
    // Erasing, matched here without regard to case, removes the header and every line up to the
    // next header, the blank line included, and keeps the comment above.
    QTest::newRow("erase section with its lines") << file << "erase"
                                                  << "a"
                                                  << ""
                                                  << "" << QByteArray("; shop\r\n[B]\r\nz=3\r\n");
    QTest::newRow("erase of an absent section changes nothing") << file << "erase"
                                                                << "C"
                                                                << ""
                                                                << "" << file;
    // Semicolons and GBK text on other lines pass through untouched, and the new value may itself
    // contain semicolons.
    QTest::newRow("GBK neighbours stay byte for byte")
        << Gbk("[区域信息]\n1=东区;;\n2=西区\n") << "write"
        << "区域信息"
        << "2"
        << "南区;备注;" << Gbk("[区域信息]\n1=东区;;\n2=南区;备注;\n");
}

void TestIniFile::changesOnlyTheTouchedLine() {
    QFETCH(QByteArray, before);
    QFETCH(QString, operation);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    const QString path = dir_.path("w.ini");
    WriteBytes(path, before);
    IniFile ini(path);
    // Each operation must report success, even deleting an absent key or erasing an absent
    // section, which leave the bytes as they were.
    if (operation == "erase")
        QVERIFY(ini.eraseSection(section));
    else if (operation == "delete")
        QVERIFY(ini.deleteKey(section, key));
    else
        QVERIFY(ini.writeString(section, key, value));
    // Raw bytes are compared, so any re-encoding or change of line ending on an untouched line
    // fails the row.
    QCOMPARE(ReadBytes(path), after);
}

// 0xBB starts a two-byte character that the line's end cuts off. It reads as a replacement character,
// both at the end of the file and once a key added after it gives the line its ending.
void TestIniFile::readsACutCharacterAlikeWhateverFollows() {
    const QString path = dir_.path("cut.ini");
    WriteBytes(path, Gbk("[a]\nk=水") + "\xbb\r");
    IniFile ini(path);
    const QString cut = QStringLiteral("水") + QChar(QChar::ReplacementCharacter);
    QCOMPARE(ini.readString("a", "k"), cut);
    QCOMPARE(ini.entries("a").value(0).value, cut);
    // Adding a key after the cut line must not change how that line reads back.
    QVERIFY(ini.writeString("a", "added", "1"));
    QCOMPARE(ini.readString("a", "k"), cut);
    QCOMPARE(ini.readString("a", "added"), QStringLiteral("1"));
}

void TestIniFile::refusesWhatCannotBeStoredAsOneLine_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("line break in value") << "A"
                                         << "k"
                                         << "x\r\n[B]";
    QTest::newRow("character outside GBK") << "A"
                                           << "k" << QString::fromUtf8("\xF0\x9F\x98\x80");
    // An equal sign in the key would move the point where a read splits key from value. A key of
    // only blanks trims to empty.
    QTest::newRow("equal sign in key") << "A"
                                       << "k=j"
                                       << "1";
    QTest::newRow("empty key") << "A"
                               << "  "
                               << "1";
    // A ']' in a section name would end the header early on reading.
    QTest::newRow("bracket in section") << "A]x"
                                        << "k"
                                        << "1";
    // Each would read back as something else: cut at 2047 bytes, or not at all as text.
    QTest::newRow("value longer than 2047 bytes") << "A"
                                                  << "k" << QString(1024, u'水');
    QTest::newRow("NUL in value") << "A"
                                  << "k" << QString("a") + QChar(0) + "b";
    QTest::newRow("control character in value") << "A"
                                                << "k" << QString("a") + QChar(1) + "b";
    // A high surrogate with nothing after it has no GBK form.
    QTest::newRow("lone surrogate ending the value") << "A"
                                                     << "k" << QString("a") + QChar(0xD800);
}

void TestIniFile::refusesWhatCannotBeStoredAsOneLine() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString path = dir_.path("r.ini");
    const QByteArray before = "[A]\nk=1\n";
    WriteBytes(path, before);
    IniFile ini(path);
    // A refused write returns false and sets errorString. The following comparison proves that
    // even the existing k=1 line was left alone.
    QVERIFY(!ini.writeString(section, key, value));
    QVERIFY(!ini.errorString().isEmpty());
    QCOMPARE(ReadBytes(path), before);
}

// Without the file, reads give their defaults and sections() is empty. Every write returns false,
// and the file still does not exist afterwards.
void TestIniFile::neverCreatesAFile() {
    const QString path = dir_.path("absent.ini");
    IniFile ini(path);
    QVERIFY(!ini.exists());
    QCOMPARE(ini.readString("A", "k", "d"), QString("d"));
    QCOMPARE(ini.readInteger("A", "k", 5), 5);
    QVERIFY(ini.sections().isEmpty());
    QVERIFY(!ini.writeString("A", "k", "1"));
    QVERIFY(!ini.writeBool("A", "k", true));
    QVERIFY(!ini.deleteKey("A", "k"));
    QVERIFY(!QFile::exists(path));
}

void TestIniFile::roundTripsChineseAsGbk() {
    const QString path = dir_.path("g.ini");
    // An empty existing file has no line ending to copy, and the writes then use CRLF.
    WriteBytes(path, QByteArray());
    IniFile ini(path);
    QVERIFY(ini.writeString("系统信息", "水店名称", "清泉送水站！"));
    QVERIFY(ini.writeBool("系统信息", "闪烁", true));
    QVERIFY(ini.writeInteger("系统信息", "宽度", -95));
    // writeBool stores 1 and writeInteger stores a signed decimal. Each new key goes after the
    // ones written before it, under the header made by the first write.
    QCOMPARE(ReadBytes(path), Gbk("[系统信息]\r\n水店名称=清泉送水站！\r\n闪烁=1\r\n宽度=-95\r\n"));
    QCOMPARE(ini.readString("系统信息", "水店名称"), QString("清泉送水站！"));
    QCOMPARE(ini.readInteger("系统信息", "宽度", 0), -95);
    // Writing false replaces the existing line with 0 in place, read back here as the string "0".
    QVERIFY(ini.writeBool("系统信息", "闪烁", false));
    QCOMPARE(ini.readString("系统信息", "闪烁"), QString("0"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
