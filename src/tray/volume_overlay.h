#pragma once

#include "core/osd.h"
#include "platform/clock.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

struct BarPrefs;
namespace platform {
class Platform;
}

// The volume overlay: after a change of the volume or mute state from the keyboard or a mouse
// button, a small panel near the bottom centre of the main screen, 40 points above the taskbar,
// shows a speaker symbol, a level bar and the level in percent. It stays 1.6 s after the last
// change, then fades out in 0.25 s. This object publishes the level and mute state shown, the
// panel's frame and whether it shows; a view (VolumeOverlayWindow) draws it. Main thread.
class VolumeOverlay final : public QObject, public OSD {
    Q_OBJECT
public:
    enum class Phase { hidden, shown, fading };

    static constexpr QSizeF panelSize{220, 52};
    static constexpr double marginAboveBar = 40;
    static constexpr platform::Duration shownFor = std::chrono::milliseconds(1600);
    static constexpr platform::Duration fadeFor = std::chrono::milliseconds(250);

    // Reads the sound, the screens and the time of `platform`; the taskbar's measures from the
    // shared settings store.
    explicit VolumeOverlay(platform::Platform& platform);
    ~VolumeOverlay() override;

    // Reads the level and mute state, places the panel on the main screen (the first screen
    // when there is no main one; nothing shows without screens) and shows it until 1.6 s
    // after the last call. A call during the fade shows it fully again.
    void showVolume() override;

    double level() const { return level_; }
    bool muted() const { return muted_; }
    // Publishes a level without showing the overlay (the quick settings keep it in step).
    void setLevel(double level) override;

    Phase phase() const { return phase_; }
    // The panel's frame in the screen space (y up); empty before the first showing.
    QRectF frame() const { return frame_; }
    // The same frame in the window system's coordinates (y down from the primary screen's top).
    QRectF windowGeometry() const { return windowGeometry_; }

    // The panel's frame on a screen: centred, its bottom edge 40 points above the taskbar
    // (the larger of its height and icon size + 20, plus 10 when it floats; none when it is
    // off).
    static QRectF frameOn(const QRectF& screen, const BarPrefs& bar);
    // The symbol's name: muted "speaker.slash.fill"; else by level, below 0.33 one wave,
    // below 0.66 two, else three.
    static QString symbol(double level, bool muted);
    // The number shown: the level in percent, truncated; 0 while muted.
    static int percent(double level, bool muted);
    // The part of the bar filled: the level; 0 while muted.
    static double fill(double level, bool muted);

signals:
    // The level or the mute state shown changed.
    void levelChanged();
    // The panel was placed or shown again: draw it at windowGeometry() at full opacity.
    void presented();
    // The phase changed (the fade starts, the panel is gone).
    void phaseChanged();

private:
    void setPhase(Phase phase);

    platform::Platform& platform_;
    double level_ = 0;
    bool muted_ = false;
    Phase phase_ = Phase::hidden;
    QRectF frame_;
    QRectF windowGeometry_;
    platform::TimerId hideTimer_ = platform::TimerId::none;
    platform::TimerId goneTimer_ = platform::TimerId::none;
};
