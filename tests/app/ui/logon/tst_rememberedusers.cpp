/*
 * Checks the logon history helpers. SplitToItems turns the semicolon-joined Users value into
 * names. LastUserIndex turns the LastUser text into an index checked against a count. RememberUser
 * returns a new LogonHistory with a name appended or selected. Each case passes the history as a
 * {Users, LastUser} pair and compares both fields of the result. The last cases fill Users up to
 * IniFile::MaxValueBytes, measured in GBK bytes, then check which names RememberUser drops and
 * that its result goes through an IniFile and comes back unchanged. QTEST_APPLESS_MAIN runs the
 * cases without a QApplication.
 */
#include <QStringEncoder>
#include <QtTest>

#include "config/inifile.h"
#include "ui/logon/rememberedusers.h"

namespace {

// Size of the text once encoded to GBK, the measure the tests hold against IniFile::MaxValueBytes:
// "user0001;" counts 9 bytes, and each Chinese character counts 2.
qsizetype gbkBytes(const QString& text) {
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(text);
    return bytes.size();
}

}  // namespace

class TestRememberedUsers : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the split rule. An item closed by ';' keeps its blanks. The unclosed rest after
    // the last ';' is trimmed and dropped when nothing is left, so "  " at the end gives no item.
    // Empty Users gives an empty list.
    void splitToItems_data() {
        QTest::addColumn<QString>("users");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("names each closed") << "admin;Boss;" << QStringList{"admin", "Boss"};
        QTest::newRow("blanks kept before the last semicolon")
            << " li ; wang ;  " << QStringList{" li ", " wang "};
        QTest::newRow("unclosed rest trimmed") << "admin; zhao " << QStringList{"admin", "zhao"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("single unclosed name") << "admin" << QStringList{"admin"};
    }
    void splitToItems() {
        QFETCH(QString, users);
        QFETCH(QStringList, items);
        QCOMPARE(SplitToItems(users), items);
    }

    // Each row is read with a count of 2, so only 0 and 1 are in range. Blanks around the number
    // are allowed. A number out of range, at or above the count or negative, gives -1. Text that
    // is no integer, the empty string included, gives LastUserNotAnInteger.
    void lastUserIndex_data() {
        QTest::addColumn<QString>("lastUser");
        QTest::addColumn<int>("index");
        QTest::newRow("first") << "0" << 0;
        QTest::newRow("blanks around") << " 1 " << 1;
        QTest::newRow("equal to the count") << "2" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("word") << "one" << LastUserNotAnInteger;
        QTest::newRow("absent") << "" << LastUserNotAnInteger;
    }
    void lastUserIndex() {
        QFETCH(QString, lastUser);
        QFETCH(int, index);
        QCOMPARE(LastUserIndex(lastUser, 2), index);
    }

    // The new name is stored exactly as typed, blanks included, and closed by ';'. With two names
    // before it, its index and so LastUser is 2.
    void newNameIsAppendedAsTypedAndBecomesLast() {
        const LogonHistory updated = RememberUser({"admin;Boss;", "0"}, " li ");
        QCOMPARE(updated.Users, QString("admin;Boss; li ;"));
        QCOMPARE(updated.LastUser, QString("2"));
    }

    // Boss is already the second item, so Users is left as it was and only LastUser changes, to 1.
    void knownNameOnlyMovesLastUser() {
        const LogonHistory updated = RememberUser({"admin;Boss;", "0"}, "Boss");
        QCOMPARE(updated.Users, QString("admin;Boss;"));
        QCOMPARE(updated.LastUser, QString("1"));
    }

    // One row holds the ';' separator itself and the other a character GBK lacks. For each,
    // RememberUser returns both fields unchanged.
    void nameTheListCannotHoldLeavesItUnchanged_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("\";\"") << "'; drop table UserIn";
        QTest::newRow("outside GBK") << "李😀";
    }
    void nameTheListCannotHoldLeavesItUnchanged() {
        QFETCH(QString, name);
        const LogonHistory updated = RememberUser({"admin;Boss;", "1"}, name);
        QCOMPARE(updated.Users, QString("admin;Boss;"));
        QCOMPARE(updated.LastUser, QString("1"));
    }

    // The first call stores " li ;" from an empty history. On the second call the split keeps the
    // closed item's blanks, so " li " matches it and LastUser only becomes 0.
    void nameRememberedWithBlanksIsNotAppendedAgain() {
        const LogonHistory once = RememberUser({"", ""}, " li ");
        const LogonHistory twice = RememberUser(once, " li ");
        QCOMPARE(twice.Users, QString(" li ;"));
        QCOMPARE(twice.LastUser, QString("0"));
    }

    // Users near the size of one INI value: the oldest names give way to the newcomer, counted in GBK
    // bytes, and the result is a value the INI file takes and gives back whole.
    void aFullListDropsItsOldestNames_data() {
        QTest::addColumn<QString>("nameStem");
        QTest::addColumn<QString>("newcomer");
        QTest::newRow("latin") << "user"
                               << "newcomer";
        QTest::newRow("chinese, two bytes a character") << "王"
                                                        << "李新来的";
    }
    void aFullListDropsItsOldestNames() {
        QFETCH(QString, nameStem);
        QFETCH(QString, newcomer);
        QStringList names;
        QString users;
        // Names run stem0000, stem0001, … until the next name and its ';' would push the GBK size
        // past the limit. Users therefore holds as many whole names as fit.
        for (int i = 0;; ++i) {
            const QString name = nameStem + QString::number(i).rightJustified(4, QLatin1Char('0'));
            if (gbkBytes(users + name + QLatin1Char(';')) > IniFile::MaxValueBytes)
                break;
            names << name;
            users += name + QLatin1Char(';');
        }
        const QString oldest = names.first() + QLatin1Char(';');

        // LastUser "0" points at the oldest name, which is one of those that must give way.
        const LogonHistory updated = RememberUser({users, "0"}, newcomer);
        const QStringList kept = SplitToItems(updated.Users);
        // On failure, the first 40 characters are printed to show which names survived.
        QVERIFY2(!updated.Users.startsWith(oldest), qPrintable(updated.Users.left(40)));
        QVERIFY(updated.Users.endsWith(names.last() + QLatin1Char(';') + newcomer + QLatin1Char(';')));
        // Kept names are the newest kept.size()-1 old names followed by the newcomer. For example,
        // with 10 names and 8 kept, names.mid(3) supplies 7 old names.
        QCOMPARE(kept, (names.mid(names.size() - kept.size() + 1) << newcomer));
        // The newcomer is the last item, so LastUser is its index, kept.size()-1.
        QCOMPARE(updated.LastUser, QString::number(kept.size() - 1));

        // The IniFile is opened on an empty file in a temporary directory, so the only test is
        // whether the value fits.
        QTemporaryDir dir;
        QFile file(dir.filePath("Korvane.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        IniFile ini(file.fileName());
        QVERIFY2(ini.writeString("LogonInfo", "Users", updated.Users), qPrintable(ini.errorString()));
        QCOMPARE(ini.readString("LogonInfo", "Users"), updated.Users);
        // One name fewer would not have fitted with the newcomer: only as many as needed went.
        const QString oneMore = names.at(names.size() - kept.size()) + QLatin1Char(';') + updated.Users;
        QVERIFY(!ini.writeString("LogonInfo", "Users", oneMore));
    }

    // Three hundred names u000 to u299, 5 GBK bytes each with their ';', and then li as the last
    // item.
    void aKnownNameInAFullListStaysLast() {
        QString users;
        for (int i = 0; i < 300; ++i)
            users += QStringLiteral("u%1;").arg(i, 3, 10, QLatin1Char('0'));
        users += QStringLiteral("li;");
        const LogonHistory updated = RememberUser({users, "0"}, "li");
        // Even when the name is already known, the result stays within one INI value.
        QVERIFY(gbkBytes(updated.Users) <= IniFile::MaxValueBytes);
        QVERIFY(updated.Users.endsWith(";li;"));
        // LastUser indexes li in the split list.
        QCOMPARE(SplitToItems(updated.Users).at(updated.LastUser.toInt()), QString("li"));
    }
};

QTEST_APPLESS_MAIN(TestRememberedUsers)
#include "tst_rememberedusers.moc"
