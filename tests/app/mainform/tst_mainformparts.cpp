/*
 * Tests the small pieces behind the main window: the custom message numbers, the status-bar clock
 * text, the help menu item's width, the tray tooltip cut, the page captions, the About box's
 * clicks, and the post and send message helpers. Each slot builds its own objects, so the slots
 * can run in any order. Only the About and message slots need the event loop that QTEST_MAIN
 * starts.
 */
#include <QtTest>

#include <QTimer>
#include <QToolButton>

#include "mainform/aboutform.h"
#include "mainform/menubarstyle.h"
#include "mainform/pagecontrol.h"
#include "mainform/statuspanels.h"
#include "mainform/traytip.h"
#include "messages.h"

class TestMainFormParts : public QObject {
    Q_OBJECT
private slots:
    void messageNumbers() {
        // The message numbers are pinned to consecutive values, so any renumbering in messages.h
        // fails here.
        QCOMPARE(WM_SETSTATUSTEXT, 0x1400);
        QCOMPARE(WM_NID, 0x1401);
        QCOMPARE(WM_LOGON, 0x1402);
        QCOMPARE(WM_LOGONOK, 0x1403);
        QCOMPARE(WM_REFRESHORDERS, 0x1404);
        QCOMPARE(WM_REFRESHCUSTS, 0x1405);
        QCOMPARE(WM_NEWCALL, 0x1406);
        QCOMPARE(WM_CALLORDERED, 0x1407);
        QCOMPARE(WM_LOCATECUST, 0x1408);
    }

    void dateTimeTextHasTheChineseWeekday() {
        QCOMPARE(StatusDateTimeText(QDateTime(QDate(2026, 12, 12), QTime(21, 5, 9))),
                 QString("2026-12-12 21:05:09 星期六"));
        QCOMPARE(StatusDateTimeText(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0))),
                 QString("2026-12-14 00:00:00 星期一"));
    }

    void helpItemFillsTheRestButNeverVanishes() {
        // Each pixel taken by the other items comes off the help item: 100 more pixels give 460
        // instead of 560. When too little is left, as at 700 wide, the item gets exactly
        // TMenuBarStyle::ItemWidth.
        QCOMPARE(HelpMenuWidth(1280, 100), 460);
        QCOMPARE(HelpMenuWidth(1280, 0), 560);
        QCOMPARE(HelpMenuWidth(700, 100), TMenuBarStyle::ItemWidth);
    }

    void trayTipIsCutAtSixtyThreeBytesOfCodePage936() {
        // 63 single-byte characters fit. Each 送 takes two bytes, so 40 of them are cut to 31 (62
        // bytes), because a 32nd would need 64. With a leading 'a', 1 + 62 = 63 fits exactly, and
        // a short mixed string passes unchanged.
        QCOMPARE(TrayTipOf(QString(70, 'a')), QString(63, 'a'));
        const QString chinese = QString("送").repeated(40);
        QCOMPARE(TrayTipOf(chinese), QString("送").repeated(31));
        QCOMPARE(TrayTipOf("a" + chinese), "a" + QString("送").repeated(31));
        QCOMPARE(TrayTipOf("Korvane送水"), QString("Korvane送水"));
    }

    void sheetCaptions() {
        QCOMPARE(SheetCaption("tsCall"), QString("来电信息"));
        QCOMPARE(SheetCaption("tsOrder"), QString("订单信息"));
        QCOMPARE(SheetCaption("tsCustom"), QString("客户信息"));
        QCOMPARE(SheetCaption("tsTest"), QString("测试页"));
    }

    // The first click anywhere on the form only stops the scroll timer and keeps the form open.
    // The second click closes it, and the close button closes it at once, even while it is still
    // scrolling.
    void aboutStopsScrollingOnFirstClickAndClosesOnSecond() {
        TAboutForm about;
        about.show();
        QVERIFY(about.TimerScroll->isActive());
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(200, 200));
        QVERIFY(!about.TimerScroll->isActive());
        QVERIFY(about.isVisible());
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(200, 200));
        QVERIFY(!about.isVisible());

        TAboutForm closed;
        closed.show();
        QTest::mouseClick(closed.sbClose, Qt::LeftButton);
        QVERIFY(!closed.isVisible());
    }

    void postedMessageIsDroppedWhenTheTargetIsGone() {
        // A message posted to an object that is deleted before the event loop runs must be
        // dropped, not delivered.
        struct Receiver : QObject, MessageReceiver {
            int* count;
            explicit Receiver(int* c) : count(c) {}
            qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override {
                *count += msg == WM_NEWCALL && wParam == 3 && MessageText::read(lParam).isEmpty();
                return 7;
            }
        };
        int count = 0;
        auto* gone = new Receiver(&count);
        postMessage(gone, WM_NEWCALL, 3);
        delete gone;
        Receiver alive(&count);
        postMessage(&alive, WM_NEWCALL, 3);
        // postMessage delivers nothing at once. QTRY_COMPARE spins the event loop until the one
        // live delivery arrives, and the extra processEvents shows that the deleted target's
        // message never turns up late.
        QCOMPARE(count, 0);
        QTRY_COMPARE(count, 1);
        QCoreApplication::processEvents();
        QCOMPARE(count, 1);
        // sendMessage calls the receiver directly and returns its result. A null target gives 0.
        QCOMPARE(sendMessage(&alive, WM_NEWCALL, 3), qintptr(7));
        QCOMPARE(sendMessage(nullptr, WM_NEWCALL, 3), qintptr(0));
    }
};

QTEST_MAIN(TestMainFormParts)
#include "tst_mainformparts.moc"
