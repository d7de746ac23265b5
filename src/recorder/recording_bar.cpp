#include "recorder/recording_bar.h"

#include "platform/user_defaults.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_clock.h"
#include "settings/bar_prefs.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

const QString barPlacesKey = QStringLiteral("recordingBarPlaces");

QString hoursText(qint64 count)
{
    return count == 1
               ? QCoreApplication::translate("RecordingSpoken", "1 hour")
               : QCoreApplication::translate("RecordingSpoken", "%n hours", nullptr, int(count));
}

QString minutesText(qint64 count)
{
    return count == 1
               ? QCoreApplication::translate("RecordingSpoken", "1 minute")
               : QCoreApplication::translate("RecordingSpoken", "%n minutes", nullptr, int(count));
}

QString secondsText(qint64 count)
{
    return count == 1
               ? QCoreApplication::translate("RecordingSpoken", "1 second")
               : QCoreApplication::translate("RecordingSpoken", "%n seconds", nullptr, int(count));
}

} // namespace

std::optional<QPointF> RecordingBarPlaces::offset(const QString& display) const
{
    const QVariant stored = defaults_.value(barPlacesKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant entry = stored.toMap().value(display);
    if (entry.typeId() != QMetaType::QString)
        return std::nullopt;
    return pointOfText(entry.toString());
}

void RecordingBarPlaces::save(QPointF offset, const QString& display)
{
    const QVariant stored = defaults_.value(barPlacesKey);
    QVariantMap places = stored.typeId() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
    places.insert(display, pointText(offset));
    defaults_.setValue(barPlacesKey, places);
}

QString RecordingBarPlaces::pointText(QPointF point)
{
    return QStringLiteral("{%1, %2}").arg(point.x()).arg(point.y());
}

QPointF RecordingBarPlaces::pointOfText(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    double values[2] = {0, 0};
    int found = 0;
    for (auto it = number.globalMatch(text); it.hasNext() && found < 2;) {
        const double value = it.next().captured().toDouble();
        values[found++] = std::isfinite(value) ? value : 0;
    }
    return {values[0], values[1]};
}

namespace RecordingBarLayout {

double reserve(const BarPrefs& taskbar)
{
    if (!taskbar.enabled)
        return 0;
    return std::max(taskbar.height, taskbar.iconSize + 20) + (taskbar.floating ? 10 : 0);
}

QRectF frame(const QRectF& full, const QRectF& visible, double reserve,
             const std::optional<QPointF>& offset)
{
    if (!offset) {
        const double bottom = std::max(visible.top(), full.top() + reserve) + gap;
        return {full.center().x() - width / 2, bottom, width, height};
    }
    // Screen space is y up: a QRectF's top() is its lowest edge here.
    return RecordingAreaEditor::clamp(
        QRectF(full.left() + offset->x(), full.top() + offset->y(), width, height), full);
}

QPointF offset(const QRectF& bar, const QRectF& full)
{
    return bar.topLeft() - full.topLeft();
}

} // namespace RecordingBarLayout

RecordingMicState recordingMicState(bool micActive, bool micMuted)
{
    if (micActive && micMuted)
        return RecordingMicState::muted;
    return micActive ? RecordingMicState::on : RecordingMicState::absent;
}

QString recordingMicHelp(RecordingMicState state)
{
    switch (state) {
    case RecordingMicState::on:
        return QCoreApplication::translate("RecordingControlBar", "Microphone on (click to mute)");
    case RecordingMicState::muted:
        return QCoreApplication::translate("RecordingControlBar",
                                           "Microphone muted (click to unmute)");
    case RecordingMicState::absent:
        break;
    }
    return QCoreApplication::translate("RecordingControlBar", "No microphone in this recording");
}

RecordingBarLook RecordingBarLook::of(const Input& input)
{
    using Phase = RecordingBarState::Phase;
    RecordingBarLook look;
    const Phase phase = input.bar.phase;
    look.live = phase == Phase::recording || phase == Phase::paused;
    look.paused = phase == Phase::paused;
    look.busy = !look.live || input.bar.asking || input.bar.restarting;
    if (phase == Phase::stopping) {
        look.pillText = input.bar.deleting
                            ? QCoreApplication::translate("RecordingControlBar", "Deleting…")
                            : QCoreApplication::translate("RecordingControlBar", "Saving…");
        look.spokenValue = look.pillText;
    } else {
        look.pillText = RecordingClock::text(input.elapsed);
        look.spokenValue = RecordingSpoken::state(look.paused, input.elapsed);
    }
    look.stopEnabled = look.live;
    look.pillOpacity = look.live ? 0.9 : 0.4;
    look.mic = recordingMicState(input.micActive, input.micMuted);
    look.micEnabled = look.live && look.mic != RecordingMicState::absent;
    look.pauseEnabled = !look.busy;
    look.restartEnabled = !look.busy;
    look.discardEnabled = !look.busy;
    look.moreEnabled = phase != Phase::stopping;
    look.showsMenu = input.more && phase != Phase::stopping;
    return look;
}

namespace RecordingSpoken {

QString duration(double seconds)
{
    const qint64 whole =
        std::isfinite(seconds) ? qint64(std::clamp(seconds, -1.0, 359'999'999.0)) : 0;
    if (whole <= 0)
        return secondsText(0);
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole / 60) % 60;
    const qint64 rest = whole % 60;
    QStringList parts;
    if (hours > 0)
        parts << hoursText(hours);
    if (minutes > 0)
        parts << minutesText(minutes);
    if (rest > 0)
        parts << secondsText(rest);
    return parts.join(QStringLiteral(", "));
}

QString state(bool paused, double seconds)
{
    return (paused ? QCoreApplication::translate("RecordingSpoken", "Paused, %1")
                   : QCoreApplication::translate("RecordingSpoken", "Recording, %1"))
        .arg(duration(seconds));
}

} // namespace RecordingSpoken
