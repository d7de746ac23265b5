/*
 * Builds the tray's row of buttons from the preferences, keeps them up to date and places them by
 * hand from left to right. Signals and a repeating timer renew the stored battery and volume
 * state, and showSymbols() turns it into the quick settings symbols and lays the row out. Each
 * change of the configuration goes through rebuild(), which makes new buttons only when the set of
 * items or the clock's settings differ. The button pointers are null for items not present, so
 * code that uses them tests them first.
 */
#include "tray/ui/tray_view.h"

#include "core/osd.h"
#include "core/system_words.h"
#include "platform/clock_changes.h"
#include "platform/platform.h"
#include "platform/power_events.h"
#include "platform/wifi.h"
#include "settings/prefs_store.h"
#include "tray/clock_schedule.h"
#include "tray/flyouts.h"
#include "tray/keyboard_languages.h"
#include "tray/notification_feed.h"
#include "tray/status_icon_strip.h"
#include "tray/tray_items.h"
#include "tray/ui/clock_button.h"
#include "tray/ui/keyboard_language_button.h"
#include "tray/ui/status_icons_view.h"
#include "tray/ui/tray_button.h"
#include "tray/volume.h"
#include "tray/volume_overlay.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int trayItemGap = 2;
constexpr int trayEndPadding = 4;

} // namespace

TrayView::TrayView(PrefsStore& store, NotificationFeed& feed, platform::Scheduler& scheduler,
                   QWidget* parent)
    : QWidget(parent), store_(store), feed_(feed), scheduler_(scheduler)
{
    // Read before rebuild() below, so the first symbols drawn already show the real state.
    battery_ = Battery::state();
    volume_ = Volume::level();
    muted_ = Volume::isMuted();
    refreshTimer_ = scheduler_.every(refreshEvery, [this] { refresh(); });
    // Another kind of OSD makes the cast null, and the level then comes from the other sources
    // alone.
    if (auto* overlay = dynamic_cast<VolumeOverlay*>(&OSD::shared()))
        connect(overlay, &VolumeOverlay::levelChanged, this, [this, overlay] {
            volume_ = overlay->level();
            muted_ = Volume::isMuted();
            showSymbols();
        });
    // A change of level or mute by anyone (keys, another program) shows at once.
    connect(&Volume::changes(), &platform::OutputVolume::changed, this, [this] {
        volume_ = Volume::level();
        muted_ = Volume::isMuted();
        showSymbols();
    });
    connect(&Battery::changes(), &platform::PowerSources::changed, this, [this] {
        battery_ = Battery::state();
        showSymbols();
    });
    // The network's symbol shows while a Wi-Fi device is there, and follows it coming and going.
    if (platform::Platform* platform = platform::Platform::currentIfInstalled())
        if (platform::WiFi* wifi = platform->wifi()) {
            wifi_ = wifi;
            connect(wifi, &platform::WiFi::changed, this, [this] {
                // The signal may come for other reasons too; only availability that differs from
                // what was last drawn matters here.
                if (wifiShown_ != wifiThere())
                    showSymbols();
            });
        }
    // After a sleep, a clock set or a change of zone the clock reads the time again at once.
    if (platform::Platform* platform = platform::Platform::currentIfInstalled()) {
        connect(&platform->powerEvents(), &platform::PowerEvents::didWake, this, [this] {
            // clock_ is looked up when the signal comes, since rebuild() may have replaced or
            // removed the clock by then.
            if (clock_)
                clock_->reschedule();
        });
        if (platform::ClockChanges* changes = platform->clockChanges()) {
            clockChanges_ = changes;
            connect(changes, &platform::ClockChanges::clockSet, this, [this] {
                if (clock_)
                    clock_->reschedule();
            });
            connect(changes, &platform::ClockChanges::zoneChanged, this, [this] {
                // Stays set for good, so that rebuild() gives the zone to later clocks as well. It
                // can be true only once clockChanges_ is set, which is why rebuild() reads that
                // without a test.
                zoneChanged_ = true;
                if (clock_)
                    clock_->setTimeZone(TrayClock::zone(clockChanges_->zoneName()));
            });
        }
    }
    connect(&store_, &PrefsStore::configChanged, this, &TrayView::rebuild);
    rebuild();
}

TrayView::~TrayView()
{
    // The timer's callback uses this view, so it must not run after it.
    scheduler_.cancel(refreshTimer_);
}

void TrayView::setContentColor(const QColor& color)
{
    // Kept for buttons made later: rebuild() ends by handing it to them.
    content_ = color;
    for (TrayButton* button : {quickSettings_, stayAwake_})
        if (button)
            button->setContentColor(color);
    if (clock_)
        clock_->setContentColor(color);
    if (statusIcons_)
        statusIcons_->setContentColor(color);
    // The keyboard button takes its colour from its palette. Starting from its present palette
    // leaves the other roles as they are.
    if (keyboard_) {
        QPalette palette = keyboard_->palette();
        palette.setColor(QPalette::ButtonText, color);
        palette.setColor(QPalette::WindowText, color);
        keyboard_->setPalette(palette);
    }
}

void TrayView::refresh()
{
    battery_ = Battery::state();
    volume_ = Volume::level();
    muted_ = Volume::isMuted();
    showSymbols();
}

bool TrayView::wifiThere() const
{
    return wifi_ && wifi_->isAvailable();
}

void TrayView::showSymbols()
{
    // Notes what is drawn now, for the Wi-Fi signal to compare with.
    wifiShown_ = wifiThere();
    if (quickSettings_)
        quickSettings_->setSymbols(TrayItems::quickSettingsSymbols(
            wifiThere(), volume_, muted_, battery_, store_.config().taskbar.showBattery));
    // More or fewer symbols change the button's width, so what stands right of it has to move.
    layOut();
}

void TrayView::rebuild()
{
    const AppPrefs& prefs = store_.config();
    const QList<TrayItems::Item> wanted = TrayItems::items(prefs);
    // Only a change of the items, or of the clock's settings, makes new buttons.
    const bool clockSame = !clock_ || (prefs.tray.showSeconds == clock_->property("seconds") &&
                                       prefs.tray.notificationCount == clock_->property("count"));
    // The lists are compared in order, so this one has to be filled in the order
    // TrayItems::items() uses; otherwise every change of the configuration would make new buttons.
    QList<TrayItems::Item> have;
    if (keyboard_)
        have << TrayItems::Item::keyboardLanguage;
    if (stayAwake_)
        have << TrayItems::Item::stayAwake;
    if (quickSettings_)
        have << TrayItems::Item::quickSettings;
    if (clock_)
        have << TrayItems::Item::clock;
    // Differs when a strip was installed or removed since the last build.
    const bool iconsSame = (statusIcons_ != nullptr) == (StatusIconStrip::installed() != nullptr);
    if (wanted == have && clockSame && iconsSame) {
        // The items are the same, but a setting such as showBattery may still change the symbols.
        showSymbols();
        return;
    }
    // A rebuild may come from one of these buttons' own click: they go on the next turn.
    for (QWidget* item : std::as_const(items_)) {
        // Hidden at once, as the old button would otherwise stay on screen beside its successor
        // until it is deleted.
        item->hide();
        item->deleteLater();
    }
    items_.clear();
    keyboard_ = nullptr;
    stayAwake_ = nullptr;
    quickSettings_ = nullptr;
    clock_ = nullptr;
    statusIcons_ = nullptr;
    if (StatusIconStrip* strip = StatusIconStrip::installed()) {
        statusIcons_ = new StatusIconsView(*strip, this);
        connect(statusIcons_, &StatusIconsView::widthChanged, this, [this] {
            // Visibility is set before layOut(), which passes over hidden items; an empty strip
            // then takes neither width nor gap.
            statusIcons_->setVisible(statusIcons_->sizeHint().width() > 0);
            layOut();
        });
        items_ << statusIcons_;
    }
    for (TrayItems::Item item : wanted) {
        switch (item) {
        case TrayItems::Item::keyboardLanguage:
            if (KeyboardLanguages* keyboards = KeyboardLanguages::installed()) {
                keyboard_ = new KeyboardLanguageButton(*keyboards, this);
                // Queued, so layOut() measures the button after the slots called directly by this
                // signal have changed it. With the button as context, the connection ends when it
                // goes.
                connect(
                    keyboards, &KeyboardLanguages::sourcesChanged, keyboard_, [this] { layOut(); },
                    Qt::QueuedConnection);
                items_ << keyboard_;
            }
            break;
        case TrayItems::Item::stayAwake:
            // The simulated desktop keeps the Mac's words.
            stayAwake_ = new TrayButton(SystemWords::onMac()
                                            ? tr("The Mac stays awake with the lid closed")
                                            : tr("The computer stays awake with the lid closed"),
                                        {QStringLiteral("cup.and.heat.waves.fill")}, this);
            connect(stayAwake_, &QAbstractButton::clicked, this,
                    [] { Flyouts::shared().toggle(FlyoutKind::quickSettings, std::nullopt); });
            items_ << stayAwake_;
            break;
        case TrayItems::Item::quickSettings:
            // Starts without symbols; showSymbols() at the end fills them in.
            quickSettings_ = new TrayButton(tr("Quick settings"), {}, this);
            quickSettings_->setObjectName(QStringLiteral("quickSettingsButton"));
            connect(quickSettings_, &QAbstractButton::clicked, this,
                    [] { Flyouts::shared().toggle(FlyoutKind::quickSettings, std::nullopt); });
            items_ << quickSettings_;
            break;
        case TrayItems::Item::clock:
            clock_ = new ClockButton(prefs.tray.showSeconds, prefs.tray.notificationCount, feed_,
                                     scheduler_, this);
            clock_->setObjectName(QStringLiteral("clockButton"));
            clock_->setProperty("seconds", prefs.tray.showSeconds);
            clock_->setProperty("count", prefs.tray.notificationCount);
            // A zone chosen since the program started, which the system's may not say yet.
            if (zoneChanged_)
                clock_->setTimeZone(TrayClock::zone(clockChanges_->zoneName()));
            // The preference is read at the click, so changing it needs no new clock, and
            // clockSame leaves it out.
            connect(clock_, &QAbstractButton::clicked, this, [this] {
                if (store_.config().tray.calendarOnClockClick)
                    Flyouts::shared().toggle(FlyoutKind::calendar, std::nullopt);
            });
            items_ << clock_;
            break;
        }
    }
    // New buttons start in their own default colour.
    setContentColor(content_);
    // The keyboard button shows itself only with two sources or more.
    for (QWidget* item : std::as_const(items_))
        if (item != keyboard_ && item != statusIcons_)
            item->show();
    if (statusIcons_)
        statusIcons_->setVisible(statusIcons_->sizeHint().width() > 0);
    showSymbols();
}

QSize TrayView::sizeHint() const
{
    int width = 0;
    int shown = 0;
    for (QWidget* item : items_) {
        // isHidden() is true only for items hidden themselves. isVisible() would be false for all
        // of them until the window shows, and the width would come out too small.
        if (item->isHidden())
            continue;
        width += item->sizeHint().width();
        ++shown;
    }
    // Gaps stand only between shown items: widths of 32 and 76 give 108, plus one gap of 2 and the
    // end's 4, so 114. With nothing shown, 4 remains.
    width += std::max(shown - 1, 0) * trayItemGap + trayEndPadding;
    return {width, 40};
}

void TrayView::layOut()
{
    int x = 0;
    for (QWidget* item : std::as_const(items_)) {
        if (item->isHidden())
            continue;
        const QSize size = item->sizeHint();
        // Centred in height: an item 40 high in a view of 48 starts at 4. Passing over the same
        // hidden items as sizeHint() keeps the row within the width asked for.
        item->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
        x += size.width() + trayItemGap;
    }
    const int width = sizeHint().width();
    // lastWidth_ is stored before the signal. A listener that resizes the view leads back here
    // through resizeEvent(), finds the width unchanged and the loop ends.
    if (width != lastWidth_) {
        lastWidth_ = width;
        updateGeometry();
        emit widthChanged();
    }
}

void TrayView::resizeEvent(QResizeEvent*)
{
    layOut();
}

// The view has no QLayout, so a child's updateGeometry() arrives here as a LayoutRequest and
// nothing else would place the items again.
bool TrayView::event(QEvent* event)
{
    // An item's size changed (the clock's text, the badge, the keyboard's label).
    if (event->type() == QEvent::LayoutRequest)
        layOut();
    return QWidget::event(event);
}
