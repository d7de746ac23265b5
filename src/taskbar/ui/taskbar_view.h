#pragma once

#include "taskbar/bar_metrics.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class TaskbarModel;
class TaskbarButton;
class TaskbarIconButton;
class TrayView;
struct BarPrefs;

// The content of one bar: the start and search buttons, the app area (one button per shown
// entry, the pinned divider, the overflow button and its menu), the place of the tray and, in
// the full-width form, the show-desktop corner. The full-width form fills the bar edge to edge;
// the floating form is a pill sized to its content, centred, whose width the view announces.
// Everything is rebuilt from the model's entries and the settings when either changes.
class TaskbarView final : public QWidget {
    Q_OBJECT
public:
    TaskbarView(TaskbarModel& model, bool isPrimary, const QString& panelKey, quint32 displayID,
                QWidget* parent = nullptr);

    // The width of the bar's screen and whether more than one screen carries a bar.
    void setScreen(double width, bool severalScreens);
    // Whether the window can show what lies behind it; when not, the looks are drawn over
    // `desktop`, the desktop's background colour.
    void setTranslucent(bool translucent, const QColor& desktop);
    bool isTranslucent() const { return translucent_; }
    const QColor& desktopColor() const { return desktop_; }
    // Badge texts by application id.
    void setBadges(const QHash<QString, QString>& badges);
    // The application ids asking for attention: their buttons are tinted orange.
    void setAttention(const QSet<QString>& attention);

    const QString& panelKey() const { return panelKey_; }
    // The last fitting and the buttons made from it, in bar order.
    const BarMetrics& metrics() const { return metrics_; }
    QList<TaskbarIconButton*> appButtons() const;
    // The notification area at the bar's right end.
    TrayView* tray() const { return tray_; }
    // The show-desktop corner of the full-width form (hidden in the floating form): a click
    // clears the desktop, the next brings the windows back.
    QAbstractButton* showDesktopCorner() const { return showDesktop_; }
    // The pill's width in the floating form; 0 in the full-width form.
    double contentWidth() const { return contentWidth_; }
    // The entries of this bar: with per-display lists and several screens, those that belong on
    // its display; otherwise all.
    QList<TaskbarApp> visibleApps() const;
    // The bar's own height.
    double thickness() const;
    // The overflow button, while some entries do not fit.
    QAbstractButton* overflowButton() const { return overflowButton_; }

    // What the bar's menu reaches beyond the taskbar: the desktop icons and the settings.
    struct MenuHooks {
        std::function<bool()> desktopIconsHidden;
        std::function<void(bool hidden)> setDesktopIconsHidden;
        std::function<void()> openTaskbarSettings;
    };
    static void setMenuHooks(MenuHooks hooks);
    // The bar's own menu: the icon size, the bar's form, the desktop icons and the settings.
    void fillBarMenu(QMenu& menu);

public slots:
    void rebuild();

signals:
    // Floating form: the pill's width changed.
    void contentWidthChanged(double width, const QString& panelKey);
    void startRequested();
    void searchRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    // The tray's width changed: the same buttons are laid out again unless the room left for
    // them fits another set (or other title widths), which rebuilds them.
    void trayWidthChanged();
    QColor contentColor(const BarPrefs& prefs) const;

    TaskbarModel& model_;
    bool isPrimary_;
    QString panelKey_;
    quint32 displayID_;
    double screenWidth_ = 1440;
    bool severalScreens_ = false;
    bool translucent_ = false;
    QColor desktop_ = QColor(38, 52, 72);
    double trayWidth_ = 160;
    QHash<QString, QString> badges_;
    QSet<QString> attention_;
    BarMetrics metrics_;
    QList<QWidget*> items_;
    // A rebuild asked for while one of the buttons was held down, made once it is let go.
    bool rebuildOnRelease_ = false;
    QPointer<QAbstractButton> overflowButton_;
    TrayView* tray_ = nullptr;
    // Full-width form: the show-desktop corner at the right end.
    QAbstractButton* showDesktop_ = nullptr;
    double dividerX_ = -1;
    // Floating form: the line between the app area and the tray.
    double separatorX_ = -1;
    double contentWidth_ = 0;
    QRectF pill_;
};
