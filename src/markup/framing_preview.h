#pragma once

#include "markup/framing.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The background and drop shadow of a framing shown under the editor's picture, made at the
// display's resolution and kept with a key of everything it was made from: a redraw with
// unchanged inputs compares one text and draws nothing. One entry, shared by all editor
// windows; main thread only.
class FramingPreview final {
public:
    static FramingPreview& shared();

    // The preview of `framing` over a canvas (picture pixels) with the picture at `picture`, at
    // `pixelsPerPoint` and `shownAt` device pixels per canvas pixel; nothing when no bitmap
    // could be made (the previous entry is kept).
    std::optional<QImage> image(const Framing& framing, QSizeF canvas, const QRectF& picture,
                                double pixelsPerPoint, double shownAt);

    // The key of the last bitmap made.
    const std::optional<QString>& key() const { return key_; }

    // The text every field of the framing gives, equal for equal framings.
    static QString keyText(const Framing& framing);

private:
    std::optional<QString> key_;
    std::optional<QImage> image_;
};
