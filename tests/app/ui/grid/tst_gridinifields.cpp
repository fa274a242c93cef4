/*
 * Tests the INI-driven field setup and display conventions of the grid layer. BuildPacketFields
 * rebuilds a DataSet's fields from a Packet.ini section, ApplyDisplayLabels takes captions from
 * Display.ini, and CopyRows moves rows between data sets by column position. The Set…Display
 * helpers and HideFields change what displayText gives and what is visible, and the layout file
 * helpers write and read a column layout. INI text goes through gbk so the files carry GBK bytes,
 * and ScriptedMessagesGuard captures each message's text and kind for comparison.
 */
#include <QStringEncoder>
#include <QtTest>

#include "scriptedmessages.h"
#include "testdatabase.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/gridlayoutfile.h"

namespace {

// Encodes the text as GBK bytes, the encoding the INI files are written in.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

}  // namespace

class TestGridIniFields : public QObject {
    Q_OBJECT
private slots:
    // Each row is the value given to Second as "size;letter;" with the kind and size expected
    // back. For a money field the written size 8 becomes 0.
    void packetEntryDefinesField_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        QTest::newRow("text") << "20;A;" << int(FieldKind::Text) << 20;
        QTest::newRow("integer") << "0;N;" << int(FieldKind::Integer) << 0;
        QTest::newRow("money, size ignored") << "8;C;" << int(FieldKind::Money) << 0;
        QTest::newRow("date") << "0;D;" << int(FieldKind::Date) << 0;
        QTest::newRow("yes/no") << "0;B;" << int(FieldKind::YesNo) << 0;
        QTest::newRow("long text") << "0;M;" << int(FieldKind::LongText) << 0;
    }
    void packetEntryDefinesField() {
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(int, size);
        TestDatabase db;
        // First is valid; Skipped has no trailing ';' and, as the checks show, is left out with no
        // message, so the data set ends with exactly First and Second.
        db.writeFile("Packet.ini", gbk("[表]\nFirst=10;A;\nSkipped=5;A\nSecond=" + value + "\n"));
        ScriptedMessagesGuard msgs;
        // The existing field Old and its row are replaced: building leaves only the INI fields and
        // no rows.
        DataSet ds(QVector<Field>{Field("Old")});
        ds.appendRow({QStringLiteral("x")});
        QVERIFY(BuildPacketFields(ds, "Packet.ini", "表"));
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(ds.fieldCount(), 2);
        QCOMPARE(ds.recordCount(), 0);
        QCOMPARE(ds.field(0).name, QString("First"));
        QCOMPARE(ds.field(1).name, QString("Second"));
        QCOMPARE(int(ds.field(1).kind), kind);
        QCOMPARE(ds.field(1).size, size);
    }

    // A size that is not an integer, or is empty, and an empty type letter each give an info
    // message. A lowercase letter is an error for an unknown type.
    void badPacketEntryStopsParsing_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("size a letter") << "x;A;"
                                       << "info"
                                       << "Bad字段长度应为整形";
        QTest::newRow("size empty") << ";A;"
                                    << "info"
                                    << "Bad字段长度应为整形";
        QTest::newRow("letter empty") << "5;;"
                                      << "info"
                                      << "Bad字段类型不能为空";
        QTest::newRow("letter lower case") << "5;a;"
                                           << "error"
                                           << "Field 'Bad' is of an unknown type";
    }
    void badPacketEntryStopsParsing() {
        QFETCH(QString, value);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestDatabase db;
        db.writeFile("Packet.ini", gbk("[表]\nGood=10;A;\nBad=" + value + "\nLater=0;N;\n"));
        ScriptedMessagesGuard msgs;
        DataSet ds;
        // Parsing stops at Bad: no field is kept, not even Good before it, Later is never read,
        // and only one message is shown.
        QVERIFY(!BuildPacketFields(ds, "Packet.ini", "表"));
        QCOMPARE(ds.fieldCount(), 0);
        QCOMPARE(msgs->texts(), QStringList{message});
        QCOMPARE(msgs->shown.front().kind, kind);
    }

    void missingIniFilesAreReported() {
        // Here neither INI file is present, as the two messages show.
        TestDatabase db(false);
        ScriptedMessagesGuard msgs;
        DataSet ds(QVector<Field>{Field("CustID")});
        ds.field(0).displayLabel = QStringLiteral("旧");
        ApplyDisplayLabels(ds, "Display.ini", "客户信息");
        // A missing Display.ini leaves existing labels untouched, while a missing Packet.ini still
        // clears the fields.
        QCOMPARE(ds.field(0).displayLabel, QString("旧"));
        QVERIFY(!BuildPacketFields(ds, "Packet.ini", "客户信息"));
        QCOMPARE(ds.fieldCount(), 0);
        QCOMPARE(msgs->texts(),
                 QStringList({"应用程序目录下缺少Display.ini文件！", "应用程序目录下缺少Packet.ini文件！"}));
    }

    void displayLabelsComeFromSectionOrStayEmpty() {
        TestDatabase db;
        DataSet ds(QVector<Field>{Field("custid"), Field("NoCaption")});
        // A field without an entry in the section gets an empty label, so a stale one is cleared.
        ds.field(1).displayLabel = QStringLiteral("stale");
        ApplyDisplayLabels(ds, "Display.ini", "客户信息");
        QCOMPARE(ds.field(0).displayLabel, QString("客户编号"));
        QCOMPARE(ds.field(1).displayLabel, QString());
    }

    // Fields are matched by position, not name: A and B go into X and Y, and the old target row is
    // replaced.
    void copyRowsReplacesTargetByPosition() {
        DataSet source(QVector<Field>{Field("A"), Field("B", FieldKind::Money)});
        source.appendRow({QStringLiteral("r1"), 1.5});
        source.appendRow({QStringLiteral("r2"), 2.25});
        DataSet target(QVector<Field>{Field("X"), Field("Y", FieldKind::Money)});
        target.appendRow({QStringLiteral("old"), 9.0});
        CopyRows(source, target);
        QCOMPARE(target.recordCount(), 2);
        QCOMPARE(target.text(1, "X"), QString("r2"));
        // The money value 1.5 is held as 15000 units.
        QCOMPARE(target.money(0, "Y"), Money::fromUnits(15000));
    }

    void displayConventions() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        DataSet ds(QVector<Field>{Field("Amt", FieldKind::Money), Field("IsVIP", FieldKind::YesNo),
                                  Field("IsHealth", FieldKind::YesNo), Field("Region"), Field("Pwd"),
                                  Field("MoneySrc")});
        // Row 0 gives true flags, a space-padded region code and a password; row 1 a negative
        // amount, false flags, a code not in the dictionary and an empty password; row 2 holds
        // nulls and empty texts.
        ds.appendRow({12.5, true, true, QStringLiteral(" 02 "), QStringLiteral("abc"), QStringLiteral("1")});
        ds.appendRow({-3, false, false, QStringLiteral("99"), QString(), QStringLiteral("2")});
        ds.appendRow({QVariant(), QVariant(), QVariant(), QString(), QString(), QString()});
        SetMoneyDisplay(ds, "Amt");
        SetYesNoDisplay(ds, "IsVIP");
        SetYesNoDisplay(ds, "IsHealth", "有", "无");
        SetDictDisplay(ds, "Region", "区域信息");
        SetPasswordDisplay(ds, "Pwd");
        HideFields(ds, {"MoneySrc", "NotThere"});
        const QStringList first{ds.displayText(0, 0), ds.displayText(0, 1), ds.displayText(0, 2),
                                ds.displayText(0, 3), ds.displayText(0, 4)};
        // The padded code " 02 " still finds its region name, yes/no uses the default texts unless
        // others are given, and the password is shown as asterisks.
        QCOMPARE(first, QStringList({"￥12.50", "是", "有", "城西", "***"}));
        const QStringList second{ds.displayText(1, 0), ds.displayText(1, 1), ds.displayText(1, 2),
                                 ds.displayText(1, 3), ds.displayText(1, 4)};
        // An unknown code (99) and an empty password both show empty text.
        QCOMPARE(second, QStringList({"￥-3.00", "否", "无", "", ""}));
        // Null money and null yes/no values show empty text rather than a zero or a "no".
        QCOMPARE(ds.displayText(2, 0), QString());
        QCOMPARE(ds.displayText(2, 1), QString());
        QVERIFY(!ds.field(5).visible);
        // HideFields hides MoneySrc and passes over NotThere without any message.
        QCOMPARE(msgs->texts(), QStringList());
    }

    void layoutFileRoundTripsAndRejectsForeignFiles() {
        TestDatabase db;
        const QString path = GridLayoutPath("产品信息");
        // Layout files sit under DBGridInfo, named by caption with the .DBG suffix.
        QVERIFY(path.endsWith("/DBGridInfo/产品信息.DBG"));
        QVERIFY(!ReadGridLayout(path));
        const QVector<GridColumnState> columns{{"ProductName", 120, false}, {"Memo", 40, true}};
        QVERIFY(WriteGridLayout(path, columns));
        const auto back = ReadGridLayout(path);
        QVERIFY(back);
        QCOMPARE(back->size(), 2);
        QCOMPARE(back->at(0).fieldName, QString("ProductName"));
        QCOMPARE(back->at(0).width, 120);
        QCOMPARE(back->at(1).hidden, true);
        // A file at that path with foreign contents is rejected like a missing one.
        db.writeFile("DBGridInfo/产品信息.DBG", "binary layout of another program");
        QVERIFY(!ReadGridLayout(path));
    }
};

QTEST_MAIN(TestGridIniFields)
#include "tst_gridinifields.moc"
