#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

// The main window's status bar: three drawn panels, yellow on blue. The left one (120 pixels) shows
// the operator, the right one (180) the date and time, the middle one the rest of the width.
class TStatusPanels : public QWidget {
    Q_OBJECT
public:
    enum Panel { UserPanel = 0, TextPanel = 1, TimePanel = 2 };
    static constexpr int LeftWidth = 120;
    static constexpr int RightWidth = 180;

    explicit TStatusPanels(QWidget* parent = nullptr);

    void setPanelText(Panel panel, const QString& text);
    QString panelText(Panel panel) const { return texts_.at(panel); }
    QRect panelRect(Panel panel) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, 3> texts_;
};

// The right panel's text: "yyyy-MM-dd hh:mm:ss" and the Chinese weekday, e.g. "2026-12-12 09:30:00 星期六".
QString StatusDateTimeText(const QDateTime& time);
