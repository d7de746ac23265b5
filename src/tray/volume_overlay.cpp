#include "tray/volume_overlay.h"

#include "platform/displays.h"
#include "platform/output_volume.h"
#include "platform/platform.h"
#include "settings/prefs_store.h"

#include <algorithm>

VolumeOverlay::VolumeOverlay(platform::Platform& platform) : platform_(platform) {}

VolumeOverlay::~VolumeOverlay()
{
    platform_.scheduler().cancel(hideTimer_);
    platform_.scheduler().cancel(goneTimer_);
    if (&OSD::shared() == this)
        OSD::install(nullptr);
}

void VolumeOverlay::showVolume()
{
    const double level = platform_.outputVolume().level();
    const bool muted = platform_.outputVolume().isMuted();
    if (level != level_ || muted != muted_) {
        level_ = level;
        muted_ = muted;
        emit levelChanged();
    }

    const QList<platform::Display> screens = platform_.displays().screens();
    std::optional<platform::Display> screen = platform_.displays().mainScreen();
    if (!screen && !screens.isEmpty())
        screen = screens.first();
    if (!screen)
        return;
    frame_ = frameOn(screen->frame, PrefsStore::shared().config().taskbar);
    // The screen space is flipped about the primary screen, whose bottom-left corner is its
    // origin.
    const double primaryHeight =
        screens.isEmpty() ? screen->frame.height() : screens.first().frame.height();
    windowGeometry_ = QRectF(frame_.x(), primaryHeight - frame_.y() - frame_.height(),
                             frame_.width(), frame_.height());
    emit presented();
    setPhase(Phase::shown);

    platform::Scheduler& scheduler = platform_.scheduler();
    scheduler.cancel(hideTimer_);
    scheduler.cancel(goneTimer_);
    goneTimer_ = platform::TimerId::none;
    hideTimer_ = scheduler.after(shownFor, [this] {
        hideTimer_ = platform::TimerId::none;
        setPhase(Phase::fading);
        goneTimer_ = platform_.scheduler().after(fadeFor, [this] {
            goneTimer_ = platform::TimerId::none;
            setPhase(Phase::hidden);
        });
    });
}

void VolumeOverlay::setLevel(double level)
{
    if (level == level_)
        return;
    level_ = level;
    emit levelChanged();
}

void VolumeOverlay::setPhase(Phase phase)
{
    if (phase == phase_)
        return;
    phase_ = phase;
    emit phaseChanged();
}

QRectF VolumeOverlay::frameOn(const QRectF& screen, const BarPrefs& bar)
{
    const double inset =
        bar.enabled ? std::max(bar.height, bar.iconSize + 20) + (bar.floating ? 10 : 0) : 0;
    // In the screen space a frame's bottom edge is its smallest y, top() in Qt's terms.
    return QRectF(screen.center().x() - panelSize.width() / 2,
                  screen.top() + inset + marginAboveBar, panelSize.width(), panelSize.height());
}

QString VolumeOverlay::symbol(double level, bool muted)
{
    if (muted)
        return QStringLiteral("speaker.slash.fill");
    if (level < 0.33)
        return QStringLiteral("speaker.wave.1.fill");
    if (level < 0.66)
        return QStringLiteral("speaker.wave.2.fill");
    return QStringLiteral("speaker.wave.3.fill");
}

int VolumeOverlay::percent(double level, bool muted)
{
    // The level is the system's 32-bit scalar: 0.29 shows 29, 0.999 shows 99.
    return muted ? 0 : int(float(level) * 100.0f);
}

double VolumeOverlay::fill(double level, bool muted)
{
    return muted ? 0 : std::clamp(level, 0.0, 1.0);
}
