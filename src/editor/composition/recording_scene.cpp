/*
 * Turns a list of timed scenes into a layout for a moment in time and paints one output picture
 * from the recording and the camera. shown() prepares the recording: orientation, masks, colour,
 * pointer and zoom, in an order that decides what is graded and what moves with the zoom.
 * composed() then asks the plan for the two layouts around the moment, turns them into
 * arrangements of rectangles, opacities and camera look, and blends these before drawing on the
 * canvas. A null rectangle stands for a picture that a layout does not have, and the blending
 * depends on that.
 */
#include "editor/composition/recording_scene.h"

#include "editor/composition/recording_kernels.h"

#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

double sceneMix(double a, double b, double t) { return a + (b - a) * t; }

// A null side means the picture is absent there, so the other side's rectangle is used as it is.
// The picture then stays in place while its opacity changes, instead of growing out of the point
// (0, 0).
QRectF sceneMixRect(const QRectF& a, const QRectF& b, double t)
{
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    return QRectF(sceneMix(a.x(), b.x(), t), sceneMix(a.y(), b.y(), t),
                  sceneMix(a.width(), b.width(), t), sceneMix(a.height(), b.height(), t));
}

double sceneRound(double value) { return std::round(value); } // halves away from zero

QImage sceneClear(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be filled before anything is blended
    // onto it.
    picture.fill(Qt::transparent);
    return picture;
}

// `picture` cut or padded with transparency to (0, 0, size).
QImage sceneCropped(const QImage& picture, QSize size)
{
    if (picture.size() == size)
        return picture;
    return picture.copy(QRect(QPoint(0, 0), size)); // outside counts as transparent
}

// The result always holds a value, which the plan's constructor counts on when it dereferences it:
// an unknown or missing name means screenAndCamera.
std::optional<RecordingSceneLayout> sceneLayout(const QString& name)
{
    if (name == QLatin1String("screenOnly"))
        return RecordingSceneLayout::screenOnly;
    if (name == QLatin1String("cameraOnly"))
        return RecordingSceneLayout::cameraOnly;
    if (name == QLatin1String("sideBySide"))
        return RecordingSceneLayout::sideBySide;
    return RecordingSceneLayout::screenAndCamera;
}

} // namespace

// Entries without numeric, finite times, or whose start is not before their end, are left out.
// m_starts runs parallel to the sorted m_scenes, so that moment() can search it and use the
// position found as a scene index.
RecordingScenePlan::RecordingScenePlan(const QJsonArray& scenes)
{
    for (const QJsonValue& value : scenes) {
        const QJsonObject object = value.toObject();
        const QJsonValue start = object.value(QLatin1String("start"));
        const QJsonValue end = object.value(QLatin1String("end"));
        if (!start.isDouble() || !end.isDouble())
            continue;
        Scene scene;
        scene.start = start.toDouble();
        scene.end = end.toDouble();
        if (!std::isfinite(scene.start) || !std::isfinite(scene.end) || !(scene.start < scene.end))
            continue;
        scene.layout = *sceneLayout(object.value(QLatin1String("layout")).toString());
        // Anything but "cut" is smooth, a missing transition too.
        scene.smooth = object.value(QLatin1String("transition")).toString() != QLatin1String("cut");
        m_scenes.push_back(scene);
    }
    // Scenes with the same start keep their order in the array, and moment() picks the last of
    // them.
    std::stable_sort(m_scenes.begin(), m_scenes.end(),
                     [](const Scene& a, const Scene& b) { return a.start < b.start; });
    for (const Scene& scene : m_scenes)
        m_starts.push_back(scene.start);
}

RecordingScenePlan::Moment RecordingScenePlan::moment(double time, double speed) const
{
    // Counts the scenes that start at or before `time`, so n - 1 is the one that started last.
    // Only that scene is looked at. A scene covers its start but not its end.
    const auto n = std::size_t(std::upper_bound(m_starts.begin(), m_starts.end(), time) -
                               m_starts.begin());
    if (n == 0 || time >= m_scenes[n - 1].end)
        return {};
    const std::size_t index = n - 1;
    const Scene& scene = m_scenes[index];
    // The ramp is at most half the scene, so the one at its start and the one at its end cannot
    // overlap: a scene of 0.4 s at speed 1 gets 0.2 s for each. It grows with the speed, to 0.6 s
    // at speed 2 if the scene is long enough.
    const double ramp = std::min((scene.end - scene.start) * 0.5,
                                 std::isfinite(speed) && speed > 0 ? 0.3 * speed : 0.3);
    if (!scene.smooth || !(ramp > 0))
        return {scene.layout, scene.layout, 1};
    // A quintic ease with no velocity or acceleration at either end: x = 0.25 gives about 0.10, x
    // = 0.5 gives 0.5. The clamp keeps it at 0 or 1 outside the ramp.
    auto eased = [&](double begin) {
        const double x = std::clamp((time - begin) / ramp, 0.0, 1.0);
        return ((6 * x - 15) * x + 10) * x * x * x;
    };
    if (time < scene.start + ramp) {
        Moment moment;
        // Only a scene that ends within a millisecond of this start, or overlaps it, is blended
        // from directly. Otherwise `from` is not set here, and the callers put their fallback
        // layout wherever a side is empty.
        if (index > 0 && scene.start - m_scenes[index - 1].end < 0.001)
            moment.from = m_scenes[index - 1].layout;
        moment.to = scene.layout;
        moment.progress = eased(scene.start);
        return moment;
    }
    // When the next scene follows at once, the change belongs to that scene's start, and this one
    // holds its layout to the end. With smooth scenes at 0–2 and 2–5 and speed 1, the blend runs
    // from 2 to 2.3 and nothing moves before 2.
    const bool touching =
        index + 1 < m_scenes.size() && m_scenes[index + 1].start - scene.end < 0.001;
    if (touching || time <= scene.end - ramp)
        return {scene.layout, scene.layout, 1};
    // Nothing follows directly, so the scene eases out to the caller's fallback layout, shown by
    // the empty `to`.
    return {scene.layout, std::nullopt, eased(scene.end - ramp)};
}

RecordingCameraSlot::Look RecordingCameraSlot::Look::blend(const Look& from, const Look& to, double t)
{
    // A progress that is not finite counts as finished, so the target look is used.
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0;
    Look look;
    look.radius = sceneMix(from.radius, to.radius, t);
    look.borderWidth = sceneMix(from.borderWidth, to.borderWidth, t);
    // A ring that comes or goes keeps its own colour, and a shadow its own size, instead of
    // passing through the other side's unused ones.
    const QColor& colourFrom = from.borderWidth > 0 ? from.borderColour : to.borderColour;
    // With no ring on one side, both ends get the other side's colour: going from width 0 to a red
    // ring of width 4, the colour is red throughout and only the width grows.
    const QColor& colourTo = to.borderWidth > 0 ? to.borderColour : from.borderColour;
    look.borderColour = QColor::fromRgbF(float(sceneMix(colourFrom.redF(), colourTo.redF(), t)),
                                         float(sceneMix(colourFrom.greenF(), colourTo.greenF(), t)),
                                         float(sceneMix(colourFrom.blueF(), colourTo.blueF(), t)),
                                         float(sceneMix(colourFrom.alphaF(), colourTo.alphaF(), t)));
    const Look& shadowFrom = from.shadowOpacity > 0 ? from : to;
    const Look& shadowTo = to.shadowOpacity > 0 ? to : from;
    look.shadowRadius = sceneMix(shadowFrom.shadowRadius, shadowTo.shadowRadius, t);
    look.shadowOffset = sceneMix(shadowFrom.shadowOffset, shadowTo.shadowOffset, t);
    // Unlike the radius and offset, the opacity is mixed from the two sides' own values, which is
    // what fades a shadow in or out.
    look.shadowOpacity = sceneMix(from.shadowOpacity, to.shadowOpacity, t);
    return look;
}

RecordingSceneArrangement RecordingSceneArrangement::blend(const RecordingSceneArrangement& a,
                                                           const RecordingSceneArrangement& b,
                                                           double t)
{
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0;
    RecordingSceneArrangement result;
    result.screen = sceneMixRect(a.screen, b.screen, t);
    result.camera = sceneMixRect(a.camera, b.camera, t);
    result.screenOpacity = sceneMix(a.screenOpacity, b.screenOpacity, t);
    result.cameraOpacity = sceneMix(a.cameraOpacity, b.cameraOpacity, t);
    // A side without a camera has no look worth mixing, so the other side's is used whole.
    result.look = a.camera.isNull()   ? b.look
                  : b.camera.isNull() ? a.look
                                      : RecordingCameraSlot::Look::blend(a.look, b.look, t);
    return result;
}

QRectF RecordingSceneFrame::inner(QSizeF frame, double padding)
{
    const double inset = std::isfinite(padding) && padding > 0
                             ? std::min(padding, 0.4) * std::min(frame.width(), frame.height())
                             : 0;
    return QRectF(inset, inset, std::max(0.0, frame.width() - 2 * inset),
                  std::max(0.0, frame.height() - 2 * inset));
}

// The screen keeps its aspect and the camera takes what is left along the longer direction, with
// both centred as a pair. In a landscape frame the camera is between 3:4 and 4:3. For 1920 × 1080
// without padding and a 16:9 screen, the gap is 21.6, the height about 751, the screen about 1335
// wide and the camera about 563.
RecordingSceneFrame::Halves RecordingSceneFrame::sideBySide(QSizeF frame, double padding, QSizeF framed,
                                                            const QRectF& bubble)
{
    const double W = frame.width(), H = frame.height();
    const QRectF I = inner(frame, padding);
    double aspect = framed.width() / std::max(framed.height(), 1.0);
    // An empty or invalid size would otherwise end up in the divisions below.
    if (!(aspect > 0) || !std::isfinite(aspect))
        aspect = 16.0 / 9.0;
    const bool portrait = H > W;
    const double L = portrait ? I.height() : I.width();
    // The gap equals the inset, but is at least 2 % of the shorter side, so the halves stay apart
    // without padding. The next line leaves at least 2 units of length for the pictures
    // themselves.
    double gap = std::max(I.left(), 0.02 * std::min(W, H));
    gap = L < 2 ? 0 : std::min(gap, L - 2);
    QRectF screen, cameraRect;
    if (portrait) {
        const double wid =
            std::max(0.0, std::min((I.height() - gap) / (1 / aspect + 0.75), I.width()));
        const double sh = wid / aspect;
        const double ch = std::max(0.0, std::min(wid / 0.75, I.height() - gap - sh));
        const double x0 = I.left() + (I.width() - wid) / 2;
        const double y0 = I.top() + (I.height() - sh - gap - ch) / 2;
        if (bubble.center().y() < H / 2) {
            cameraRect = QRectF(x0, y0, wid, ch);
            screen = QRectF(x0, y0 + ch + gap, wid, sh);
        } else {
            screen = QRectF(x0, y0, wid, sh);
            cameraRect = QRectF(x0, y0 + sh + gap, wid, ch);
        }
    } else {
        // Reserving 0.75 of the height for the camera gives it its narrowest shape. Only when the
        // inner height is the limit does width remain for a wider camera, up to 4:3. The portrait
        // branch does the same with the axes exchanged.
        const double hgt =
            std::max(0.0, std::min((I.width() - gap) / (aspect + 0.75), I.height()));
        const double sw = aspect * hgt;
        const double cw = std::max(0.0, std::min(hgt * 4 / 3, I.width() - gap - sw));
        const double x0 = I.left() + (I.width() - sw - gap - cw) / 2;
        const double y0 = I.top() + (I.height() - hgt) / 2;
        // A bubble exactly in the middle puts the camera on the right, or at the bottom in a
        // portrait frame.
        if (bubble.center().x() < W / 2) {
            cameraRect = QRectF(x0, y0, cw, hgt);
            screen = QRectF(x0 + cw + gap, y0, sw, hgt);
        } else {
            screen = QRectF(x0, y0, sw, hgt);
            cameraRect = QRectF(x0 + sw + gap, y0, cw, hgt);
        }
    }
    return {screen, cameraRect};
}

// Rounds the edges rather than the size, so edges that coincide still do afterwards. Left 10.4 and
// width 5.2 become 10 to 16, a width of 6, where rounding the width alone would give 5.
QRectF RecordingSceneFrame::rounded(const QRectF& rect)
{
    const double x = sceneRound(rect.left()), y = sceneRound(rect.top());
    return QRectF(x, y, sceneRound(rect.right()) - x, sceneRound(rect.bottom()) - y);
}

QImage RecordingScene::shown(const QImage& input, double time, bool pointer, double speed) const
{
    // The delivered picture is drawn as it comes unless something paints on it.
    QImage picture = masks || painter || look || orientation ? RecordingKernels::premultiplied(input)
                                                             : input;
    // Turned before anything is painted, so masks and pointer are placed on the upright picture.
    // The result is converted again because transformed() may return another format.
    if (orientation && !orientation->isIdentity())
        picture = RecordingKernels::premultiplied(
            picture.transformed(*orientation, Qt::SmoothTransformation));
    if (masks)
        masks->draw(picture, time);

    const bool drawPointer = pointer && painter;
    // Half a frame of exposure for the pointer, measured in recording time and therefore scaled by
    // the speed.
    const double shutter = frameDuration * 0.5 * speed;
    QImage pointerLayer;
    if (look && !look->pointerToo()) {
        look->colour(picture);
        if (drawPointer) {
            // The pointer must stay out of the look here, but look->finish() only runs after the
            // zoom. With a vignette or grain it therefore waits on a transparent layer of its own,
            // which is laid over the finished picture at the end.
            if (look->vignette() > 0 || look->grain() > 0) {
                pointerLayer = sceneClear(sourceSize.toSize());
                painter->draw(pointerLayer, time, shutter);
            } else {
                painter->draw(picture, time, shutter);
            }
        }
    } else if (look) {
        // Drawn before colour(), so that the pointer is graded with the recording.
        if (drawPointer)
            painter->draw(picture, time, shutter);
        look->colour(picture);
    } else if (drawPointer) {
        painter->draw(picture, time, shutter);
    }

    if (zoom) {
        picture = zoomed(picture, *zoom, time, speed);
        // The layer goes through the same zoom at the same time as the picture, or the pointer
        // would drift from what it points at.
        if (!pointerLayer.isNull())
            pointerLayer = zoomed(pointerLayer, *zoom, time, speed);
    }
    if (look)
        look->finish(picture, time);
    picture = sceneCropped(picture, sourceSize.toSize());
    if (!pointerLayer.isNull()) {
        QPainter over(&picture);
        over.drawImage(0, 0, pointerLayer);
    }
    return picture;
}

// Maps `view` onto `frame`: a point p lands at (p - view's corner) * s + frame's corner. The view
// (480, 270, 960 × 540) on a frame of 1920 × 1080 at the origin gives s = 2. The scale comes from
// the widths alone, so both rectangles need the same aspect to match in height, and nothing is
// clipped to `frame`.
QImage RecordingScene::placed(const QImage& picture, const QRectF& view, const QRectF& frame) const
{
    QImage result = sceneClear(sourceSize.toSize());
    const double s = frame.width() / std::max(view.width(), 0.000001);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(frame.left(), frame.top());
    painter.scale(s, s);
    painter.translate(-view.left(), -view.top());
    painter.drawImage(0, 0, picture);
    return result;
}

QImage RecordingScene::zoomed(const QImage& picture, const RecordingZoomPlan& plan, double time,
                              double speed) const
{
    const QRectF view = plan.view(time);
    const QRectF frame = plan.frame();
    const double span = frameDuration * (canvas ? canvas->motionBlur() : 0) * speed;
    if (span > 0) {
        const QRectF before = plan.view(time - span);
        const double movement = std::max({std::abs(before.left() - view.left()),
                                          std::abs(before.right() - view.right()),
                                          std::abs(before.top() - view.top()),
                                          std::abs(before.bottom() - view.bottom())});
        // Blurring is only done when an edge of the view moved by more than one pixel. Five
        // placements spread evenly from `time` back to `time - span`, at 0.2 each, add up to full
        // strength. With a span of 0.02 s they are 0.005 s apart.
        if (movement > 1.0) {
            QImage sum = sceneClear(sourceSize.toSize());
            for (int i = 0; i < 5; ++i) {
                QImage sample = placed(picture, plan.view(time - i * span / 4), frame);
                RecordingKernels::scaleAlpha(sample, 0.2f);
                RecordingKernels::addInto(sum, sample);
            }
            return sum;
        }
    }
    if (view == frame)
        return picture;
    return placed(picture, view, frame);
}

// Tells without painting whether composed() would use a camera picture at this time. The choice of
// layouts repeats the one there, and the two must change together.
bool RecordingScene::drawsCamera(double time, double speed) const
{
    if (!camera)
        return false;
    const RecordingScenePlan::Moment moment = layouts ? layouts->moment(time, speed) : RecordingScenePlan::Moment{};
    const RecordingSceneLayout fallback =
        bubble ? RecordingSceneLayout::screenAndCamera : RecordingSceneLayout::screenOnly;
    const RecordingSceneLayout from = moment.from.value_or(fallback);
    const RecordingSceneLayout to = moment.to.value_or(fallback);
    if (moment.progress >= 1 || from == to)
        return to != RecordingSceneLayout::screenOnly;
    // In the middle of a change between two different layouts at least one has a camera, since
    // screenOnly is the only layout without it.
    return true;
}

// `canvas` must be set here, although zoomed() can do without it. Without a camera picture the
// screen is composed alone, whatever layout the scene asks for, cameraOnly included.
QImage RecordingScene::composed(const QImage& screen, double time, double speed,
                                const QImage& recordedCamera) const
{
    if (!camera || recordedCamera.isNull())
        return canvas->compose(screen);
    // The camera's painter grades it like the recording.
    const QImage& cameraPicture = recordedCamera;

    RecordingScenePlan::Moment moment =
        layouts ? layouts->moment(time, speed) : RecordingScenePlan::Moment{};
    const RecordingSceneLayout fallback =
        bubble ? RecordingSceneLayout::screenAndCamera : RecordingSceneLayout::screenOnly;
    const RecordingSceneLayout from = moment.from.value_or(fallback);
    const RecordingSceneLayout to = moment.to.value_or(fallback);

    // The two settled layouts with the screen in its usual window need no arrangement and go
    // through compose(). Changes, cameraOnly and sideBySide are built up from the backdrop below.
    if ((moment.progress >= 1 || from == to) &&
        (to == RecordingSceneLayout::screenAndCamera || to == RecordingSceneLayout::screenOnly)) {
        QImage result = canvas->compose(screen);
        if (to == RecordingSceneLayout::screenAndCamera) {
            const QRectF rect = camera->rect(time);
            camera->draw(cameraPicture, result, rect, camera->bubbleLook(rect.width()), 1.0, time);
        }
        return result;
    }

    // A copy with its own pixels, so drawing on it cannot alter an image that the canvas may
    // share.
    QImage result = canvas->backdrop(screen).copy();
    const RecordingSceneArrangement a = arrangement(from, *camera, time);
    const RecordingSceneArrangement b = arrangement(to, *camera, time);
    const RecordingSceneArrangement now =
        moment.progress >= 1 ? b : RecordingSceneArrangement::blend(a, b, moment.progress);
    if (now.screenOpacity > 0 && !now.screen.isNull())
        canvas->drawRecording(result, screen, now.screen, now.screenOpacity);
    // A blended rectangle mostly falls between pixels, so the camera's is rounded to whole ones.
    if (now.cameraOpacity > 0 && !now.camera.isNull())
        camera->draw(cameraPicture, result, RecordingSceneFrame::rounded(now.camera), now.look,
                     now.cameraOpacity, time);
    return sceneCropped(result, canvas->size());
}

// Gives the end state of one layout, which composed() uses directly or blends with another. A
// picture the layout lacks keeps its null rectangle, which blend() takes as absent.
RecordingSceneArrangement RecordingScene::arrangement(RecordingSceneLayout layout,
                                                      const RecordingCameraSlot& painter,
                                                      double time) const
{
    const double W = canvas->size().width(), H = canvas->size().height();
    const QRectF S = canvas->window();
    const QRectF I = RecordingSceneFrame::inner(QSizeF(W, H), canvas->padding());
    RecordingSceneArrangement result;
    switch (layout) {
    case RecordingSceneLayout::screenAndCamera: {
        result.screen = S;
        result.screenOpacity = 1;
        result.camera = painter.rect(time);
        result.cameraOpacity = 1;
        result.look = painter.bubbleLook(result.camera.width());
        return result;
    }
    case RecordingSceneLayout::screenOnly:
        result.screen = S;
        result.screenOpacity = 1;
        return result;
    case RecordingSceneLayout::cameraOnly:
        result.camera = RecordingSceneFrame::rounded(I);
        result.cameraOpacity = 1;
        result.look = painter.panelLook(*canvas, result.camera.size());
        return result;
    case RecordingSceneLayout::sideBySide:
        break;
    }

    // Side by side: the camera on the side where the bubble sits.
    const RecordingSceneFrame::Halves halves =
        RecordingSceneFrame::sideBySide(QSizeF(W, H), canvas->padding(), canvas->framed(), painter.rect(time, false));
    result.screen = halves.screen;
    result.screenOpacity = 1;
    // Rounded first, so that the panel's look is worked out for the size really drawn.
    result.camera = RecordingSceneFrame::rounded(halves.camera);
    result.cameraOpacity = 1;
    result.look = painter.panelLook(*canvas, result.camera.size());
    return result;
}
