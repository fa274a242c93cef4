/*
 * Tests the conversion between an authority string and rights, and the dialog that edits such a
 * string. The string is groups of digits separated by ";" with group sizes 6, 3, 4, 8 and 2, as
 * the full string shows. GrantedRights turns each "1" at a defined position into a right, and
 * BuildRightsString writes all five groups padded with zeros. TSetAuthForm ticks its boxes from a
 * QLineEdit and writes the full string back to it only on OK.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ui/users/rights.h"
#include "ui/users/tsetauthform.h"

namespace {
// Maps rights to check-box names through RightDefinitions, keeping the order of the given rights,
// so the expected lists below follow GrantedRights' order.
QStringList checkBoxesOf(const QVector<Right>& rights) {
    QStringList names;
    for (const Right& right : rights) {
        for (const RightDefinition& definition : RightDefinitions()) {
            if (definition.right == right)
                names << definition.checkBox;
        }
    }
    return names;
}
}  // namespace

class TestRights : public QObject {
    Q_OBJECT
private slots:
    void grantedRights_data() {
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("empty") << "   " << QStringList{};
        // The examples show that box chkGD stands for digit D of group G, counting from 1.
        QTest::newRow("single digit without semicolon") << "1" << QStringList{"chk11"};
        QTest::newRow("four groups grant nothing of group 5")
            << "000000;000;0000;00000001;" << QStringList{"chk48"};
        QTest::newRow("customer and bill query")
            << "000000;000;0000;0011;00;" << QStringList{"chk43", "chk44"};
        QTest::newRow("order right and buy") << "000000;000;0011;" << QStringList{"chk33", "chk34"};
        QTest::newRow("short group, blanks around the string")
            << " 01;1;;;11 " << QStringList{"chk12", "chk21", "chk51", "chk52"};
        // A 7th digit in the 6-digit group and a 4th in the 3-digit group are dropped.
        QTest::newRow("digits beyond a group's size are ignored") << "0000001;0001;" << QStringList{};
    }
    void grantedRights() {
        QFETCH(QString, auth);
        QFETCH(QStringList, boxes);
        QCOMPARE(checkBoxesOf(GrantedRights(auth)), boxes);
    }

    void everyRightGivesTwentyEightOnesInFiveGroups() {
        QVector<Right> all;
        for (const RightDefinition& definition : RightDefinitions())
            all << definition.right;
        QCOMPARE(BuildRightsString(all), QString("111111;111;1111;11111111;11;"));
        // Right {4, 3} sets only the third digit of group 4.
        QCOMPARE(BuildRightsString({{4, 3}}), QString("000000;000;0000;00100000;00;"));
        // All 28 digits are 1 but only 23 rights come back, so not every position has a defined
        // right.
        QCOMPARE(GrantedRights(BuildRightsString(all)).size(), 23);
    }

    void dialogTicksBoxesOfTheEditAndWritesTheFullString() {
        // "1;01" ticks chk11 and chk22; after chk43 is added, OK writes all five groups, not just
        // the two given.
        QLineEdit auth("1;01");
        TSetAuthForm dialog(&auth);
        QCOMPARE(dialog.windowTitle(), QString("用户设置权限"));
        QVERIFY(dialog.findChild<QCheckBox*>("chk11")->isChecked());
        QVERIFY(dialog.findChild<QCheckBox*>("chk22")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("chk12")->isChecked());
        dialog.findChild<QCheckBox*>("chk43")->setChecked(true);
        QTest::mouseClick(dialog.BBtnOK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(auth.text(), QString("100000;010;0000;00100000;00;"));
    }

    void allTicksEveryBoxAndUntickingChangesNothing() {
        QLineEdit auth;
        TSetAuthForm dialog(&auth);
        // Ticking All ticks every right box, but unticking it leaves the boxes as they are.
        QTest::mouseClick(dialog.cbAll, Qt::LeftButton);
        for (QCheckBox* box : dialog.rightBoxes)
            QVERIFY(box->isChecked());
        QTest::mouseClick(dialog.cbAll, Qt::LeftButton);
        QVERIFY(!dialog.cbAll->isChecked());
        for (QCheckBox* box : dialog.rightBoxes)
            QVERIFY(box->isChecked());
    }

    void cancelLeavesTheEditUnchanged() {
        QLineEdit auth("1;");
        TSetAuthForm dialog(&auth);
        QTest::mouseClick(dialog.cbAll, Qt::LeftButton);
        QTest::mouseClick(dialog.BBtnCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(auth.text(), QString("1;"));
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
