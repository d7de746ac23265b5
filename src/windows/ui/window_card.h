#pragma once

#include "windows/window_item.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

// The card of one window: a header with the program's icon and the window's title, and below it
// the window's picture (or the program's icon while there is none), with badges for a window
// that is minimised or lies on another desktop. The selected card is filled and outlined in the
// brand accent; a hovered one is tinted. A card given a close action offers a red close button
// while the pointer is over it. Shared by the switcher, and later the fill suggestions and the
// taskbar's hover card, each with its own picture size. Main thread.
class WindowCard final : public QWidget {
    Q_OBJECT
public:
    // Margin around the contents and the header's height; the whole card is the picture size
    // plus 2 x 8 wide and 8 + 18 + 6 + 8 high.
    static constexpr double padding = 8;
    static constexpr double headerHeight = 18;
    static constexpr double spacing = 6;

    WindowCard(WindowItem item, bool selected, QSizeF size, bool closable,
               QWidget* parent = nullptr);

    static QSizeF cardSize(QSizeF pictureSize);

    const WindowItem& item() const { return item_; }
    void setItem(WindowItem item);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovering() const { return hovering_; }
    // Where the close button sits while it shows (card coordinates).
    QRectF closeButtonRect() const;
    bool showsCloseButton() const { return closable_ && hovering_; }
    QSize sizeHint() const override;

signals:
    // A click on the card outside its close button.
    void clicked();
    void closeClicked();
    // The pointer entered the card, or left it.
    void hoverChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);
    QRectF pictureRect() const;

    WindowItem item_;
    bool selected_;
    QSizeF size_;
    bool closable_;
    bool hovering_ = false;
    bool pressedOnClose_ = false;
};
