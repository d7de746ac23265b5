/*
 * Turns presses, drags and releases into a selection rectangle, stores the last area together with
 * its display, and finds displays by pointer, number or overlap. A press picks one of three drag
 * states, each keeping the press point. `mouseDragged()` works the selection out afresh from that
 * state, not from the move before, so clamping on the way leaves no drift. `mouseUp()` applies one
 * last move, reports the outcome and clears the state.
 */
#include "recorder/recording_area_editor.h"

#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/user_defaults.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <cmath>

namespace {

const QString lastAreaKey = QStringLiteral("recordingLastArea");

QPointF clampedPoint(QPointF point, const QRectF& bounds)
{
    // `std::clamp` needs a low limit no greater than the high one; the inner `std::max` ensures
    // that even for bounds of negative size.
    return {std::clamp(point.x(), bounds.left(), std::max(bounds.left(), bounds.right())),
            std::clamp(point.y(), bounds.top(), std::max(bounds.top(), bounds.bottom()))};
}

// Whether a rectangle holds a point: its min edges belong to it, its max edges do not.
bool holds(const QRectF& rect, QPointF point)
{
    // Half-open, so a point on the edge shared by two displays belongs to one of them: with frames
    // from 0 to 1920 and 1920 to 3840, x = 1920 is in the second.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

// Cuts to a whole, even number of pixels, at least 2: 33.5 points at scale 2 are 67 pixels and
// give 66.
int evenPixels(double points, double scale)
{
    const double scaled = std::trunc(points * scale);
    // The cap comes before the cast because converting a double too large for the integer type is
    // undefined; it also keeps the result within `int`.
    const long long pixels = scaled > 1e9 ? 1'000'000'000LL : static_cast<long long>(scaled);
    if (pixels < 3)
        return 2;
    return int(pixels & ~1LL);
}

} // namespace

QPointF RecordingAreaEditor::handlePoint(const QRectF& rect, RecordingAreaHandle handle)
{
    const double midX = rect.center().x();
    const double midY = rect.center().y();
    switch (handle) {
    case RecordingAreaHandle::minXminY:
        return {rect.left(), rect.top()};
    case RecordingAreaHandle::midXminY:
        return {midX, rect.top()};
    case RecordingAreaHandle::maxXminY:
        return {rect.right(), rect.top()};
    case RecordingAreaHandle::maxXmidY:
        return {rect.right(), midY};
    case RecordingAreaHandle::maxXmaxY:
        return {rect.right(), rect.bottom()};
    case RecordingAreaHandle::midXmaxY:
        return {midX, rect.bottom()};
    case RecordingAreaHandle::minXmaxY:
        return {rect.left(), rect.bottom()};
    case RecordingAreaHandle::minXmidY:
        return {rect.left(), midY};
    }
    // Serves a handle value that no case names, so the function still returns a point.
    return rect.topLeft();
}

std::vector<std::pair<RecordingAreaHandle, QRectF>> RecordingAreaEditor::handleRects() const
{
    std::vector<std::pair<RecordingAreaHandle, QRectF>> rects;
    if (!selection)
        return rects;
    for (const RecordingAreaHandle handle : allHandles) {
        const QPointF point = handlePoint(*selection, handle);
        // Centred on the handle, so half of each square lies beyond the selection's edge. `hit()`
        // doesn't use these rectangles; it measures with `handleReach`.
        rects.emplace_back(handle, QRectF(point - QPointF(handleSize / 2, handleSize / 2),
                                          QSizeF(handleSize, handleSize)));
    }
    return rects;
}

RecordingAreaEditor::Hit RecordingAreaEditor::hit(QPointF point) const
{
    if (!selection)
        return {};
    // Handles are tried before the inside, or a press just within an edge would move the area
    // instead of resizing it. When a small selection brings several handles within reach, the
    // first in `allHandles` wins.
    for (const RecordingAreaHandle handle : allHandles) {
        const QPointF at = handlePoint(*selection, handle);
        if (std::abs(point.x() - at.x()) <= handleReach &&
            std::abs(point.y() - at.y()) <= handleReach)
            return {handle, false};
    }
    return {std::nullopt, holds(*selection, point)};
}

void RecordingAreaEditor::mouseDown(QPointF at)
{
    const QPointF point = clampedPoint(at, bounds);
    const Hit found = hit(point);
    // A press outside the selection starts a drawing but leaves the old selection in place until
    // the drag really begins, so a mere click doesn't lose it.
    if (selection && found.handle)
        drag = Resizing{*found.handle, point, *selection};
    else if (selection && found.inside)
        drag = Moving{point, *selection};
    else
        drag = Drawing{point, false};
}

void RecordingAreaEditor::mouseDragged(QPointF to)
{
    if (!drag)
        return;
    const QPointF point = clampedPoint(to, bounds);
    if (auto* drawing = std::get_if<Drawing>(&*drag)) {
        const double dx = point.x() - drawing->press.x();
        const double dy = point.y() - drawing->press.y();
        // Only a pointer still close on both axes counts as a click. Once `begun` is set it stays
        // set, so dragging back to the press point goes on shrinking the rectangle.
        if (!drawing->begun && std::abs(dx) < drawingBegins && std::abs(dy) < drawingBegins)
            return;
        drawing->begun = true;
        // Taking the smaller coordinate and the absolute distance lets the drag go any way: from
        // (50, 40) to (20, 60) gives x 20, y 40, width 30, height 20.
        selection = QRectF(std::min(point.x(), drawing->press.x()),
                           std::min(point.y(), drawing->press.y()), std::abs(dx), std::abs(dy));
    } else if (const auto* moving = std::get_if<Moving>(&*drag)) {
        // The whole way since the press is applied to the rectangle as it was then. After a push
        // against an edge, the area comes away only when the pointer is back at the spot it
        // grabbed.
        const QPointF by = point - moving->press;
        selection = clamp(moving->pressed.translated(by), bounds);
    } else if (const auto* resizing = std::get_if<Resizing>(&*drag)) {
        const QRectF& area = resizing->pressed;
        const double dx = point.x() - resizing->press.x();
        const double dy = point.y() - resizing->press.y();
        double minX = area.left();
        double maxX = area.right();
        double minY = area.top();
        double maxY = area.bottom();
        const RecordingAreaHandle handle = resizing->handle;
        // A corner sets one X and one Y flag, a side handle a single flag; edges without a flag
        // keep their place from the press.
        const bool movesMinX = handle == RecordingAreaHandle::minXminY ||
                               handle == RecordingAreaHandle::minXmaxY ||
                               handle == RecordingAreaHandle::minXmidY;
        const bool movesMaxX = handle == RecordingAreaHandle::maxXminY ||
                               handle == RecordingAreaHandle::maxXmaxY ||
                               handle == RecordingAreaHandle::maxXmidY;
        const bool movesMinY = handle == RecordingAreaHandle::minXminY ||
                               handle == RecordingAreaHandle::midXminY ||
                               handle == RecordingAreaHandle::maxXminY;
        const bool movesMaxY = handle == RecordingAreaHandle::minXmaxY ||
                               handle == RecordingAreaHandle::midXmaxY ||
                               handle == RecordingAreaHandle::maxXmaxY;
        // The bounds are applied first and `smallestSide` last, so the least size wins and an edge
        // dragged past its opposite stops short instead of flipping the area. With left 100, `dx`
        // -150 and bounds from 0, -50 becomes 0. Drawing sets no least size, so a narrower area is
        // widened by its first resize on that axis.
        if (movesMinX)
            minX = std::min(std::max(bounds.left(), area.left() + dx), area.right() - smallestSide);
        if (movesMaxX)
            maxX =
                std::max(std::min(bounds.right(), area.right() + dx), area.left() + smallestSide);
        if (movesMinY)
            minY = std::min(std::max(bounds.top(), area.top() + dy), area.bottom() - smallestSide);
        if (movesMaxY)
            maxY =
                std::max(std::min(bounds.bottom(), area.bottom() + dy), area.top() + smallestSide);
        selection = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    }
}

RecordingAreaEditor::Release RecordingAreaEditor::mouseUp(QPointF at)
{
    // The release point counts as a move, so an area is drawn even if no drag event came between
    // press and release.
    mouseDragged(at);
    Release release = Release::noChange;
    if (drag) {
        if (const auto* drawing = std::get_if<Drawing>(&*drag)) {
            if (drawing->begun)
                release = Release::areaChanged;
            else
                release = selection ? Release::noChange : Release::clickWithoutArea;
        } else {
            // Moving and resizing report a change even if the pointer never left the press point.
            release = Release::areaChanged;
        }
    }
    drag.reset();
    return release;
}

QRectF RecordingAreaEditor::clamp(const QRectF& rect, const QRectF& bounds)
{
    const QRectF area = rect.normalized();
    // The size is cut first, so the position limits below can't cross. An area that fits is
    // shifted, not cropped: in bounds from 0 to 1000, x 900 with width 300 becomes x 700, while
    // width 1200 becomes 1000 at x 0.
    const double width = std::min(area.width(), bounds.width());
    const double height = std::min(area.height(), bounds.height());
    const double x = std::min(std::max(area.left(), bounds.left()), bounds.right() - width);
    const double y = std::min(std::max(area.top(), bounds.top()), bounds.bottom() - height);
    return {x, y, width, height};
}

std::pair<int, int> RecordingAreaEditor::pixelSize(QSizeF size, double scale)
{
    return {evenPixels(size.width(), scale), evenPixels(size.height(), scale)};
}

// ---- the last area

QString RecordingLastArea::rectText(const QRectF& rect)
{
    // Seventeen significant digits bring a double back exactly. Without `L` in the place markers
    // the numbers ignore the user's locale, so the decimal sign is a point, as `rectOfText()`
    // expects.
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x(), 0, 'g', 17)
        .arg(rect.y(), 0, 'g', 17)
        .arg(rect.width(), 0, 'g', 17)
        .arg(rect.height(), 0, 'g', 17);
}

std::optional<QRectF> RecordingLastArea::rectOfText(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    std::vector<double> values;
    // Only the numbers count: braces and commas aren't checked, and anything after the fourth
    // number is ignored.
    for (auto match = number.globalMatch(text); match.hasNext() && values.size() < 4;)
        values.push_back(match.next().captured().toDouble());
    if (values.size() < 4)
        return std::nullopt;
    return QRectF(values[0], values[1], values[2], values[3]);
}

void RecordingLastArea::save(const QRectF& rect, const QString& display)
{
    // There is one entry for all displays, so saving an area on one display replaces that of
    // another.
    defaults_.setValue(lastAreaKey, QVariantMap{{QStringLiteral("display"), display},
                                                {QStringLiteral("rect"), rectText(rect)}});
}

std::optional<QRectF> RecordingLastArea::area(const QString& display) const
{
    const QVariant stored = defaults_.value(lastAreaKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap entry = stored.toMap();
    const QVariant storedDisplay = entry.value(QStringLiteral("display"));
    const QVariant storedRect = entry.value(QStringLiteral("rect"));
    // Coordinates stored for another display are refused, as is an entry whose values have other
    // types.
    if (storedDisplay.typeId() != QMetaType::QString || storedDisplay.toString() != display ||
        storedRect.typeId() != QMetaType::QString)
        return std::nullopt;
    const std::optional<QRectF> rect = rectOfText(storedRect.toString());
    // A drag back to its press point can leave a selection of zero size; if that was stored, it is
    // refused here.
    if (!rect || !(rect->width() > 0) || !(rect->height() > 0))
        return std::nullopt;
    return rect;
}

// ---- displays

namespace RecordingDisplays {

std::optional<platform::Display> underPointer(const QList<platform::Display>& screens,
                                              std::optional<platform::Display> main,
                                              QPointF pointer)
{
    for (const platform::Display& display : screens)
        if (holds(display.frame, pointer))
            return display;
    // Reached when the pointer is in no frame, such as in the gap beside displays of different
    // heights.
    if (main)
        return main;
    if (!screens.isEmpty())
        return screens.first();
    return std::nullopt;
}

std::optional<platform::Display> underPointer()
{
    const platform::Platform& system = platform::Platform::current();
    return underPointer(system.displays().screens(), system.displays().mainScreen(),
                        system.pointer().location());
}

QString key(quint32 displayID)
{
    // Displays here carry no identifier of their own beyond their number.
    return QStringLiteral("display-%1").arg(displayID);
}

std::optional<platform::Display> screen(quint32 displayID)
{
    const platform::Displays& displays = platform::Platform::current().displays();
    const quint32 main = displays.mainDisplayID();
    for (const platform::Display& display : displays.screens())
        if (display.number.value_or(main) == displayID)
            return display;
    return std::nullopt;
}

std::optional<platform::Display> screenOf(const QRectF& rect)
{
    std::optional<platform::Display> best;
    // Starting below zero lets an overlap of 0 win, so a rectangle off every display still gets
    // the first one, and only an empty list gives nothing. On a tie the earlier display stays.
    double most = -1;
    for (const platform::Display& display : platform::Platform::current().displays().screens()) {
        const QRectF common = display.frame.intersected(rect);
        const double area = common.isEmpty() ? 0 : common.width() * common.height();
        if (area > most) {
            most = area;
            best = display;
        }
    }
    return best;
}

double primaryHeight()
{
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    return screens.isEmpty() ? 0 : screens.first().frame.height();
}

QRectF flipped(const QRectF& rect)
{
    const double height = primaryHeight();
    // Turns the y axis over within the first screen's height, whichever screen the rectangle is
    // on: with height 1080, y 100 and height 200 give y 780. Applied again it gives 100 back.
    return {rect.x(), height - (rect.y() + rect.height()), rect.width(), rect.height()};
}

} // namespace RecordingDisplays
