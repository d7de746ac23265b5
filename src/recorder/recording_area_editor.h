#pragma once

#include "platform/displays.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace platform {
class UserDefaults;
}

// The eight handles of a recording area, in hit-testing order.
enum class RecordingAreaHandle : std::uint8_t {
    minXminY,
    midXminY,
    maxXminY,
    maxXmidY,
    maxXmaxY,
    midXmaxY,
    minXmaxY,
    minXmidY,
};

// The model of drawing, moving and resizing a recording area on the pre-recording overlay: the
// overlay passes mouse positions in its own coordinates and draws what the model says. Also the
// rectangle and pixel-size helpers the whole recorder uses. Plain values, main thread.
struct RecordingAreaEditor {
    struct Drawing {
        QPointF press;
        bool begun = false;
        bool operator==(const Drawing&) const = default;
    };
    struct Moving {
        QPointF press;
        QRectF pressed;
        bool operator==(const Moving&) const = default;
    };
    struct Resizing {
        RecordingAreaHandle handle = RecordingAreaHandle::minXminY;
        QPointF press;
        QRectF pressed;
        bool operator==(const Resizing&) const = default;
    };
    using Drag = std::variant<Drawing, Moving, Resizing>;
    // What a release of the mouse did.
    enum class Release : std::uint8_t { areaChanged, clickWithoutArea, noChange };
    struct Hit {
        std::optional<RecordingAreaHandle> handle;
        bool inside = false;
        bool operator==(const Hit&) const = default;
    };

    static constexpr double handleSize = 8;
    static constexpr double handleReach = 7;
    static constexpr double drawingBegins = 8;
    static constexpr double smallestSide = 16;
    static constexpr std::array allHandles{
        RecordingAreaHandle::minXminY, RecordingAreaHandle::midXminY, RecordingAreaHandle::maxXminY,
        RecordingAreaHandle::maxXmidY, RecordingAreaHandle::maxXmaxY, RecordingAreaHandle::midXmaxY,
        RecordingAreaHandle::minXmaxY, RecordingAreaHandle::minXmidY,
    };

    QRectF bounds;
    std::optional<QRectF> selection;
    std::optional<Drag> drag;

    bool operator==(const RecordingAreaEditor&) const = default;

    // The handles with their squares; empty without a selection.
    std::vector<std::pair<RecordingAreaHandle, QRectF>> handleRects() const;
    Hit hit(QPointF point) const;
    void mouseDown(QPointF at);
    void mouseDragged(QPointF to);
    Release mouseUp(QPointF at);

    // `rect` kept inside `bounds`: standardised, no larger than it, pushed in without resizing.
    static QRectF clamp(const QRectF& rect, const QRectF& bounds);
    // A size in points as even pixel dimensions, at least 2 each.
    static std::pair<int, int> pixelSize(QSizeF size, double scale);
    static QPointF handlePoint(const QRectF& rect, RecordingAreaHandle handle);
};

// The last recorded area, for one display, under the defaults key "recordingLastArea".
class RecordingLastArea {
public:
    explicit RecordingLastArea(platform::UserDefaults& defaults) : defaults_(defaults) {}

    void save(const QRectF& rect, const QString& display);
    std::optional<QRectF> area(const QString& display) const;

    // The rectangle as text, "{{x, y}, {width, height}}", and back.
    static QString rectText(const QRectF& rect);
    static std::optional<QRectF> rectOfText(const QString& text);

private:
    platform::UserDefaults& defaults_;
};

// Display look-ups of the recorder.
namespace RecordingDisplays {

// The display under the pointer, else the main one, else the first; none without displays.
std::optional<platform::Display> underPointer(const QList<platform::Display>& screens,
                                              std::optional<platform::Display> main,
                                              QPointF pointer);
std::optional<platform::Display> underPointer();
// A key for the display that does not depend on the displays' arrangement.
QString key(quint32 displayID);
// The display of that number (one without a number counts as the main display).
std::optional<platform::Display> screen(quint32 displayID);
// The display holding most of a rectangle in screen space; the first when none does.
std::optional<platform::Display> screenOf(const QRectF& rect);
// The primary display's height, about which screen space (y up) and the window system's (y
// down) flip; 0 without displays.
double primaryHeight();
// Screen space (y up) to the window system's (y down), and back: the same flip about the
// primary display's height.
QRectF flipped(const QRectF& rect);

} // namespace RecordingDisplays
