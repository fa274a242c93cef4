/*
 * Tests the form that shows the report lines of a batch import. LookOfInfoLine must strip a line's
 * prefix and pick its colour from it. Opening the list must clear old lines, set the title, and
 * keep the window on top with no close button until AllowClosing is called. Saving must write
 * every line back with its prefix. The save test queues its file answer through
 * ScriptedMessagesGuard before the Save button is clicked.
 */
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include "customers/tshowinfoform.h"
#include "scriptedmessages.h"

class TestShowInfoForm : public QObject {
    Q_OBJECT
private slots:
    // A prefix starting with F gives blue and one starting with T gives red. Anything else gives
    // an invalid QColor. In every row the first two characters are dropped, so "--note" shows
    // "note" and a bare "F" shows empty text that is still blue.
    void linesAreDrawnWithoutPrefixInTheirColour_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("failure") << "F:第3行客户编号为空!"
                                 << "第3行客户编号为空!" << QColor(Qt::blue);
        QTest::newRow("success") << "T:第2行增加成功"
                                 << "第2行增加成功" << QColor(Qt::red);
        QTest::newRow("other") << "--note"
                               << "note" << QColor();
        QTest::newRow("short") << "F"
                               << "" << QColor(Qt::blue);
    }
    void linesAreDrawnWithoutPrefixInTheirColour() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(QColor, colour);
        const InfoLineLook look = LookOfInfoLine(line);
        QCOMPARE(look.text, shown);
        QCOMPARE(look.colour, colour);
    }

    void opensOnTopWithoutButtonsUntilClosingIsAllowed() {
        TShowInfoForm form;
        QVERIFY(!form.isVisible());
        // This line is added before opening, so the empty Lines() below proves that OpenInfoList
        // clears earlier lines.
        form.AddInfoLine("T:old");
        form.OpenInfoList("批量登记客户信息");
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), QString("批量登记客户信息"));
        QVERIFY(form.Lines().isEmpty());
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
        auto* cancel = form.findChild<QPushButton*>("BBtnCancel");
        auto* progress = form.findChild<QProgressBar*>("ProgressBar1");
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!progress->isVisible());
        // The bar stays hidden until progress is set, and then shows done/total, here 3/40.
        form.SetProgress(3, 40);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->text(), QString("3/40"));
        // AllowClosing leaves the form open but hides the bar, enables Cancel and restores the
        // close button; only then does clicking Cancel hide the form.
        form.AllowClosing();
        QVERIFY(form.isVisible());
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(cancel->isEnabled());
        QVERIFY(!progress->isVisible());
        QTest::mouseClick(form.findChild<QPushButton*>("BBtnCancel"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    void savesEveryLineWithItsPrefix() {
        QTemporaryDir dir;
        ScriptedMessagesGuard messages;
        // The queued answer names the report without an extension; the test expects ".txt" to be
        // added to it.
        messages->fileAnswers.push_back(dir.filePath("report"));
        TShowInfoForm form;
        form.OpenInfoList("批量登记客户信息");
        form.AddInfoLine("T:第2行增加成功");
        form.AddInfoLine("F:第3行客户编号已经存在!");
        QTest::mouseClick(form.findChild<QPushButton*>("BBtnSave"), Qt::LeftButton);
        QFile file(dir.filePath("report.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The report is read back as GBK, with CRLF after every line and each line keeping its
        // T:/F: prefix.
        QCOMPARE(QStringDecoder("GBK").decode(file.readAll()),
                 QString("T:第2行增加成功\r\nF:第3行客户编号已经存在!\r\n"));
    }
};

QTEST_MAIN(TestShowInfoForm)
#include "tst_showinfoform.moc"
