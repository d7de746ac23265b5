#pragma once

#include "windows/ui/keyable_panel.h"
#include "taskbar/bar_hover_card.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class WindowCard;

// One window's row of the hover card's list: its icon, its title (the application's name when
// it has none; shortened in the middle; dimmed for a minimised window) and, under the pointer, a
// close button. A click elsewhere on the row picks the window.
class PreviewRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 30;

    explicit PreviewRow(WindowItem item, QWidget* parent = nullptr);

    const WindowItem& item() const { return item_; }
    bool isHovering() const { return hovering_; }
    QRectF closeButtonRect() const;
    // The title as the row shows it, before shortening.
    QString shownTitle() const;
    QSize sizeHint() const override;

signals:
    void picked();
    void closeClicked();
    void hoverChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The close button's help text, while the pointer rests on it.
    bool event(QEvent* event) override;

private:
    WindowItem item_;
    bool hovering_ = false;
};

// What the hover card's window shows of the card's model: a label of two lines, a scrolling list
// of rows, or a strip of window cards with close buttons. Clicks and hovers go to the card;
// hovering one window also drives the window peek.
class HoverCardView final : public QWidget {
    Q_OBJECT
public:
    explicit HoverCardView(BarHoverCard& card, QWidget* parent = nullptr);

    enum class Layout { label, list, strip };
    Layout layout() const { return layout_; }
    QList<WindowCard*> tiles() const;
    QList<PreviewRow*> rows() const;

    // A window's title without control characters, which would break the line.
    static QString printable(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void modelChanged();
    void rebuild();
    void place();
    void hoverItem(const WindowItem& item, bool on);

    BarHoverCard& card_;
    Layout layout_ = Layout::label;
    QList<QString> builtIDs_;
    QList<QWidget*> items_;
    QPointer<QScrollArea> scroll_;
    QPointer<QWidget> strip_;
};

// The hover card's window: a frameless panel above the other windows that never takes the
// focus, with rounded corners cut by a mask (the desktop may not blend translucent windows).
class HoverCardWindow final : public KeyablePanel, public HoverCardSurface {
    Q_OBJECT
public:
    explicit HoverCardWindow(BarHoverCard& card);

    HoverCardView& view() { return *view_; }

    bool isVisible() const override { return QWidget::isVisible(); }
    QRectF frame() const override { return QRectF(geometry()); }
    void showAt(const QRectF& frame) override;
    void setFrame(const QRectF& frame) override;
    void orderOut() override { hide(); }
    std::optional<QString> itemAt(QPointF point) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HoverCardView* view_;
};
