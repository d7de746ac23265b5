#pragma once

#include "startmenu/launch_item.h"

#include <QPointer>
#include <QWidget>

class LaunchIcons;

// The picture of one row in a square of `side` points: the image stretched over the whole
// square with smooth scaling; an empty square while there is none.
class LaunchIcon final : public QWidget {
    Q_OBJECT
public:
    LaunchIcon(LaunchItem item, int side, LaunchIcons* icons, QWidget* parent = nullptr);

    const LaunchItem& item() const { return item_; }
    int side() const { return side_; }
    QSize sizeHint() const override { return {side_, side_}; }
    // Draws the image fitted into `rect`; nothing for a null image.
    static void paintImage(QPainter& painter, const QRect& rect, const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LaunchItem item_;
    int side_;
    QPointer<LaunchIcons> icons_;
};

// One row of results: the picture (28 points), the title on one line cut at its end, the
// subtitle below in a smaller, fainter type cut in its middle. The selected row lies on the
// accent colour at a quarter of its strength; the others are clear. The row reacts to nothing
// by itself: the panel handles its clicks.
class ResultRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int iconSide = 28;
    static constexpr int padding = 8;
    static constexpr int spacing = 10;
    static constexpr qreal cornerRadius = 6;

    ResultRow(LaunchItem item, bool selected, LaunchIcons* icons, QWidget* parent = nullptr);

    const LaunchItem& item() const { return item_; }
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The texts as drawn at the row's present width.
    QString shownTitle() const;
    QString shownSubtitle() const;
    // Where the picture and the texts go in the row's present size.
    QRect iconRect() const;
    QRect textRect() const;

    // The subtitle's font: the caption style over the row's font.
    QFont subtitleFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LaunchItem item_;
    bool selected_;
    QPointer<LaunchIcons> icons_;
};
