#pragma once

#include <QProxyStyle>

// The drawn look of the main menu bar: every top-level item on blue, 80 pixels wide; the help item
// fills the rest of the bar (the bar's width minus QuitMenuWidth minus 720). An item's picture is
// drawn only while the item is enabled, 5 pixels from its left; the caption follows 10 pixels after it.
class TMenuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int ItemWidth = 80;
    static constexpr int IconSize = 16;

    // helpCaption identifies the item that fills the rest.
    explicit TMenuBarStyle(const QString& helpCaption);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    QString helpCaption_;
};

// Width of the help item for a menu bar of the given width.
int HelpMenuWidth(int barWidth, int quitMenuWidth);
