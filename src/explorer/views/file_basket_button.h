#pragma once

#include "explorer/views/file_basket_popover.h"

#include <QPointer>
#include <QToolButton>

class FileBasket;
class WindowState;

// The basket's face in a window's command bar: a tray that counts the basket's entries in a
// badge, takes files dropped on it, and opens the popover with the basket's list and actions
// below itself (a second click, or a click elsewhere, closes it). Main thread only.
class FileBasketButton final : public QToolButton {
    Q_OBJECT

public:
    static constexpr QSize frame{32, 30};

    FileBasketButton(WindowState& state, FileBasket& basket, QWidget* parent = nullptr);
    ~FileBasketButton() override;

    // The badge's text: the number of entries, none for an empty basket.
    static QString badgeText(qsizetype count);
    // Where the badge is drawn for that text: at least 15 by 15, 4 points beside the number,
    // at the tray's top trailing corner.
    QRectF badgeRect(const QString& text) const;

    bool isOpen() const { return popover_ && popover_->isVisible(); }
    void setOpen(bool open);
    FileBasketPopover* popover() const { return popover_; }
    // Whether a drag with files hovers over the button.
    bool isTargeted() const { return targeted_; }

    QSize sizeHint() const override { return frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setTargeted(bool targeted);

    WindowState& state_;
    FileBasket& basket_;
    QPointer<FileBasketPopover> popover_;
    bool targeted_ = false;
};
