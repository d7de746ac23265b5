#pragma once

#include "markup/ui/markup_panel_parts.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QMenu;
class QPainter;

// Draws a named symbol of the catalogue fitted into a rectangle.
namespace MarkupSymbol {
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
// The symbol on a clear square of `side` points, drawn at twice that in pixels.
QPixmap pixmap(const QString& name, int side, const QColor& color);
QIcon icon(const QString& name, const QColor& color);
}

// A toolbar button's face: the symbol over a caption (the caption hidden in compact mode), an
// optional chevron after the symbol, a soft hover background and, when highlighted, the accent
// behind it. Disabled it is drawn faded and ignores the pointer. It can open a menu below
// itself on a click (`setPopupMenu`) or on press-and-hold while a click runs its own action
// (`setHoldMenu`), or start a drag (`setDragStarter`).
class MarkupToolLabel : public QAbstractButton {
    Q_OBJECT
public:
    MarkupToolLabel(const QString& symbol, const QString& text, bool menu = false,
                    QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return m_symbol; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }

    // The menu shown below the label on a click; the label does not own it.
    void setPopupMenu(QMenu* menu) { m_popup = menu; }
    QMenu* popupMenu() const { return m_popup; }
    // The menu shown after holding the button down; a shorter press clicks.
    void setHoldMenu(QMenu* menu) { m_hold = menu; }
    QMenu* holdMenu() const { return m_hold; }
    static constexpr int holdMilliseconds = 500;
    // Called once the pointer moves far enough with the button down.
    void setDragStarter(std::function<void()> start) { m_dragStarter = std::move(start); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Opens the menu of a click or of a hold (for keyboard use and tests).
    void showMenu(QMenu* menu);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_symbol;
    bool m_menu = false;
    bool m_compact = false;
    bool m_highlighted = false;
    bool m_hovering = false;
    bool m_held = false;
    QPoint m_pressedAt;
    QPointer<QMenu> m_popup;
    QPointer<QMenu> m_hold;
    QTimer m_holdTimer;
    std::function<void()> m_dragStarter;
};

// A small square button of the option rows: a symbol on a 26-point square, the accent behind it
// while `on`, a soft background while hovered.
class MarkupAlignButton : public MarkupHoverButton {
    Q_OBJECT
public:
    MarkupAlignButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }

    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
