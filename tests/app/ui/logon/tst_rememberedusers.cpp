#include <QtTest>

#include "ui/logon/rememberedusers.h"

class TestRememberedUsers : public QObject {
    Q_OBJECT
private slots:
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

    void newNameIsAppendedAsTypedAndBecomesLast() {
        const LogonHistory updated = RememberUser({"admin;Boss;", "0"}, " li ");
        QCOMPARE(updated.Users, QString("admin;Boss; li ;"));
        QCOMPARE(updated.LastUser, QString("2"));
    }

    void knownNameOnlyMovesLastUser() {
        const LogonHistory updated = RememberUser({"admin;Boss;", "0"}, "Boss");
        QCOMPARE(updated.Users, QString("admin;Boss;"));
        QCOMPARE(updated.LastUser, QString("1"));
    }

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

    void nameRememberedWithBlanksIsNotAppendedAgain() {
        const LogonHistory once = RememberUser({"", ""}, " li ");
        const LogonHistory twice = RememberUser(once, " li ");
        QCOMPARE(twice.Users, QString(" li ;"));
        QCOMPARE(twice.LastUser, QString("0"));
    }
};

QTEST_APPLESS_MAIN(TestRememberedUsers)
#include "tst_rememberedusers.moc"
