#include "markup/markup_model.h"

#include "markup/markup_render.h"
#include "markup/snap_document.h"

#include "brand/soft_shadow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double hitSlop = 6;
constexpr double minimumBox = 6;
constexpr double snapStep = std::numbers::pi / 12;

bool finitePoint(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool finiteBox(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

// n + 1, staying at the largest number instead of wrapping.
qint64 oneMore(qint64 number)
{
    return number == std::numeric_limits<qint64>::max() ? number : number + 1;
}

QPointF turnedAbout(QPointF point, QPointF centre, double angle)
{
    if (angle == 0)
        return point;
    const QPointF d = point - centre;
    const double cosT = std::cos(angle);
    const double sinT = std::sin(angle);
    return {centre.x() + d.x() * cosT - d.y() * sinT, centre.y() + d.x() * sinT + d.y() * cosT};
}

bool lineLike(const Annotation& annotation)
{
    return annotation.kind == AnnotationKind::arrow
           || (annotation.kind == AnnotationKind::shape && SnapShapes::isLine(annotation.shape));
}

QPointF corner(const QRectF& rect, int number)
{
    switch (number) {
    case 0:
        return rect.topLeft();
    case 1:
        return {rect.right(), rect.top()};
    case 2:
        return rect.bottomRight();
    default:
        return {rect.left(), rect.bottom()};
    }
}

// Whether two rectangles overlap or touch.
bool meets(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom()
           && b.top() <= a.bottom();
}

QImage canvasOf(QSize size)
{
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

MarkupModel::MarkupModel(const QImage& picture, QObject* parent)
    : QObject(parent), m_base(picture), m_original(picture), m_color(255, 59, 48),
      m_width(std::max(3.0, picture.width() / 300.0)), m_painter(&MarkupRender::paint)
{
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (const QScreen* screen = gui ? QGuiApplication::primaryScreen() : nullptr)
        m_pointScale = screen->devicePixelRatio();
}

std::unique_ptr<MarkupModel> MarkupModel::restored(const SnapDocument& document, QObject* parent)
{
    if (document.picture.isNull())
        return nullptr;
    auto model = std::make_unique<MarkupModel>(document.picture, parent);
    model->m_annotations = document.annotations;
    model->m_framing = document.framing;
    model->m_loadedFraming = document.framing;
    if (std::isfinite(document.pointScale) && document.pointScale > 0)
        model->m_pointScale = document.pointScale;
    model->m_loadedDocument = true;
    model->m_touched = false;
    return model;
}

void MarkupModel::setFraming(const Framing& framing)
{
    if (m_framing == framing)
        return;
    m_framing = framing;
    emit framingChanged();
}

void MarkupModel::setPointScale(double scale)
{
    if (std::isfinite(scale) && scale > 0)
        m_pointScale = scale;
}

std::optional<QByteArray> MarkupModel::document()
{
    commitEditing();
    SnapDocument stored;
    stored.picture = m_base;
    stored.annotations = m_annotations;
    stored.framing = m_framing;
    stored.pointScale = m_pointScale;
    return stored.encode();
}

void MarkupModel::setOcrText(std::optional<QString> text)
{
    m_ocrText = std::move(text);
    emit ocrTextChanged();
}

void MarkupModel::setPainter(Painter painter)
{
    m_painter = std::move(painter);
}

void MarkupModel::setHistoryBudget(qint64 bytes)
{
    m_history = MarkupHistory(bytes);
    emit historyChanged();
}

// --- state ---

void MarkupModel::setTool(MarkupTool tool)
{
    commitEditing();
    if (m_tool != tool) {
        m_tool = tool;
        emit toolChanged();
    }
    if (tool != MarkupTool::select)
        clearSelection();
}

void MarkupModel::setSelection(std::optional<qsizetype> primary, const QSet<qsizetype>& also)
{
    if (m_selection == primary && m_also == also)
        return;
    m_selection = primary;
    m_also = also;
    emit selectionChanged();
}

QList<qsizetype> MarkupModel::allSelected() const
{
    QList<qsizetype> indices;
    if (m_selection && validIndex(*m_selection))
        indices.append(*m_selection);
    for (qsizetype index : m_also) {
        if (validIndex(index) && !indices.contains(index))
            indices.append(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

bool MarkupModel::selectedBlur() const
{
    return selectedKind() == AnnotationKind::blur;
}

std::optional<AnnotationKind> MarkupModel::selectedKind() const
{
    if (!m_selection || !validIndex(*m_selection))
        return std::nullopt;
    return m_annotations.at(*m_selection).kind;
}

void MarkupModel::setStyle(const AnnotationStyle& style)
{
    if (m_style == style)
        return;
    m_style = style;
    emit settingsChanged();
}

void MarkupModel::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit settingsChanged();
}

void MarkupModel::setNumberOverride(std::optional<qint64> number)
{
    if (m_numberOverride == number)
        return;
    m_numberOverride = number;
    emit settingsChanged();
}

void MarkupModel::setCropRect(std::optional<QRectF> rect)
{
    if (rect && !finiteBox(*rect))
        return;
    if (m_cropRect == rect)
        return;
    m_cropRect = rect;
    emit cropChanged();
}

void MarkupModel::setZoom(std::optional<double> zoom)
{
    if ((zoom && !(std::isfinite(*zoom) && *zoom > 0)) || m_zoom == zoom)
        return;
    m_zoom = zoom;
    emit settingsChanged();
}

void MarkupModel::setEmoji(const QString& emoji)
{
    if (m_emoji == emoji)
        return;
    m_emoji = emoji;
    emit settingsChanged();
}

void MarkupModel::setMarquee(std::optional<QRectF> marquee)
{
    if (m_marquee == marquee)
        return;
    m_marquee = marquee;
    emit gestureChanged();
}

void MarkupModel::setDraft(std::optional<Annotation> draft)
{
    m_draft = std::move(draft);
    emit gestureChanged();
}

qint64 MarkupModel::nextCounter() const
{
    std::optional<qint64> largest;
    for (const Annotation& annotation : m_annotations) {
        if (annotation.kind == AnnotationKind::counter)
            largest = std::max(largest.value_or(annotation.number), annotation.number);
    }
    return largest ? oneMore(*largest) : 1;
}

bool MarkupModel::isEdited() const
{
    if (m_base.cacheKey() != m_original.cacheKey())
        return true;
    if (m_framing != m_loadedFraming)
        return true;
    if (m_loadedDocument)
        return m_touched;
    return !m_annotations.isEmpty();
}

void MarkupModel::loadDocument(const QList<Annotation>& annotations)
{
    m_loadedDocument = true;
    m_annotations = annotations;
    emit annotationsChanged();
}

// --- history ---

void MarkupModel::checkpoint()
{
    m_history.checkpoint(snapshot());
    emit historyChanged();
}

void MarkupModel::undo()
{
    const std::optional<MarkupSnapshot> back = m_history.undo(snapshot());
    if (!back)
        return;
    restore(*back);
    emit historyChanged();
}

void MarkupModel::redo()
{
    const std::optional<MarkupSnapshot> forward = m_history.redo(snapshot());
    if (!forward)
        return;
    restore(*forward);
    emit historyChanged();
}

void MarkupModel::restore(const MarkupSnapshot& snapshot)
{
    setBase(snapshot.picture);
    setAnnotations(snapshot.annotations);
}

void MarkupModel::setBase(const QImage& picture)
{
    if (picture.cacheKey() == m_base.cacheKey())
        return;
    m_base = picture;
    m_touched = true;
    emit pictureChanged();
}

void MarkupModel::setAnnotations(QList<Annotation> annotations)
{
    m_annotations = std::move(annotations);
    m_touched = true;
    emit annotationsChanged();
}

// --- drawing and selecting ---

void MarkupModel::add(const Annotation& annotation)
{
    checkpoint();
    QList<Annotation> list = m_annotations;
    list.append(annotation);
    setAnnotations(std::move(list));
    if (MarkupTools::drawsShapes(m_tool))
        setSelection(m_annotations.size() - 1);
}

std::optional<qsizetype> MarkupModel::hit(QPointF point) const
{
    if (!finitePoint(point))
        return std::nullopt;
    for (qsizetype index = m_annotations.size() - 1; index >= 0; --index) {
        const Annotation& annotation = m_annotations.at(index);
        if (annotation.hidden)
            continue;
        const QRectF grown = annotation.bounds().adjusted(-hitSlop, -hitSlop, hitSlop, hitSlop);
        const QPointF p = annotation.rotation != 0 ? annotation.local(point) : point;
        if (p.x() >= grown.left() && p.x() < grown.right() && p.y() >= grown.top()
            && p.y() < grown.bottom())
            return index;
    }
    return std::nullopt;
}

void MarkupModel::beginMove(qsizetype index)
{
    if (!validIndex(index))
        return;
    checkpoint();
    m_moveOrigins.clear();
    for (qsizetype selected : allSelected())
        m_moveOrigins.insert(selected, m_annotations.at(selected).points);
    if (!m_moveOrigins.contains(index))
        m_moveOrigins.insert(index, m_annotations.at(index).points);
}

void MarkupModel::move(QPointF offset)
{
    if (m_moveOrigins.isEmpty() || !finitePoint(offset))
        return;
    QList<Annotation> list = m_annotations;
    for (auto entry = m_moveOrigins.cbegin(); entry != m_moveOrigins.cend(); ++entry) {
        if (!validIndex(entry.key()))
            continue;
        QList<QPointF> points = entry.value();
        for (QPointF& point : points)
            point += offset;
        list[entry.key()].points = std::move(points);
    }
    setAnnotations(std::move(list));
}

void MarkupModel::deleteSelection()
{
    const QList<qsizetype> selected = allSelected();
    if (selected.isEmpty())
        return;
    checkpoint();
    QList<Annotation> list = m_annotations;
    for (auto index = selected.crbegin(); index != selected.crend(); ++index)
        list.removeAt(*index);
    setAnnotations(std::move(list));
    clearSelection();
}

void MarkupModel::setBlurLevel(double level)
{
    if (!std::isfinite(level))
        return;
    if (m_blurLevel != level) {
        m_blurLevel = level;
        emit settingsChanged();
    }
    std::optional<qsizetype> target;
    if (selectedBlur())
        target = *m_selection;
    else if (m_tool == MarkupTool::blur && !m_annotations.isEmpty()
             && m_annotations.last().kind == AnnotationKind::blur)
        target = m_annotations.size() - 1;
    if (!target)
        return;
    QList<Annotation> list = m_annotations;
    list[*target].width = level * std::max(m_base.width() / 40.0, 20.0) + 4;
    setAnnotations(std::move(list));
}

// --- handles ---

QList<QPointF> MarkupModel::handles(qsizetype index) const
{
    if (!validIndex(index))
        return {};
    const Annotation& annotation = m_annotations.at(index);
    if (lineLike(annotation) && !annotation.points.isEmpty())
        return {annotation.points.first(), annotation.points.last()};
    const QRectF frame = annotation.frame();
    QList<QPointF> corners;
    for (int number = 0; number < 4; ++number)
        corners.append(turnedAbout(corner(frame, number), frame.center(), annotation.rotation));
    return corners;
}

QList<QPointF> MarkupModel::adjustHandles(qsizetype index) const
{
    if (!validIndex(index))
        return {};
    const Annotation& annotation = m_annotations.at(index);
    if (annotation.kind != AnnotationKind::shape)
        return {};
    QList<QPointF> handles =
        SnapShapes::adjustHandles(annotation.shape, annotation.rect(), annotation.adjustments);
    const QPointF centre = annotation.frame().center();
    for (QPointF& handle : handles)
        handle = turnedAbout(handle, centre, annotation.rotation);
    return handles;
}

std::optional<QPointF> MarkupModel::rotateHandle(qsizetype index, double gap) const
{
    if (!validIndex(index))
        return std::nullopt;
    const Annotation& annotation = m_annotations.at(index);
    if (annotation.kind == AnnotationKind::spotlight || annotation.kind == AnnotationKind::magnifier)
        return std::nullopt;
    if (lineLike(annotation)) {
        const auto [centre, side] = lineTurn(annotation);
        return centre + gap * side;
    }
    const QRectF frame = annotation.frame();
    return annotation.world(QPointF(frame.center().x(), frame.top() - gap));
}

std::pair<QPointF, QPointF> MarkupModel::lineTurn(const Annotation& annotation)
{
    if (annotation.points.isEmpty())
        return {QPointF(0, 0), QPointF(0, -1)};
    const QPointF a = annotation.points.first();
    const QPointF b = annotation.points.last();
    const QPointF d = b - a;
    const double length = std::max(std::hypot(d.x(), d.y()), 0.001);
    const QPointF normal(d.y() / length, -d.x() / length);
    const bool flip = normal.y() > 0 || (normal.y() == 0 && normal.x() > 0);
    return {(a + b) / 2, flip ? -normal : normal};
}

std::optional<int> MarkupModel::handleHit(QPointF point, double tolerance, double gap) const
{
    if (!m_selection || !m_also.isEmpty() || !validIndex(*m_selection) || !finitePoint(point))
        return std::nullopt;
    const qsizetype index = *m_selection;
    const auto near = [&](QPointF handle) {
        return std::hypot(handle.x() - point.x(), handle.y() - point.y()) <= tolerance;
    };
    const QList<QPointF> adjust = adjustHandles(index);
    for (qsizetype number = 0; number < adjust.size(); ++number) {
        if (near(adjust.at(number)))
            return firstAdjustHandle + int(number);
    }
    if (const std::optional<QPointF> rotate = rotateHandle(index, gap); rotate && near(*rotate))
        return rotateHandleNumber;
    const QList<QPointF> corners = handles(index);
    for (qsizetype number = 0; number < corners.size(); ++number) {
        if (near(corners.at(number)))
            return int(number);
    }
    return std::nullopt;
}

void MarkupModel::beginResize(qsizetype index, int handle)
{
    if (!validIndex(index))
        return;
    // A corner or end, the rotate handle, or an adjustment handle the shape has.
    const bool known = (handle >= 0 && handle < 4) || handle == rotateHandleNumber
                       || (handle >= firstAdjustHandle
                           && handle - firstAdjustHandle < adjustHandles(index).size());
    if (!known)
        return;
    checkpoint();
    m_resizeOrigin = ResizeOrigin{index, handle, m_annotations.at(index)};
}

void MarkupModel::resize(QPointF to, bool snap)
{
    if (!m_resizeOrigin || !validIndex(m_resizeOrigin->index) || !finitePoint(to))
        return;
    const Annotation& origin = m_resizeOrigin->annotation;
    const int handle = m_resizeOrigin->handle;
    const QRectF frame = origin.frame();
    Annotation result = origin;

    if (handle == rotateHandleNumber && lineLike(origin)) {
        if (origin.points.isEmpty())
            return;
        const auto [centre, side] = lineTurn(origin);
        double delta = std::atan2(to.y() - centre.y(), to.x() - centre.x())
                       - std::atan2(side.y(), side.x());
        if (snap) {
            const QPointF d = origin.points.last() - origin.points.first();
            const double direction = std::atan2(d.y(), d.x());
            delta = std::round((direction + delta) / snapStep) * snapStep - direction;
        }
        for (QPointF& point : result.points)
            point = turnedAbout(point, centre, delta);
    } else if (handle == rotateHandleNumber) {
        const QPointF centre = frame.center();
        double angle = std::atan2(to.y() - centre.y(), to.x() - centre.x()) + std::numbers::pi / 2;
        if (snap)
            angle = std::round(angle / snapStep) * snapStep;
        result.rotation = std::fmod(angle, 2 * std::numbers::pi);
    } else if (handle < firstAdjustHandle) {
        const QPointF q = origin.local(to);
        if (lineLike(origin)) {
            if (origin.points.isEmpty())
                return;
            if (handle == 0)
                result.points.first() = q;
            else
                result.points.last() = q;
        } else {
            const QPointF fixed = corner(frame, ((handle % 4) + 6) % 4);
            const QRectF box(std::min(q.x(), fixed.x()), std::min(q.y(), fixed.y()),
                             std::max(std::abs(q.x() - fixed.x()), minimumBox),
                             std::max(std::abs(q.y() - fixed.y()), minimumBox));
            const double sx = box.width() / std::max(1.0, frame.width());
            const double sy = box.height() / std::max(1.0, frame.height());
            for (QPointF& point : result.points) {
                point = box.topLeft()
                        + QPointF((point.x() - frame.left()) * sx, (point.y() - frame.top()) * sy);
            }
            if (origin.kind == AnnotationKind::counter || origin.kind == AnnotationKind::emoji)
                result.width = origin.width * (sx + sy) / 2;
            if (origin.kind == AnnotationKind::emoji)
                result.points = {box.topLeft()};
            if (origin.kind == AnnotationKind::magnifier) {
                const QPointF centre = box.center();
                result.points = {centre, QPointF(centre.x() + std::min(box.width(), box.height()) / 2,
                                                 centre.y())};
            }
            if (origin.rotation != 0) {
                const QPointF centre = frame.center();
                const QPointF newCentre = result.frame().center();
                const QPointF shift =
                    centre + turnedAbout(newCentre - centre, QPointF(), origin.rotation) - newCentre;
                for (QPointF& point : result.points)
                    point += shift;
            }
        }
    } else if (origin.kind == AnnotationKind::shape) {
        result.adjustments = SnapShapes::adjusting(origin.shape, handle - firstAdjustHandle,
                                                   origin.local(to), origin.rect(),
                                                   origin.adjustments);
    }

    QList<Annotation> list = m_annotations;
    list[m_resizeOrigin->index] = result;
    setAnnotations(std::move(list));
}

std::optional<std::pair<MarkupModel::TextBackground, QColor>>
MarkupModel::textBackground(const RichText& text)
{
    const TextAttributes* first = text.attributesAt(0);
    if (!first || !first->background || (*first->background != 1 && *first->background != 2))
        return std::nullopt;
    return std::pair{TextBackground(*first->background),
                     first->backgroundColor.value_or(QColor(Qt::white))};
}

QPainterPath MarkupModel::backgroundPath(TextBackground kind, const QRectF& rect, double pad)
{
    const QRectF box = rect.adjusted(-pad, -0.7 * pad, pad, 0.7 * pad);
    const double radius = std::min(1.2 * pad, box.height() / 2);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (kind == TextBackground::bubble) {
        const double tail = std::min(box.height(), std::max(box.height() / 2, 2 * pad));
        path.moveTo(box.left() + 0.12 * box.width(), box.bottom() - 1);
        path.lineTo(box.left() + 0.06 * box.width(), box.bottom() + tail);
        path.lineTo(box.left() + 0.28 * box.width(), box.bottom() - 1);
        path.closeSubpath();
    }
    return path;
}

// --- selection edits ---

void MarkupModel::recolorSelection(const QColor& color)
{
    QList<qsizetype> indices;
    for (qsizetype index : allSelected()) {
        if (m_annotations.at(index).kind != AnnotationKind::text)
            indices.append(index);
    }
    if (indices.isEmpty())
        return;
    checkpoint();
    QList<Annotation> list = m_annotations;
    for (qsizetype index : indices)
        list[index].color = color;
    setAnnotations(std::move(list));
}

void MarkupModel::changeStyle(const std::function<void(AnnotationStyle&)>& change)
{
    AnnotationStyle current = m_style;
    change(current);
    setStyle(current);
    const QList<qsizetype> indices = allSelected();
    if (indices.isEmpty())
        return;
    checkpoint();
    QList<Annotation> list = m_annotations;
    for (qsizetype index : indices)
        change(list[index].style);
    setAnnotations(std::move(list));
}

void MarkupModel::setWidth(double width)
{
    if (!std::isfinite(width))
        return;
    if (m_width != width) {
        m_width = width;
        emit settingsChanged();
    }
    QList<Annotation> list = m_annotations;
    bool changed = false;
    for (qsizetype index : allSelected()) {
        const AnnotationKind kind = list.at(index).kind;
        if (kind != AnnotationKind::text && kind != AnnotationKind::blur) {
            list[index].width = width;
            changed = true;
        }
    }
    if (changed)
        setAnnotations(std::move(list));
}

void MarkupModel::duplicateSelection()
{
    const QList<qsizetype> selected = allSelected();
    if (selected.isEmpty())
        return;
    checkpoint();
    const double offset = std::max(12.0, m_base.width() / 80.0);
    QList<Annotation> list = m_annotations;
    QList<qsizetype> copies;
    for (qsizetype index : selected) {
        Annotation copy = list.at(index);
        for (QPointF& point : copy.points)
            point += QPointF(offset, offset);
        if (copy.kind == AnnotationKind::counter) {
            std::optional<qint64> largest;
            for (const Annotation& annotation : list) {
                if (annotation.kind == AnnotationKind::counter)
                    largest = std::max(largest.value_or(annotation.number), annotation.number);
            }
            copy.number = oneMore(largest.value_or(0));
        }
        list.append(copy);
        copies.append(list.size() - 1);
    }
    setAnnotations(std::move(list));
    setSelection(copies.first(), QSet<qsizetype>(copies.cbegin() + 1, copies.cend()));
}

void MarkupModel::moveSelection(bool toFront)
{
    const QList<qsizetype> selected = allSelected();
    if (selected.isEmpty())
        return;
    checkpoint();
    QList<Annotation> list = m_annotations;
    QList<Annotation> moved;
    for (qsizetype index : selected)
        moved.append(list.at(index));
    for (auto index = selected.crbegin(); index != selected.crend(); ++index)
        list.removeAt(*index);
    QSet<qsizetype> also;
    qsizetype primary = 0;
    if (toFront) {
        primary = list.size();
        list.append(moved);
    } else {
        list = moved + list;
    }
    for (qsizetype index = primary + 1; index < primary + moved.size(); ++index)
        also.insert(index);
    setAnnotations(std::move(list));
    setSelection(primary, also);
}

void MarkupModel::toggleInSelection(qsizetype index)
{
    if (!validIndex(index))
        return;
    if (m_selection == index) {
        if (m_also.isEmpty()) {
            setSelection(std::nullopt);
            return;
        }
        const qsizetype smallest = *std::min_element(m_also.cbegin(), m_also.cend());
        QSet<qsizetype> rest = m_also;
        rest.remove(smallest);
        setSelection(smallest, rest);
    } else if (m_also.contains(index)) {
        QSet<qsizetype> rest = m_also;
        rest.remove(index);
        setSelection(m_selection, rest);
    } else if (!m_selection) {
        setSelection(index, m_also);
    } else {
        QSet<qsizetype> more = m_also;
        more.insert(index);
        setSelection(m_selection, more);
    }
}

void MarkupModel::select(const QRectF& marquee)
{
    if (!finiteBox(marquee))
        return;
    const QRectF area = marquee.normalized();
    QList<qsizetype> hits;
    for (qsizetype index = 0; index < m_annotations.size(); ++index) {
        if (meets(m_annotations.at(index).turnedBounds(), area))
            hits.append(index);
    }
    if (hits.isEmpty())
        setSelection(std::nullopt);
    else
        setSelection(hits.first(), QSet<qsizetype>(hits.cbegin() + 1, hits.cend()));
}

void MarkupModel::erase(QPointF point)
{
    const std::optional<qsizetype> index = hit(point);
    if (!index)
        return;
    if (!m_erasing) {
        checkpoint();
        m_erasing = true;
    }
    QList<Annotation> list = m_annotations;
    list.removeAt(*index);
    setAnnotations(std::move(list));
}

void MarkupModel::addNumber(QPointF point)
{
    if (!finitePoint(point))
        return;
    const qint64 number = m_numberOverride.value_or(nextCounter());
    Annotation counter;
    counter.kind = AnnotationKind::counter;
    counter.number = number;
    counter.points = {point};
    counter.color = m_color;
    counter.width = m_width;
    counter.style = m_style;
    add(counter);
    if (m_numberOverride)
        setNumberOverride(oneMore(number));
}

void MarkupModel::setCropRatio(std::optional<double> ratio)
{
    if (ratio && !std::isfinite(*ratio))
        return;
    if (m_cropRatio != ratio) {
        m_cropRatio = ratio;
        emit settingsChanged();
    }
    if (!ratio || *ratio <= 0 || !m_cropRect)
        return;
    const QRectF crop = *m_cropRect;
    const double width = crop.width();
    if (width <= 0)
        return;
    const double scale =
        std::min({1.0, m_base.width() / width, m_base.height() / (width / *ratio)});
    const QSizeF size(scale * width, scale * width / *ratio);
    const QPointF centre = crop.center();
    const double left =
        std::min(std::max(centre.x() - size.width() / 2, 0.0), m_base.width() - size.width());
    const double top =
        std::min(std::max(centre.y() - size.height() / 2, 0.0), m_base.height() - size.height());
    setCropRect(QRectF(QPointF(left, top), size));
}

void MarkupModel::pickShape(SnapShape shape)
{
    if (m_shape != shape) {
        m_shape = shape;
        emit settingsChanged();
    }
    setTool(MarkupTool::shapes);
    if (SnapShapes::section(shape) == ShapeSection::arrows
        && m_style.fill == AnnotationStyle::Fill::outline) {
        AnnotationStyle filled = m_style;
        filled.fill = AnnotationStyle::Fill::solid;
        setStyle(filled);
    }
}

std::optional<SnapShape> MarkupModel::activeShape() const
{
    if (selectedKind() == AnnotationKind::shape)
        return m_annotations.at(*m_selection).shape;
    switch (m_tool) {
    case MarkupTool::line:
        return SnapShape::line;
    case MarkupTool::arrow:
        return SnapShape::arrow;
    case MarkupTool::shapes:
        return m_shape;
    default:
        return std::nullopt;
    }
}

// --- layers and crop fields ---

void MarkupModel::moveLayers(const QList<qsizetype>& from, qsizetype to)
{
    const qsizetype count = m_annotations.size();
    QList<qsizetype> positions;
    for (qsizetype position : from) {
        if (position >= 0 && position < count && !positions.contains(position))
            positions.append(position);
    }
    if (positions.isEmpty() || to < 0 || to > count)
        return;
    std::sort(positions.begin(), positions.end());
    checkpoint();
    const QList<Annotation> display(m_annotations.crbegin(), m_annotations.crend());
    QList<Annotation> moved;
    for (qsizetype position : positions)
        moved.append(display.at(position));
    QList<Annotation> reordered;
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

void MarkupModel::setCropValue(CropField field, qint64 value)
{
    QRectF crop = m_cropRect.value_or(QRectF(QPointF(0, 0), QSizeF(m_base.size())));
    const double v = value < 0 ? 0.0 : double(value);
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
    if (visible.isEmpty())
        return m_base;
    if (!m_painter || m_base.isNull())
        return std::nullopt;
    QImage picture = canvasOf(m_base.size());
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(0, 0, m_base);
    m_painter(painter, visible, m_base);
    painter.end();
    return picture;
}

void MarkupModel::replacePicture(const QImage& picture)
{
    checkpoint();
    setBase(picture);
    setAnnotations({});
    clearSelection();
}

void MarkupModel::crop(const QRectF& rect)
{
    commitEditing();
    if (!finiteBox(rect))
        return;
    const QRectF area = rect.normalized();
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
        for (QPointF& point : annotation.points)
            point -= cut.topLeft();
    }
    setAnnotations(std::move(list));
    clearSelection();
    setCropRect(std::nullopt);
}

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
    const double exactHeight = std::round(double(flat->height()) * width / flat->width());
    // No larger picture than the framing could compose, so a mistyped width cannot exhaust
    // the memory.
    if (width > Framing::largestSide || exactHeight > Framing::largestSide ||
        double(width) * exactHeight * 4 > double(Framing::largestBytes))
        return;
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
