// The markup model's layers and crop fields, and its edits of the picture itself: crop, turn, flip, size, frame.
#include "markup/markup_model.h"
#include "markup/markup_model_parts.h"

using namespace markup_parts;

// --- layers and crop fields ---

void MarkupModel::moveLayers(const QList<qsizetype>& from, qsizetype to)
{
    // Positions count from the top layer down, the reverse of the stored order, and `to` is a gap
    // in the list as it stood before the move, from 0 to count.
    const qsizetype count = m_annotations.size();
    // Duplicates and positions outside the list are dropped, so each layer moves at most once.
    QList<qsizetype> positions;
    for (qsizetype position : from) {
        if (position >= 0 && position < count && !positions.contains(position))
            positions.append(position);
    }
    if (positions.isEmpty() || to < 0 || to > count)
        return;
    // Sorted so the moved layers keep their order among themselves, whatever order `from` names
    // them in.
    std::sort(positions.begin(), positions.end());
    checkpoint();
    const QList<Annotation> display(m_annotations.crbegin(), m_annotations.crend());
    QList<Annotation> moved;
    for (qsizetype position : positions)
        moved.append(display.at(position));
    QList<Annotation> reordered;
    // The block goes in before the test that leaves out moved layers, so it finds its place even
    // when `to` is itself a moved position. For layers D C B A, top first, moving position 0 to
    // gap 2 gives C D B A.
    for (qsizetype position = 0; position < count; ++position) {
        if (position == to)
            reordered.append(moved);
        if (!positions.contains(position))
            reordered.append(display.at(position));
    }
    if (to == count)
        reordered.append(moved);
    setAnnotations(QList<Annotation>(reordered.crbegin(), reordered.crend()));
    clearSelection();
}

// Takes an index into the stored list, not a position counted from the top. Hiding a layer drops
// the selection; showing one leaves it as it was.
void MarkupModel::toggleHidden(qsizetype index)
{
    if (!validIndex(index))
        return;
    checkpoint();
    QList<Annotation> list = m_annotations;
    list[index].hidden = !list.at(index).hidden;
    const bool hidden = list.at(index).hidden;
    setAnnotations(std::move(list));
    if (hidden)
        clearSelection();
}

void MarkupModel::removeLayer(qsizetype index)
{
    if (!validIndex(index))
        return;
    checkpoint();
    QList<Annotation> list = m_annotations;
    list.removeAt(index);
    setAnnotations(std::move(list));
    clearSelection();
}

void MarkupModel::selectLayer(qsizetype index)
{
    if (!validIndex(index) || m_annotations.at(index).hidden)
        return;
    setTool(MarkupTool::select);
    setSelection(index);
}

// Reports whole pixels, with the full picture standing in when no crop is set. Halves round away
// from zero: a left edge of 10.5 reads 11.
qint64 MarkupModel::cropValue(CropField field) const
{
    const QRectF crop = m_cropRect.value_or(QRectF(QPointF(0, 0), QSizeF(m_base.size())));
    switch (field) {
    case CropField::x:
        return std::llround(crop.left());
    case CropField::y:
        return std::llround(crop.top());
    case CropField::width:
        return std::llround(crop.width());
    case CropField::height:
        return std::llround(crop.height());
    }
    return 0;
}

// Changing x or y moves the crop without resizing it; changing width or height keeps the top-left
// corner, until the limits at the end apply.
void MarkupModel::setCropValue(CropField field, qint64 value)
{
    QRectF crop = m_cropRect.value_or(QRectF(QPointF(0, 0), QSizeF(m_base.size())));
    const double v = value < 0 ? 0.0 : double(value);
    // The ratio is width over height: at 2, a width of 300 sets the height to 150.
    const bool ratio = m_cropRatio && *m_cropRatio > 0;
    switch (field) {
    case CropField::x:
        crop.moveLeft(v);
        break;
    case CropField::y:
        crop.moveTop(v);
        break;
    case CropField::width: {
        const double width = std::max(v, 1.0);
        if (ratio)
            crop.setHeight(width / *m_cropRatio);
        crop.setWidth(width);
        break;
    }
    case CropField::height: {
        const double height = std::max(v, 1.0);
        if (ratio)
            crop.setWidth(height * *m_cropRatio);
        crop.setHeight(height);
        break;
    }
    }
    const double pictureWidth = m_base.width();
    const double pictureHeight = m_base.height();
    // Size is limited before position, which keeps the largest allowed left and top from going
    // negative. In a picture 800 wide, a crop 200 wide asked to start at 700 starts at 600.
    const double width = std::min(crop.width(), pictureWidth);
    const double height = std::min(crop.height(), pictureHeight);
    const double left = std::min(std::max(crop.left(), 0.0), pictureWidth - width);
    const double top = std::min(std::max(crop.top(), 0.0), pictureHeight - height);
    setCropRect(QRectF(left, top, width, height));
}

// --- the picture ---

std::optional<QImage> MarkupModel::flattened()
{
    commitEditing();
    QList<Annotation> visible;
    for (const Annotation& annotation : m_annotations) {
        if (annotation.hidden)
            continue;
        visible.append(annotation);
    }
    if ((!visible.isEmpty() && !m_painter) || m_base.isNull())
        return std::nullopt;
    QImage picture = canvasOf(m_base.size());
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(0, 0, m_base);
    if (!visible.isEmpty())
        m_painter(painter, visible, m_base);
    // Ended before the image is moved into the result, so that no painter is still active on it.
    painter.end();
    return picture;
}

// Callers pass a picture with the visible annotations already painted in, so the list is emptied
// to keep them from being drawn twice. Hidden ones go with it. The checkpoint comes before the
// first change.
void MarkupModel::replacePicture(const QImage& picture)
{
    checkpoint();
    setBase(picture);
    setAnnotations({});
    clearSelection();
}

// Unlike turning or resizing, this keeps the annotations as objects: only the base is cut, and the
// points are shifted to match.
void MarkupModel::crop(const QRectF& rect)
{
    commitEditing();
    if (!finiteBox(rect))
        return;
    const QRectF area = rect.normalized();
    // Grown outwards to whole pixels, so no partly covered pixel is lost: edges at 10.4 and 50.2
    // become 10 and 51.
    const double left = std::floor(area.left());
    const double top = std::floor(area.top());
    const double right = std::ceil(area.right());
    const double bottom = std::ceil(area.bottom());
    const QRectF whole(0, 0, m_base.width(), m_base.height());
    const QRectF cut = QRectF(left, top, right - left, bottom - top).intersected(whole);
    if (cut.width() <= 4 || cut.height() <= 4)
        return;
    const QImage picture = m_base.copy(cut.toRect());
    if (picture.isNull())
        return;
    checkpoint();
    setBase(picture);
    QList<Annotation> list = m_annotations;
    for (Annotation& annotation : list) {
        // Shifted by the corner of the clipped area, not of the requested one: with a cut at (10,
        // 5), a point at (30, 20) moves to (20, 15).
        for (QPointF& point : annotation.points)
            point -= cut.topLeft();
    }
    setAnnotations(std::move(list));
    clearSelection();
    setCropRect(std::nullopt);
}

// A quarter turn anticlockwise, so width and height change places. The annotations are painted in
// first and turn with the picture.
void MarkupModel::rotate()
{
    const std::optional<QImage> flat = flattened();
    if (!flat || flat->isNull())
        return;
    const QImage turned = flat->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .transformed(QTransform().rotate(-90));
    if (turned.isNull())
        return;
    replacePicture(turned);
}

void MarkupModel::flip()
{
    const std::optional<QImage> flat = flattened();
    if (!flat || flat->isNull())
        return;
    const QImage mirrored =
        flat->convertToFormat(QImage::Format_ARGB32_Premultiplied).mirrored(true, false);
    if (mirrored.isNull())
        return;
    replacePicture(mirrored);
}

void MarkupModel::resizePicture(int width)
{
    if (width < 16 || m_base.width() <= 0)
        return;
    const std::optional<QImage> flat = flattened();
    if (!flat || flat->isNull())
        return;
    // Kept as a double until the limits are checked, since a huge height would not fit an int. A
    // 1000 by 500 picture at width 300 gets height 150.
    const double exactHeight = std::round(double(flat->height()) * width / flat->width());
    // No larger picture than the framing could compose, so a mistyped width cannot exhaust
    // the memory.
    if (width > Framing::largestSide || exactHeight > Framing::largestSide ||
        double(width) * exactHeight * 4 > double(Framing::largestBytes))
        return;
    // A very flat picture could otherwise round to no height at all.
    const int height = std::max(1, int(exactHeight));
    const QImage scaled = flat->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return;
    replacePicture(scaled);
}

void MarkupModel::addFrame(FrameStyle style)
{
    const std::optional<QImage> flat = flattened();
    if (!flat || flat->isNull())
        return;
    const int w = flat->width();
    const int h = flat->height();
    int margin = 0;
    // A picture of 1600 by 900 gets 6 pixels a side as a border, 80 as a margin and 128 as a
    // background.
    switch (style) {
    case FrameStyle::border:
        margin = std::max(4, int(std::lround(w / 250.0)));
        break;
    case FrameStyle::margin:
        margin = int(std::lround(0.05 * std::max(w, h)));
        break;
    case FrameStyle::background:
        margin = int(std::lround(0.08 * std::max(w, h)));
        break;
    }
    const QSize size(w + 2 * margin, h + 2 * margin);
    QImage canvas = canvasOf(size);
    if (canvas.isNull())
        return;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF place(margin, margin, w, h);
    if (style == FrameStyle::border) {
        canvas.fill(m_color);
        painter.drawImage(place.topLeft(), *flat);
    } else {
        if (style == FrameStyle::margin) {
            canvas.fill(Qt::white);
        } else {
            QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
            gradient.setColorAt(0, QColor::fromRgbF(0.45f, 0.3f, 0.98f));
            gradient.setColorAt(1, QColor::fromRgbF(0.93f, 0.3f, 0.75f));
            gradient.setSpread(QGradient::PadSpread);
            painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), gradient);
        }
        const double radius = style == FrameStyle::background ? 0.012 * std::max(w, h) : 0.0;
        QPainterPath rounded;
        rounded.addRoundedRect(place, radius, radius);
        SoftShadow::paintReduced(painter, rounded, QColor(0, 0, 0, int(std::lround(0.35 * 255))),
                          0.5 * margin, QPointF(0, 0.15 * margin));
        // White under the picture keeps the shadow and backdrop from showing through its
        // transparent parts.
        painter.fillPath(rounded, Qt::white);
        painter.setClipPath(rounded);
        painter.drawImage(place.topLeft(), *flat);
    }
    painter.end();
    replacePicture(canvas);
}

bool MarkupModel::insertImage(const QImage& picture)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return false;
    // At most half the picture's width and never enlarged. In a 1000 by 800 picture, a 2000 by
    // 1000 image is scaled by 0.25 to 500 by 250 and placed at (250, 275).
    const double scale = std::min(0.5 * m_base.width() / picture.width(), 1.0);
    const double w = picture.width() * scale;
    const double h = picture.height() * scale;
    const QPointF origin((m_base.width() - w) / 2, (m_base.height() - h) / 2);
    Annotation image;
    image.kind = AnnotationKind::image;
    image.image = picture;
    image.points = {origin, origin + QPointF(w, h)};
    image.color = m_color;
    image.width = m_width;
    add(image);
    return true;
}
