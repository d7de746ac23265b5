#pragma once

#include "windows/snap_panels.h"
#include "windows/window_item.h"

#include <QList>
#include <QSizeF>
#include <QWidget>

class QLabel;
class QPushButton;
class WindowCard;

// The fill suggestions' contents: "Choose a window to fill this space" over a grid of window
// cards (as many columns of 170-point cards as the width holds) and a "Skip" button (also
// Escape), on a rounded translucent ground 6 points inside the panel. A click on a card picks its
// window; Skip picks none. Main thread.
class FillSuggestView final : public QWidget {
    Q_OBJECT
public:
    // A card's whole size, the spacing of the grid and the stack, and the margins.
    static constexpr QSizeF cardSize{170, 110};
    static constexpr double spacing = 12;
    static constexpr double outerMargin = 6;
    static constexpr double innerMargin = 20;
    static constexpr double cornerRadius = 14;

    FillSuggestView(const QList<WindowItem>& items, SnapPanels::PickWindow pick,
                    QWidget* parent = nullptr);

    const QList<WindowCard*>& cards() const { return cards_; }
    QPushButton* skipButton() const { return skip_; }
    // The grid's column count at the view's width.
    int columns() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void choose(const std::optional<WindowItem>& item);

    SnapPanels::PickWindow pick_;
    QLabel* title_ = nullptr;
    QList<WindowCard*> cards_;
    QPushButton* skip_ = nullptr;
};
