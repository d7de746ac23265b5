#pragma once

#include "platform/scheduler.h"
#include "tray/battery.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class ClockButton;
class KeyboardLanguageButton;
class NotificationFeed;
class PrefsStore;
namespace platform {
class ClockChanges;
class WiFi;
}
class TrayButton;
class StatusIconsView;

// The notification area at the right end of a bar: the keyboard language, the stay-awake cup,
// the quick-settings button (network, volume and battery symbols) and the clock, in one row
// 2 points apart with 4 points after the last. The settings choose the items; the volume and
// battery are read at creation, every 20 s, when the volume overlay shows a new level and when
// a power source changes. The cup and the quick-settings button toggle the quick settings,
// the clock the calendar (when the settings say so). One per bar. Main thread.
class TrayView final : public QWidget {
    Q_OBJECT
public:
    static constexpr platform::Duration refreshEvery = std::chrono::seconds(20);

    // The settings from `store`, the unseen count from `feed`, the time from `scheduler`.
    TrayView(PrefsStore& store, NotificationFeed& feed, platform::Scheduler& scheduler,
             QWidget* parent = nullptr);
    ~TrayView() override;

    // The colour of the symbols and texts, chosen by the bar's look.
    void setContentColor(const QColor& color);
    QSize sizeHint() const override;

    // The items shown now, left to right.
    QList<QWidget*> items() const { return items_; }
    TrayButton* quickSettingsButton() const { return quickSettings_; }
    TrayButton* stayAwakeButton() const { return stayAwake_; }
    ClockButton* clockButton() const { return clock_; }
    KeyboardLanguageButton* keyboardButton() const { return keyboard_; }
    // The other programs' status icons, first in the row, where the shell shows them.
    StatusIconsView* statusIconsView() const { return statusIcons_; }

    // Reads the volume, the mute state and the battery again.
    void refresh();

signals:
    // The row's width changed: the bar lays itself out again.
    void widthChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();
    void layOut();
    void showSymbols();
    bool wifiThere() const;

    PrefsStore& store_;
    NotificationFeed& feed_;
    platform::Scheduler& scheduler_;
    platform::TimerId refreshTimer_ = platform::TimerId::none;
    std::optional<Battery::State> battery_;
    double volume_ = 0;
    bool muted_ = false;
    QPointer<platform::WiFi> wifi_;
    bool wifiShown_ = false;
    QColor content_ = Qt::white;
    QList<QWidget*> items_;
    // Children, replaced together by rebuild().
    TrayButton* quickSettings_ = nullptr;
    TrayButton* stayAwake_ = nullptr;
    ClockButton* clock_ = nullptr;
    KeyboardLanguageButton* keyboard_ = nullptr;
    StatusIconsView* statusIcons_ = nullptr;
    int lastWidth_ = -1;
    // The platform's zone changes and clock sets, when it has them; whether the zone changed.
    platform::ClockChanges* clockChanges_ = nullptr;
    bool zoneChanged_ = false;
};
