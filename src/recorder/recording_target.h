#pragma once

#include "platform/displays.h"
#include "settings/recording_prefs.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <variant>

// What a recording records: a whole display, an area of one, one window, or the camera alone;
// the size of its pictures in pixels and the name shown for it.
struct RecordingTarget {
    RecordingKind kind = RecordingKind::screen;
    // The display recorded, or the one the window, area or camera preview is on.
    quint32 displayID = 0;
    // The recorded part of the display, in points from its top-left corner, y down; none for a
    // whole display, a window and the camera.
    std::optional<QRectF> area;
    // The recorded window's number; exactly for a window target.
    std::optional<quint32> windowID;
    // Always even and at least 2 (pixelSize).
    int pixelWidth = 2;
    int pixelHeight = 2;
    QString sourceName;

    bool operator==(const RecordingTarget&) const = default;

    // A display or area target for `axRect` (accessibility space: top-left origin of the
    // primary display, y down) on `screen`; `primaryHeight` is the primary display's height,
    // which flips the screen's frame into that space. A rectangle within one point of the
    // whole screen records the screen. `windows` is the window list, front to back, whose
    // foremost foreign ordinary window under the area's middle names an area.
    static RecordingTarget fromAXRect(const QRectF& axRect, const platform::Display& screen,
                                      double primaryHeight, const QList<QVariantMap>& windows,
                                      qint64 ownProcess);
    // The pixels of `points` at `scale`: cut towards zero, lowest bit cleared, at least 2.
    static int pixelSize(double points, double scale);
    // The owner name of the foremost ordinary window (layer 0, not of `ownProcess`) under the
    // middle of `axRect`, or none.
    static std::optional<QString>
    appNameUnder(const QRectF& axRect, const QList<QVariantMap>& windows, qint64 ownProcess);
};

// What a display or area recording keeps out of its picture: the windows hidden from capture,
// the applications the user excluded (and with them this one), and which of their windows stay.
namespace RecordingExclusion {

struct Window {
    quint32 id = 0;
    std::optional<QString> bundleID;
    // 0 for ordinary application windows.
    int layer = 0;
    bool operator==(const Window&) const = default;
};

// Keep out exactly these windows (ascending).
struct KeepOutWindows {
    QList<quint32> ids;
    bool operator==(const KeepOutWindows&) const = default;
};
// Keep out every window of these applications except the windows listed (ascending).
struct KeepOutApps {
    QStringList bundleIDs;
    QList<quint32> except;
    bool operator==(const KeepOutApps&) const = default;
};
using Plan = std::variant<KeepOutWindows, KeepOutApps>;

// `windows` in the window list's order; `ownBundleID` empty when this program has none;
// `documentApps`: excluded applications whose ordinary windows stay in the picture.
Plan plan(const QList<Window>& windows, const QStringList& excludedApps, const QString& ownBundleID,
          const QSet<quint32>& hidden, const QStringList& documentApps);

// The windows a plan keeps out of a picture of `windows`.
QList<quint32> keptOut(const Plan& plan, const QList<Window>& windows, const QSet<quint32>& hidden);

// The applications a recording of the screen keeps out, and those of them whose ordinary
// windows stay in the picture.
struct Apps {
    QStringList excluded;
    QStringList documents;
    bool operator==(const Apps&) const = default;
};
// In the capture role with the shell's windows left out of videos (`showsShell` false), the
// user's list gains the shell, whose ordinary windows stay as documents unless the user named
// the shell; otherwise the user's list as it is.
Apps recorderApps(const QStringList& userExcluded, bool showsShell, bool captureRole,
                  const QString& shellID);

} // namespace RecordingExclusion
