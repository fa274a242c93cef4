/*
 * A frameless, fixed 400×260 dialog. The version label and close button are placed by hand, and a
 * 40 ms timer moves offset_ one pixel and repaints each tick. paintEvent draws the gradient, icon
 * and title, then the text lines rising inside a clipped band below the version. The first left
 * click stops the timer, and any click after that closes the dialog; ShowAbout runs it modally.
 */
#include "mainform/aboutform.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "config/korvanesettings.h"
#include "mainform/colours.h"
#include "resources/icons.h"
#include "ui/messageservice.h"
#include "version.h"

namespace {
const QStringList AboutLines{
    QStringLiteral("Korvane 送水管理系统"),
    QString(),
    QStringLiteral("客户、订单、来电、进货、结算与帐务"),
    QStringLiteral("来电自动弹出客户信息，一键下单"),
    QString(),
    QStringLiteral("数据库：ODBC 数据源 WaterDB"),
};
constexpr int ScrollIntervalMs = 40;
}  // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      sbClose(new QToolButton(this)),
      TimerScroll(new QTimer(this)),
      LblVersion(new QLabel(QStringLiteral("版本 ") + ProgramVersion(), this)) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(ProgramCaption());
    setFixedSize(400, 260);
    // Stands still under the title while the text scrolls: what a support call asks first.
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    LblVersion->setStyleSheet(QStringLiteral("color: white;"));
    // Starts at x 90, the same left edge as the title that paintEvent draws.
    LblVersion->setGeometry(90, 60, width() - 120, 24);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    sbClose->setText(QStringLiteral("X"));
    sbClose->setGeometry(width() - 28, 4, 24, 24);
    TimerScroll->setObjectName(QStringLiteral("TimerScroll"));
    connect(sbClose, &QToolButton::clicked, this, &QDialog::accept);
    connect(TimerScroll, &QTimer::timeout, this, [this] {
        // The offset wraps after the dialog's height plus the text's height, with each line two
        // font heights tall. With a height of 260, six lines and a font height of 13, the period
        // is 260 + 156 = 416. At offset 415 the last line ends at y 1, above the top, and the next
        // tick starts the text again at the bottom.
        offset_ = (offset_ + 1) % (height() + AboutLines.size() * fontMetrics().height() * 2);
        update();
    });
    TimerScroll->start(ScrollIntervalMs);
}

void TAboutForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, FrameBlue.lighter(130));
    sky.setColorAt(1, FrameBlue.darker(160));
    painter.fillRect(rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    IconOf(KorvaneIcon::Application).paint(&painter, QRect(16, 16, 64, 64));
    painter.setPen(Qt::white);
    painter.drawText(QRect(90, 30, width() - 120, 30), Qt::AlignLeft | Qt::AlignVCenter, ApplicationTitle());
    const int lineHeight = fontMetrics().height() * 2;
    // The clip runs from y 90 to 10 pixels above the bottom, so the scrolling text never covers
    // the icon, title or version.
    painter.setClipRect(QRect(0, 90, width(), height() - 100));
    // At offset 0 the first line starts at the bottom edge, so the text enters from below.
    int y = height() - offset_;
    for (const QString& line : AboutLines) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

void TAboutForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The timer is never restarted, so every later left click closes the dialog.
    if (TimerScroll->isActive())
        TimerScroll->stop();
    else
        accept();
}

void ShowAbout(QWidget* parent) {
    TAboutForm about(parent);
    about.exec();
}
