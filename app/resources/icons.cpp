/*
 * Draws the program's icons with QPainter. paint renders one icon into a transparent square pixmap
 * of a given size, choosing a water drop, a round lettered badge or a magnifier by the enum value.
 * IconOf bundles renderings at 16, 32 and 64 pixels into one QIcon.
 */
#include "resources/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The outline runs from the top centre down the right side, along a half ellipse under the drop,
// and back up the mirrored left side. The ellipse box spans 36% to 100% of the height, so its
// centre row is at 68%, the height where each side curve ends. arcTo from 0 to -180 degrees then
// traces its lower half from right to left.
QPainterPath dropPath(const QRectF& box) {
    QPainterPath path;
    const qreal cx = box.center().x();
    path.moveTo(cx, box.top());
    path.cubicTo(cx + box.width() * 0.15, box.top() + box.height() * 0.3, box.right(),
                 box.top() + box.height() * 0.5, box.right(), box.top() + box.height() * 0.68);
    path.arcTo(QRectF(box.left(), box.top() + box.height() * 0.36, box.width(), box.height() * 0.64), 0,
               -180);
    path.cubicTo(box.left(), box.top() + box.height() * 0.5, cx - box.width() * 0.15,
                 box.top() + box.height() * 0.3, cx, box.top());
    return path;
}

void drawDrop(QPainter& p, const QRectF& box) {
    p.setPen(QPen(QColor(20, 70, 150), box.width() / 16.0));
    p.setBrush(QColor(90, 170, 240));
    p.drawPath(dropPath(box));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(box.left() + box.width() * 0.28, box.top() + box.height() * 0.55, box.width() * 0.16,
                         box.height() * 0.2));
}

// A round badge holding one character.
void drawBadge(QPainter& p, const QRectF& box, const QColor& colour, const QString& glyph) {
    p.setPen(QPen(Qt::white, box.width() / 16.0));
    p.setBrush(colour);
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    QFont font = p.font();
    // The glyph is 55% of the box height: 9 pixels at size 16 and 35 at size 64.
    font.setPixelSize(qRound(box.height() * 0.55));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, glyph);
}

void drawMagnifier(QPainter& p, const QRectF& box, const QColor& colour) {
    const qreal s = box.width();
    p.setPen(QPen(colour.darker(150), s / 9.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(box.left() + s * 0.08, box.top() + s * 0.08, s * 0.55, s * 0.55));
    p.drawLine(QPointF(box.left() + s * 0.58, box.top() + s * 0.58),
               QPointF(box.right() - s * 0.08, box.bottom() - s * 0.08));
}

QPixmap paint(int size, KorvaneIcon icon) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size, size);
    switch (icon) {
        case KorvaneIcon::Application:
        case KorvaneIcon::SaleWater:
            // The drop is inset 15% on each side and 5% at top and bottom: at size 32 that leaves
            // a box of 22.4 by 28.8.
            drawDrop(p, box.adjusted(size * 0.15, size * 0.05, -size * 0.15, -size * 0.05));
            break;
        case KorvaneIcon::System:
            drawBadge(p, box, QColor(230, 120, 30), QStringLiteral("系"));
            break;
        case KorvaneIcon::Init:
            drawBadge(p, box, QColor(60, 160, 80), QStringLiteral("设"));
            break;
        case KorvaneIcon::Server:
            drawBadge(p, box, QColor(40, 140, 200), QStringLiteral("业"));
            break;
        case KorvaneIcon::Search:
            drawBadge(p, box, QColor(150, 90, 200), QStringLiteral("查"));
            break;
        case KorvaneIcon::Account:
            drawBadge(p, box, QColor(200, 60, 60), QStringLiteral("帐"));
            break;
        case KorvaneIcon::Help:
            drawBadge(p, box, QColor(90, 110, 130), QStringLiteral("?"));
            break;
        case KorvaneIcon::CustSrc:
            drawMagnifier(p, box, QColor(60, 160, 80));
            break;
        case KorvaneIcon::BillSrc:
            drawMagnifier(p, box, QColor(230, 120, 30));
            break;
        case KorvaneIcon::CallSrc:
            drawMagnifier(p, box, QColor(200, 60, 60));
            break;
    }
    return pixmap;
}

}  // namespace

QIcon IconOf(KorvaneIcon icon) {
    QIcon result;
    // Each size is painted on its own, so the small versions are drawn at their own scale rather
    // than shrunk from a large one.
    for (int size : {16, 32, 64})
        result.addPixmap(paint(size, icon));
    return result;
}
