/*
 * Draws the main menu bar. sizeFromContents gives each menu-bar item ItemWidth and at least 24
 * pixels of height, except the item whose text equals helpCaption_, whose width comes from the
 * bar's width through HelpMenuWidth. drawControl paints the empty area and every item blue, a
 * selected item darker, then the picture and caption. Other elements are left to the base style.
 */
#include "mainform/menubarstyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include "appstate.h"
#include "mainform/colours.h"

TMenuBarStyle::TMenuBarStyle(const QString& helpCaption) : helpCaption_(helpCaption) {}

int HelpMenuWidth(int barWidth, int quitMenuWidth) {
    // A narrow window would give a negative width and hide the item: keep it at least as wide as the others.
    return qMax(TMenuBarStyle::ItemWidth, barWidth - quitMenuWidth - 720);
}

QSize TMenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
    const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_MenuBarItem)
        return base;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // The help item is recognised by its caption and needs the widget for the bar's width; without
    // a widget it gets ItemWidth.
    const bool isHelp = item && widget && item->text == helpCaption_;
    const int width = isHelp ? HelpMenuWidth(widget->width(), App().QuitMenuWidth) : ItemWidth;
    return {width, qMax(base.height(), 24)};
}

void TMenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element == CE_MenuBarEmptyArea) {
        painter->fillRect(option->rect, FrameBlue);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuBarItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect box = item->rect;
    const bool enabled = item->state & State_Enabled;
    // A disabled item never shows as selected.
    const bool selected = enabled && (item->state & (State_Selected | State_Sunken));
    painter->fillRect(box, selected ? FrameBlue.darker(130) : FrameBlue);

    int captionLeft = box.left() + 10;
    if (!item->icon.isNull()) {
        if (enabled) {
            const QRect iconBox(box.left() + 5, box.top() + (box.height() - IconSize) / 2, IconSize,
                                IconSize);
            item->icon.paint(painter, iconBox);
        }
        // The caption moves past the picture's room even when a disabled item's picture is not
        // drawn, so captions stay in place as items are enabled and disabled.
        captionLeft += IconSize;
    }
    // Centred vertically by the text height of "X" (the font's full line height).
    const int top = box.top() + (box.height() - painter->fontMetrics().height()) / 2;
    // Disabled captions are drawn pale instead of white.
    painter->setPen(enabled ? QColor(Qt::white) : QColor(200, 210, 230));
    painter->drawText(QRect(captionLeft, top, box.right() - captionLeft, box.bottom() - top),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, item->text);
}
