/*
 * Tests the dictionary lookups over DictParam.ini: filling combos, finding a code's position and
 * name, a name's first code, reading raw ini values, and the reads, writes and deletes of the
 * parameter window. init writes kDict GBK-encoded before every test, so each test starts from the
 * same sections even after another one wrote, deleted or removed the file; the fixture member
 * keeps KORVANE_HOME on one temporary directory for the whole class. Entries are stored as a bare
 * name or as "name;remark;", with blanks around codes and names ignored but letter case kept, and
 * a missing file is reported with an info message.
 */
#include <QComboBox>
#include <QFile>
#include <QTest>

#include "config/dictionaries.h"
#include "inifixture.h"
#include "scriptedmessages.h"

namespace {

// Holds each stored form: a name with a remark, a bare name with blanks, an empty remark, and the
// name 单位 twice, under 10 and 13. The write test expects its CRLF line ends to survive a rewrite.
const QString kDict =
    "[区域信息]\r\n"
    "1=东区;靠近车站;\r\n"
    "2= 西区 \r\n"
    "3=南区;;\r\n"
    "[客户类型]\r\n"
    "10=单位\r\n"
    "11=供应商;;\r\n"
    "12=家庭\r\n"
    "13=单位;重名;\r\n"
    "[费用类型]\r\n"
    "I=收入\r\n"
    "O=支出\r\n";

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

}  // namespace

class TestDictionaries : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fillsListWithNamesInKeyOrder();
    void findsPositionOfCode_data();
    void findsPositionOfCode();
    void findsFirstCodeOfName_data();
    void findsFirstCodeOfName();
    void showsNameOfCodeInGrids_data();
    void showsNameOfCodeInGrids();
    void readIniStringReturnsWholeValue();
    void findsComboItemByText_data();
    void findsComboItemByText();
    void missingFileReportsAndChangesNothing();
    void parsesEntryForms_data();
    void parsesEntryForms();
    void parameterWindowReadsEditableSections();
    void parameterWindowWritesAndDeletes();
    void parameterWindowMissingFileTexts();

private:
    AppDirFixture dir_;
};

void TestDictionaries::init() {
    dir_.writeGbk("DictParam.ini", kDict);
}

// The combo's old item is removed before filling, names appear in the section's order, and an
// absent section leaves the combo empty without any message.
void TestDictionaries::fillsListWithNamesInKeyOrder() {
    ScriptedMessagesGuard messages;
    QComboBox combo;
    combo.addItem("旧项");
    FillDictCombo("区域信息", &combo);
    QCOMPARE(Items(combo), QStringList({"东区", "西区", "南区"}));
    FillDictCombo("无此段", &combo);
    QCOMPARE(combo.count(), 0);
    QVERIFY(messages->shown.empty());
}

// Positions count from 0 in the section's order: " 3  " is trimmed and found at position 2.
// Lowercase "i" does not match I, and an unknown code, an empty code or an absent section gives
// -1.
void TestDictionaries::findsPositionOfCode_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << "区域信息"
                           << "1" << 0;
    QTest::newRow("bare-name entry") << "区域信息"
                                     << "2" << 1;
    QTest::newRow("blanks around stored code") << "区域信息"
                                               << " 3  " << 2;
    QTest::newRow("supplier type") << "客户类型"
                                   << "11" << 1;
    QTest::newRow("letter case matters") << "费用类型"
                                         << "i" << -1;
    QTest::newRow("unknown code") << "区域信息"
                                  << "9" << -1;
    QTest::newRow("empty code") << "区域信息"
                                << "" << -1;
    QTest::newRow("absent section") << "无此段"
                                    << "1" << -1;
}

void TestDictionaries::findsPositionOfCode() {
    QFETCH(QString, section);
    QFETCH(QString, code);
    QFETCH(int, index);
    QCOMPARE(DictIndexOfCode(section, code), index);
}

// The typed name is trimmed before matching; with 单位 under both 10 and 13 the first, 10, is
// returned, and a remark never matches as a name.
void TestDictionaries::findsFirstCodeOfName_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("name with remark") << "区域信息"
                                      << "东区"
                                      << "1";
    QTest::newRow("name typed with blanks") << "区域信息"
                                            << " 西区 "
                                            << "2";
    QTest::newRow("duplicate name gives first") << "客户类型"
                                                << "单位"
                                                << "10";
    QTest::newRow("remark is no name") << "区域信息"
                                       << "靠近车站"
                                       << "";
    QTest::newRow("unknown name") << "区域信息"
                                  << "北区"
                                  << "";
    QTest::newRow("absent section") << "无此段"
                                    << "东区"
                                    << "";
}

void TestDictionaries::findsFirstCodeOfName() {
    QFETCH(QString, section);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(DictCodeOfName(section, name), code);
}

// Gives only the name part, without the remark, so " 11 " shows 供应商 from "供应商;;".
void TestDictionaries::showsNameOfCodeInGrids_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("entry with remark") << "区域信息"
                                       << "1"
                                       << "东区";
    QTest::newRow("bare name") << "区域信息"
                               << "2"
                               << "西区";
    QTest::newRow("stored with blanks") << "客户类型"
                                        << " 11 "
                                        << "供应商";
    QTest::newRow("empty code") << "区域信息"
                                << ""
                                << "";
    QTest::newRow("unknown code") << "区域信息"
                                  << "9"
                                  << "";
    QTest::newRow("absent section") << "无此段"
                                    << "1"
                                    << "";
}

void TestDictionaries::showsNameOfCodeInGrids() {
    QFETCH(QString, section);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(DictNameOfCode(section, code), name);
}

// Section and key are trimmed and matched without regard to case, so " selftels " finds SelfTels.
// The value comes back without outer blanks but with its semicolons, unlike the name lookups; a
// missing key gives an empty string.
void TestDictionaries::readIniStringReturnsWholeValue() {
    dir_.writeGbk("Korvane.ini", "[SysInfo]\nSelfTels= 8888;6666 \n");
    QCOMPARE(ReadIniString("Korvane.ini", " SysInfo ", " selftels "), QString("8888;6666"));
    QCOMPARE(ReadIniString("DictParam.ini", "区域信息", "1"), QString("东区;靠近车站;"));
    QCOMPARE(ReadIniString("Korvane.ini", "SysInfo", "SelfAddr"), QString());
}

// The combo holds one item with blanks and 水票 twice. Both the item and the searched text are
// trimmed, case still matters, blank text gives -1, and of two equal items the first is found.
void TestDictionaries::findsComboItemByText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("exact") << "18.9L桶装水" << 0;
    QTest::newRow("item stored with blanks") << "空桶" << 1;
    QTest::newRow("text with blanks") << " 空桶 " << 1;
    QTest::newRow("first of two") << "水票" << 2;
    QTest::newRow("letter case matters") << "18.9l桶装水" << -1;
    QTest::newRow("empty text") << "  " << -1;
    QTest::newRow("missing") << "饮水机" << -1;
}

void TestDictionaries::findsComboItemByText() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QComboBox combo;
    combo.addItems({"18.9L桶装水", " 空桶 ", "水票", "水票"});
    QCOMPARE(ComboIndexOfText(&combo, text), index);
}

// The combo keeps its items, and each lookup that reads the file reports once, so four
// DictParam.ini texts and one naming Display.ini. DictNameOfCode with an empty code adds no fifth
// DictParam.ini text.
void TestDictionaries::missingFileReportsAndChangesNothing() {
    QFile::remove(dir_.path("DictParam.ini"));
    ScriptedMessagesGuard messages;
    QComboBox combo;
    combo.addItems({"甲", "乙"});
    FillDictCombo("区域信息", &combo);
    QCOMPARE(Items(combo), QStringList({"甲", "乙"}));
    QCOMPARE(DictIndexOfCode("区域信息", "1"), -1);
    QCOMPARE(DictCodeOfName("区域信息", "东区"), QString());
    QCOMPARE(ReadIniString("DictParam.ini", "区域信息", "1"), QString());
    QCOMPARE(ReadIniString("Display.ini", "订单信息", "OrderID"), QString());
    QCOMPARE(DictNameOfCode("区域信息", ""), QString());
    const QString dict = "应用程序目录下缺少DictParam.ini文件";
    QCOMPARE(messages->texts(), QStringList({dict, dict, dict, dict, "应用程序目录下缺少Display.ini文件"}));
    for (const auto& shown : messages->shown)
        QCOMPARE(shown.kind, QString("info"));
}

// The name is the trimmed text before the first semicolon. With a second semicolon the remark is
// the text between the two, kept as written, and the rest is dropped; without one the remainder is
// trimmed, so "东区; 靠近车站 " gives 靠近车站.
void TestDictionaries::parsesEntryForms_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("remark");
    QTest::newRow("bare name") << "东区"
                               << "东区"
                               << "";
    QTest::newRow("written form, empty remark") << "东区;;"
                                                << "东区"
                                                << "";
    QTest::newRow("written form with remark") << "东区;靠近车站;"
                                              << "东区"
                                              << "靠近车站";
    QTest::newRow("blank rest") << "东区;   "
                                << "东区"
                                << "";
    QTest::newRow("no second separator") << "东区; 靠近车站 "
                                         << "东区"
                                         << "靠近车站";
    QTest::newRow("remark kept as written") << "东区 ; 车站 ;旧"
                                            << "东区"
                                            << " 车站 ";
}

void TestDictionaries::parsesEntryForms() {
    QFETCH(QString, value);
    // The code is passed through unchanged, and DictEntryName must give the same name as the full
    // parse.
    const DictEntry entry = ParseDictEntry("7", value);
    QCOMPARE(entry.code, QString("7"));
    QTEST(entry.name, "name");
    QTEST(entry.remark, "remark");
    QCOMPARE(DictEntryName(value), entry.name);
}

// 订单类型 is left out of the editable sections, which come in file order; an absent section gives an
// empty list, while a missing file gives no list at all.
void TestDictionaries::parameterWindowReadsEditableSections() {
    dir_.writeGbk("DictParam.ini",
                  "[订单类型]\n1=水\n[客户类型]\n11=供应商\n[区域信息]\n1=东区;靠近车站;\n2=西区\n");
    QCOMPARE(EditableDictSections(), QStringList({"客户类型", "区域信息"}));
    const auto entries = ReadDictEntries("区域信息");
    QVERIFY(entries);
    QCOMPARE(entries->size(), 2);
    QCOMPARE(entries->at(0).code, QString("1"));
    QCOMPARE(entries->at(0).remark, QString("靠近车站"));
    QCOMPARE(entries->at(1).name, QString("西区"));
    QVERIFY(ReadDictEntries("无此段")->isEmpty());
}

void TestDictionaries::parameterWindowWritesAndDeletes() {
    ScriptedMessagesGuard messages;
    // Code, name and remark are trimmed, and an entry is always written in the "name;remark;"
    // form, so the blank remark gives "北区;;". The new key goes to the end of its section, at
    // position 3.
    QVERIFY(WriteDictEntry("区域信息", " 12 ", " 北区 ", "  "));
    QCOMPARE(ReadIniString("DictParam.ini", "区域信息", "12"), QString("北区;;"));
    QCOMPARE(DictIndexOfCode("区域信息", "12"), 3);
    QCOMPARE(DictCodeOfName("区域信息", "北区"), QString("12"));

    // Rewriting an existing key keeps its position 1 and replaces the bare-name form.
    QVERIFY(WriteDictEntry("区域信息", "2", "西区", " 新建 "));
    QCOMPARE(ReadIniString("DictParam.ini", "区域信息", "2"), QString("西区;新建;"));
    QCOMPARE(DictIndexOfCode("区域信息", "2"), 1);

    // The code is trimmed before deleting, so " 1 " removes key 1.
    QVERIFY(DeleteDictEntry("区域信息", " 1 "));
    QComboBox combo;
    FillDictCombo("区域信息", &combo);
    QCOMPARE(Items(combo), QStringList({"西区", "南区", "北区"}));

    // The file differs from kDict only in those three lines: other sections, key order and CRLF
    // line ends are kept.
    QString expected = kDict;
    expected.replace("1=东区;靠近车站;\r\n", "")
        .replace("2= 西区 ", "2=西区;新建;")
        .replace("3=南区;;\r\n", "3=南区;;\r\n12=北区;;\r\n");
    QCOMPARE(FromGbk(ReadBytes(dir_.path("DictParam.ini"))), expected);
    QVERIFY(messages->shown.empty());
}

// With the file missing nothing is created, and the two reading calls and the two saving calls
// each give their own text, twice apiece.
void TestDictionaries::parameterWindowMissingFileTexts() {
    QFile::remove(dir_.path("DictParam.ini"));
    ScriptedMessagesGuard messages;
    QVERIFY(EditableDictSections().isEmpty());
    QVERIFY(!ReadDictEntries("区域信息"));
    QVERIFY(!WriteDictEntry("区域信息", "1", "东区", ""));
    QVERIFY(!DeleteDictEntry("区域信息", "1"));
    QVERIFY(!QFile::exists(dir_.path("DictParam.ini")));
    const QString loading = "应用程序某录下缺少DictParam.ini文件";
    const QString saving = "应用程序目录下缺少DictParam.ini文件";
    QCOMPARE(messages->texts(), QStringList({loading, loading, saving, saving}));
}

QTEST_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
