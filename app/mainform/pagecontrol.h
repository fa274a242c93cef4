#pragma once

#include <QTabBar>
#include <QTabWidget>

// Tabs drawn with the sheet's caption: the active tab blue with white text, the others light grey
// with black text, centred.
class TPageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TPageTabBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
};

// The main window's page control: tabs at the bottom.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
};

// The caption drawn for a sheet, by its name: tsCall "来电信息", tsOrder "订单信息", tsCustom "客户信息",
// tsTest "测试页".
QString SheetCaption(const QString& sheetName);
