/*
 * Turns one moment of output time into a finished picture. With no layers the frame is black, with
 * one it is that layer drawn, and with two both are drawn and dissolved. Drawing a layer maps
 * output time to recording time, fetches the lanes' pictures through the caller's callback, lets
 * the shared scene compose them and paint its overlays, and applies the clip's fade last.
 */
#include "editor/composition/recording_instruction.h"

#include "editor/composition/recording_kernels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Rounded and held to at least 1 × 1, because a QImage without pixels is null and cannot be drawn
// on.
QImage instructionBlack(QSizeF size)
{
    QImage picture(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    return picture;
}

QImage instructionClear(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

// The holds must be sorted by start, as the loop stops at the first one still ahead. With start
// 10, sourceStart 4, speed 2 and a hold at 12 lasting 3, frozen at 8: time 11 gives 6, time 13
// gives 8, time 16 gives 4 + 2 × (16 − 10 − 3) = 10.
double RecordingInstruction::Layer::sourceTime(double time) const
{
    double passed = 0;
    for (const RecordingCut::Hold& hold : holds) {
        if (time < hold.start)
            break;
        if (time < hold.start + hold.length)
            return hold.frozen;
        passed += hold.length;
    }
    return sourceStart + speed * (time - start - passed);
}

std::optional<RecordingInstruction::Layer::Card> RecordingInstruction::Layer::card(double time) const
{
    for (const RecordingCut::Hold& hold : holds)
        if (hold.start <= time && time < hold.start + hold.length)
            return Card{hold.card, time - hold.start};
    return std::nullopt;
}

double RecordingInstruction::Layer::fade(double time) const
{
    // A fade of length 0 is skipped, which also avoids dividing by it. Where the fades overlap the
    // smaller factor counts: in a clip from 0 to 3 with two fades of 2, time 2 gives 0.5.
    double f = 1;
    if (fadeIn > 0)
        f = std::min((time - start) / fadeIn, 1.0);
    if (fadeOut > 0)
        f = std::min((end - time) / fadeOut, f);
    return std::max(f, 0.0);
}

RecordingInstruction::RecordingInstruction(double start, double end, std::vector<Layer> layers,
                                           std::shared_ptr<const RecordingScene> scene)
    : m_start(start), m_end(end), m_layers(std::move(layers)), m_scene(std::move(scene))
{
    // Reads m_layers because the `layers` argument has been moved from.
    for (const Layer& layer : m_layers) {
        m_required.push_back(layer.track);
        if (layer.camera)
            m_required.push_back(*layer.camera);
    }
}

QImage RecordingInstruction::renderLayer(const Layer& layer, double t, const Pictures& picture) const
{
    const RecordingScene& scene = *m_scene;
    std::optional<QImage> delivered = picture(layer.track);
    const QImage screen = delivered && !delivered->isNull() ? *delivered
                                                            : instructionBlack(scene.sourceSize);
    const double s = layer.sourceTime(t);
    QImage cameraPicture;
    if (layer.camera &&
        (!layer.cameraPart || (layer.cameraPart->first <= s && s < layer.cameraPart->second))) {
        if (std::optional<QImage> camera = picture(*layer.camera))
            cameraPicture = *camera;
    }
    // Cards and fades go by output time `t`; the scene draws by recording time `s`, which stands
    // still during a hold.
    const std::optional<Layer::Card> card = layer.card(t);
    // The camera's own work (its person mask) goes on while the screen and the canvas are drawn.
    const bool cardCovers =
        card && scene.texts && scene.texts->hasCard(card->id) && scene.texts->cardBackground(card->id, card->into) >= 1;
    // Skipped under an opaque card, since `composed` is not called then.
    if (!cameraPicture.isNull() && !cardCovers && scene.drawsCamera(s, layer.speed))
        scene.camera->begin(cameraPicture, s);
    const QImage shown = scene.shown(screen, s, layer.pointer, layer.speed);

    QImage result;
    if (card && scene.texts && scene.texts->hasCard(card->id)) {
        QImage under;
        if (scene.texts->cardBackground(card->id, card->into) >= 1) {
            under = instructionClear(scene.canvas->size());
        } else {
            under = scene.composed(shown, s, layer.speed, cameraPicture);
            if (scene.images)
                scene.images->draw(under, s, layer.speed);
            scene.texts->draw(under, s, layer.speed);
        }
        // The backdrop is made from `shown`, so that picture is needed even when the card hides
        // everything under it.
        const QImage backdrop = scene.canvas->hasBackground()
                                    ? scene.canvas->backdrop(shown)
                                    : QImage();
        result = scene.texts->drawCard(card->id, card->into, under, backdrop);
    } else {
        result = scene.composed(shown, s, layer.speed, cameraPicture);
        if (scene.images)
            scene.images->draw(result, s, layer.speed);
        if (scene.texts)
            scene.texts->draw(result, s, layer.speed);
        if (scene.captions)
            scene.captions->draw(result, s, layer.speed);
        if (scene.keys) {
            const std::optional<QRectF> avoid =
                scene.captions ? scene.captions->box(s) : std::optional<QRectF>();
            if (std::optional<RecordingKeysPainter::Showing> keys =
                    scene.keys->showing(s, layer.speed, avoid)) {
                // A whole-pixel offset keeps the painter from resampling the overlay: 100.4 − 12.1
                // = 88.3 becomes 88.
                const double dx = std::round(keys->box.left() - keys->content.left());
                const double dy = std::round(keys->box.top() - keys->content.top());
                QImage overlay = RecordingKernels::premultiplied(keys->picture);
                if (keys->opacity < 1)
                    RecordingKernels::scaleAlpha(overlay, float(std::max(keys->opacity, 0.0)));
                QPainter painter(&result);
                painter.drawImage(QPointF(dx, dy), overlay);
            }
        }
    }
    // Only the colours are scaled, so an opaque frame fades to black and stays opaque.
    const double f = layer.fade(t);
    if (f < 1)
        RecordingKernels::scaleColours(result, float(f));
    return result;
}

QImage RecordingInstruction::render(double t, const Pictures& picture) const
{
    if (m_layers.empty())
        return instructionBlack(m_scene->sourceSize);
    if (m_layers.size() == 2) {
        const QImage from = renderLayer(m_layers[0], t, picture);
        const QImage to = renderLayer(m_layers[1], t, picture);
        // With the outgoing clip ending at 12 and the incoming one starting at 10, t = 10.5 gives
        // 0.25. The tiny minimum keeps the divisor positive when the clips do not overlap.
        const double progress = std::clamp(
            (t - m_layers[1].start) / std::max(m_layers[0].end - m_layers[1].start, 0.000001), 0.0,
            1.0);
        QImage frame = RecordingKernels::dissolve(from, to, progress);
        // The dissolve has the size of `from`; the copy crops it to the canvas or pads it with
        // transparent pixels.
        const QSize size = m_scene->canvas->size();
        return frame.size() == size ? frame : frame.copy(QRect(QPoint(0, 0), size));
    }
    return renderLayer(m_layers[0], t, picture);
}
