#pragma once

#include "platform/status_icons.h"
#include "tray/status_icon_strip.h"

#include <QColor>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

// The other programs' status icons in the tray, as StatusIconStrip lays them out: each icon in
// a slot 26 points wide (its theme icon, else its own picture, 18 points), the menu-bar icon
// hider's divider as wide as its length up to the 16 points of its drag mark (a bar 2 points
// wide and 14 high, "Hidden icons start here"), and the hider's chevron. A click activates an
// icon (or opens its menu when it is only a menu), a middle click is its second action, the
// wheel scrolls it, and a right click opens its menu, shown here as a Qt menu, or lets its
// owner open one. A Command-drag of an icon moves it in the strip; while the hidden icons are
// shown, the drag shows the divider's mark. A click on the chevron shows or hides the icons.
// The pointer resting on a slot shows its tooltip (an icon's, as plain text). Main thread.
class StatusIconsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int slotWidth = 26;
    static constexpr int iconSide = 18;
    // How long the pointer rests on a slot before its tooltip shows.
    static constexpr std::chrono::milliseconds toolTipDelay{700};

    explicit StatusIconsView(StatusIconStrip& strip, QWidget* parent = nullptr);
    ~StatusIconsView() override;

    // The colour of the bar's content. Pictures drawn in black alone (symbolic icons, the
    // suite's own among them) are drawn in it, as a menu bar tints its template pictures, so
    // they read on a dark bar as on a light one.
    void setContentColor(const QColor& color);
    QSize sizeHint() const override;
    // Whether every pixel of `picture` that shows is black (or nearly); false when none shows.
    static bool drawnInBlackAlone(const QImage& picture);

    struct Slot {
        StatusIconStrip::Entry entry;
        QRect rect;
    };
    // The shown entries and where they are.
    QList<Slot> slotsNow() const;
    // The icon's menu while it is open.
    QMenu* openMenu() const { return menu_; }

signals:
    void widthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The picture as drawn: tinted in the content colour when drawn in black alone.
    QImage shownPicture(const QImage& picture) const;
    std::optional<Slot> slotAt(QPoint point) const;
    // The entry a drop at `x` puts the dragged icon left of; empty: the right end.
    QString dropBefore(int x) const;
    void menuArrived(const QString& id, const QList<platform::StatusMenuEntry>& entries);
    void fillMenu(QMenu& menu, const QString& id, const QList<platform::StatusMenuEntry>& entries);
    void stripChanged();
    void showToolTip(QPoint at);

    StatusIconStrip& strip_;
    QColor content_ = Qt::white;
    // Whether each picture seen (by its cache key) is drawn in black alone.
    mutable QHash<qint64, bool> blackAlone_;
    int lastWidth_ = -1;
    // The pressed slot's key and where, and a Command-drag under way.
    QString pressed_;
    QPoint pressAt_;
    bool dragging_ = false;
    QString dropBefore_;
    // The icon whose menu was asked for, and where it opens.
    QString menuFor_;
    QPoint menuAt_;
    QPointer<QMenu> menu_;
    // The slot under the resting pointer, and the wait before its tooltip.
    QString hovered_;
    QPoint hoverAt_;
    QTimer toolTipWait_;
};
