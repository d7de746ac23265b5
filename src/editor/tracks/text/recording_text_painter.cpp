/*
 * Puts the pictures of a project's texts onto composed frames, either over the video or as a
 * full-screen card faded over the frame beneath. Both routes run alike: the moment gives opacity,
 * scale, shift and visible characters, `words` turns them into a picture or nothing, and `place`
 * paints that at a target box. The box comes from the layout for on-video texts and is centred in
 * the frame for cards. The texts and the frame size are set by the constructor and only read
 * afterwards.
 */
#include "editor/tracks/text/recording_text_painter.h"

#include "editor/tracks/text/recording_text_layout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

RecordingTextPainterOf::RecordingTextPainterOf(RecordingTexts texts, QSize frame)
    : m_texts(std::move(texts)), m_frame(frame)
{
}

double RecordingTextPainterOf::slide(double height) const
{
    // Three quarters of the box height, held between 2% and 15% of the frame's shorter side. In a
    // 1920×1080 frame the limits are 21.6 and 162 pixels, so a box 100 high slides 75.
    const double m = std::min(m_frame.width(), m_frame.height());
    return std::min(0.15 * m, std::max(0.75 * height, 0.02 * m));
}

std::optional<RecordingTextPainterOf::Words> RecordingTextPainterOf::words(const RecordingText& text,
                                                                         const RecordingTextMoment& moment) const
{
    if (moment.scale <= 0.001 || text.firstLine().isEmpty())
        return std::nullopt;
    // The moment's opacity stays out of the picture and is applied when painting, so the frames of
    // a fade can share one cached picture.
    const double opacity = moment.opacity * text.look.cleaned().opacity;
    if (opacity <= 0.001)
        return std::nullopt;
    std::optional<RecordingTextPicture> picture =
        RecordingTextPictures::picture(text, QSizeF(m_frame), moment.characters);
    if (!picture)
        return std::nullopt;
    return Words{std::move(*picture), opacity};
}

void RecordingTextPainterOf::place(QPainter& painter, const Words& words, const QRectF& target,
                                   const RecordingTextMoment& moment) const
{
    const double d = slide(target.height());
    // The picture is larger than its box by a margin for the effects. Taking off the box's corner
    // puts the box on the target and lets the margin hang outside: a box at 20 in the picture and
    // a target at 100 draw the image from 80.
    double px = target.left() + moment.dx * d - words.picture.box.left();
    double py = target.top() + moment.dy * d - words.picture.box.top();
    const bool still = moment.scale == 1 && moment.dx == 0 && moment.dy == 0;
    // At rest the picture sits on whole pixels and is drawn unsmoothed, which keeps the letters
    // sharp. In motion the fractions stay, since rounding them would make a slow slide jerk.
    if (still) {
        px = std::round(px);
        py = std::round(py);
    }
    painter.save();
    if (moment.scale != 1) {
        // Scaling is about the centre of the shifted target; without the two translations the text
        // would also drift towards or away from the frame's corner.
        const QPointF about(target.center().x() + moment.dx * d, target.center().y() + moment.dy * d);
        painter.translate(about);
        painter.scale(moment.scale, moment.scale);
        painter.translate(-about);
    }
    painter.setOpacity(std::min(words.opacity, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !still);
    painter.drawImage(QPointF(px, py), words.picture.image);
    painter.restore();
}

void RecordingTextPainterOf::draw(QImage& canvas, double time, double speed) const
{
    if (m_texts.empty())
        return;
    if (!std::isfinite(speed) || speed <= 0)
        speed = 1;
    std::optional<QPainter> painter;
    // List order is stacking order: a later text is painted over an earlier one.
    for (const RecordingText& text : m_texts) {
        // The end is excluded: a text from 2 to 5 shows at 2 but no longer at 5, so two texts that
        // meet there don't overlap for a frame.
        if (text.isCard() || !(text.start <= time && time < text.end))
            continue;
        const std::optional<RecordingTextMoment> moment = RecordingTextMoment::of(text, time, speed);
        if (!moment)
            continue;
        const std::optional<Words> shown = words(text, *moment);
        if (!shown)
            continue;
        const QRectF target = RecordingTextLayout::place(text, shown->picture.box.size(), QSizeF(m_frame));
        // Opened at the first text that really shows, so a frame without one leaves the canvas and
        // its possibly shared pixels untouched.
        if (!painter)
            painter.emplace(&canvas);
        place(*painter, *shown, target, *moment);
    }
}

std::optional<RecordingText> RecordingTextPainterOf::card(const QUuid& id) const
{
    // The first text with the id decides: when it is an on-video text the answer is none, without
    // looking further.
    for (const RecordingText& text : m_texts)
        if (text.id == id)
            return text.isCard() ? std::optional<RecordingText>(text) : std::nullopt;
    return std::nullopt;
}

bool RecordingTextPainterOf::hasCard(const QUuid& id) const
{
    return card(id).has_value();
}

double RecordingTextPainterOf::cardBackground(const QUuid& id, double into) const
{
    const std::optional<RecordingText> text = card(id);
    return text ? RecordingTextMoment::cardBackground(*text, into) : 0;
}

QImage RecordingTextPainterOf::drawCard(const QUuid& id, double into, const QImage& under, const QImage& backdrop) const
{
    const std::optional<RecordingText> text = card(id);
    if (!text)
        return under;
    // A card whose background hardly covers the frame is skipped whole, words included.
    const double b = RecordingTextMoment::cardBackground(*text, into);
    if (b <= 0.001)
        return under;
    QImage result = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRectF frame(QPointF(0, 0), QSizeF(result.size()));
    const RecordingTextCard card = text->card.cleaned();
    QImage layer(result.size(), QImage::Format_ARGB32_Premultiplied);
    // This base shows when there is no backdrop and through a translucent colour or gradient.
    layer.fill(QColor::fromRgbF(0.09f, 0.08f, 0.14f, 1));
    {
        // The block ends this painter before the layer is read as an image below.
        QPainter paint(&layer);
        switch (card.background) {
        case RecordingTextCard::Background::canvas:
            if (!backdrop.isNull())
                paint.drawImage(frame, backdrop);
            break;
        case RecordingTextCard::Background::colour:
            paint.fillRect(frame, QColor::fromRgbF(float(card.colour.red), float(card.colour.green),
                                                   float(card.colour.blue), float(card.colour.alpha)));
            break;
        case RecordingTextCard::Background::gradient:
            paint.fillRect(frame, recordingTextGradient(card.gradient, frame));
            break;
        }
    }
    QPainter painter(&result);
    // The background is built opaque in its own layer and faded in one go, so its base and its
    // colour fade together as one surface.
    painter.setOpacity(std::min(b, 1.0));
    painter.drawImage(0, 0, layer);
    painter.setOpacity(1);
    // `into` counts from the start of the hold while the moment wants a recording time: 0.5 into a
    // card starting at 12 is asked for as 12.5, at normal speed.
    if (const std::optional<RecordingTextMoment> moment = RecordingTextMoment::of(*text, text->start + into, 1))
        if (const std::optional<Words> shown = words(*text, *moment)) {
            const QSizeF size = shown->picture.box.size();
            const QRectF target((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2,
                                size.width(), size.height());
            place(painter, *shown, target, *moment);
        }
    return result;
}
