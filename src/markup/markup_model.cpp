/*
 * Holds the editor's state and turns each user action into a change of it followed by a signal. An
 * annotation edit copies the list, alters the copy and passes it to setAnnotations; where it is
 * undoable, a checkpoint comes first, because a snapshot records the state as it stands. Moves
 * split into a begin call, which takes the checkpoint and stores the starting points, and steps
 * computed from those points. The selection consists of indices into the list, so readers check
 * them against its current length.
 */
#include "markup/markup_model.h"
#include "markup/markup_model_parts.h"

using namespace markup_parts;

// The default stroke width is a 300th of the picture's width but at least 3: a picture 1500 wide
// gets 5, one 600 wide gets 3.
MarkupModel::MarkupModel(const QImage& picture, QObject* parent)
    : QObject(parent), m_base(picture), m_original(picture), m_color(255, 59, 48),
      m_width(std::max(3.0, picture.width() / 300.0)), m_painter(&MarkupRender::paint)
{
    // The cast lets the model run under a plain QCoreApplication, where no screen can be asked and
    // the default scale stays.
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (const QScreen* screen = gui ? QGuiApplication::primaryScreen() : nullptr)
        m_pointScale = screen->devicePixelRatio();
}

std::unique_ptr<MarkupModel> MarkupModel::restored(const SnapDocument& document, QObject* parent)
{
    if (document.picture.isNull())
        return nullptr;
    auto model = std::make_unique<MarkupModel>(document.picture, parent);
    // The fields are set directly, not through the setters, so loading emits no signals and does
    // not mark the model as touched.
    model->m_annotations = document.annotations;
    model->m_framing = document.framing;
    // This is the baseline isEdited compares against; without it, a document with framing of its
    // own would count as edited at once.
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
    // Committing comes first so that a text still being typed reaches the stored annotations.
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
    // The history object is replaced as a whole, so steps recorded before this call are gone.
    m_history = MarkupHistory(bytes);
    emit historyChanged();
}

// --- state ---

void MarkupModel::setTool(MarkupTool tool)
{
    // This runs even when the tool stays the same, so picking the current tool again still ends a
    // text edit.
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
    // The set has no order of its own, so sorting is needed: deleteSelection and moveSelection
    // remove from the highest index down, and moveSelection and duplicateSelection keep the
    // stacking order by going upward.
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
    // Non-finite rectangles are refused, while an empty optional passes and removes the crop
    // frame.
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
        // The first counter found seeds the maximum, so negative numbers work: counters -5 and -3
        // lead to -2, not to 1.
        if (annotation.kind == AnnotationKind::counter)
            largest = std::max(largest.value_or(annotation.number), annotation.number);
    }
    return largest ? oneMore(*largest) : 1;
}

bool MarkupModel::isEdited() const
{
    // Cache keys compare identity, not pixels. Undoing back to the first picture brings back the
    // same shared image, so it no longer counts as a change.
    if (m_base.cacheKey() != m_original.cacheKey())
        return true;
    if (m_framing != m_loadedFraming)
        return true;
    // For a loaded document the touched flag decides, and undo sets it too, so an edit that was
    // undone still counts. Without a document only the presence of annotations matters, so adding
    // one and undoing it leaves the editor unedited.
    if (m_loadedDocument)
        return m_touched;
    return !m_annotations.isEmpty();
}

void MarkupModel::loadDocument(const QList<Annotation>& annotations)
{
    m_loadedDocument = true;
    // Assigned directly because setAnnotations would mark the model as touched.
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
    // The present state goes in as the redo entry, so it must be captured before restore replaces
    // it.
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

// The picture is replaced first, so pictureChanged is emitted while the old annotations are still
// in place. The selection is not part of a snapshot and may point past the end of the restored
// list, which is why allSelected filters its indices.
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
    // Selection follows setAnnotations because the new index is the last one in the updated list.
    if (MarkupTools::drawsShapes(m_tool))
        setSelection(m_annotations.size() - 1);
}

std::optional<qsizetype> MarkupModel::hit(QPointF point) const
{
    if (!finitePoint(point))
        return std::nullopt;
    // The list runs back to front, so searching from the end finds the topmost annotation first.
    for (qsizetype index = m_annotations.size() - 1; index >= 0; --index) {
        const Annotation& annotation = m_annotations.at(index);
        if (annotation.hidden)
            continue;
        const QRectF grown = annotation.bounds().adjusted(-hitSlop, -hitSlop, hitSlop, hitSlop);
        // The bounds are unturned, so for a rotated annotation the point is turned back instead of
        // the box being turned.
        const QPointF p = annotation.rotation != 0 ? annotation.local(point) : point;
        // The left and top edges count as inside, the right and bottom ones do not: bounds from 10
        // to 20 grown by 6 accept 4 up to just below 26.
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
    // An annotation outside the selection is moved together with the selection, not in place of
    // it.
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
        // The offset is the total since beginMove, not the distance since the last call: offsets
        // of 5 and then 8 leave a point 8 from its start.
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
    // Removing from the highest index down keeps the remaining indices valid; taking out 1 before
    // 3 would make 3 point at the wrong annotation.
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
    // A primary selected blur is adjusted first; failing that, with the blur tool active, the
    // topmost annotation if it is a blur, so the level can still be tuned right after drawing.
    if (selectedBlur())
        target = *m_selection;
    else if (m_tool == MarkupTool::blur && !m_annotations.isEmpty()
             && m_annotations.last().kind == AnnotationKind::blur)
        target = m_annotations.size() - 1;
    if (!target)
        return;
    QList<Annotation> list = m_annotations;
    // The level scales a 40th of the picture's width, with a floor of 20, plus 4. At level 0.5 a
    // picture 1600 wide gives 24, and one 400 wide gives 14.
    list[*target].width = level * std::max(m_base.width() / 40.0, 20.0) + 4;
    setAnnotations(std::move(list));
}

// --- selection edits ---

void MarkupModel::recolorSelection(const QColor& color)
{
    QList<qsizetype> indices;
    for (qsizetype index : allSelected()) {
        // Text is filtered out before the checkpoint, so a selection of text alone takes no undo
        // step.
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
    // The callback runs once on the current style and once more for each selected annotation, so
    // it must bear repeated calls and set just the fields it means to change.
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
        // A blur's width is derived from its level in setBlurLevel, so a stroke width must not
        // overwrite it.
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
    // Copies are shifted by an 80th of the picture's width, at least 12, so they do not hide the
    // originals: 20 for a picture 1600 wide.
    const double offset = std::max(12.0, m_base.width() / 80.0);
    QList<Annotation> list = m_annotations;
    QList<qsizetype> copies;
    for (qsizetype index : selected) {
        Annotation copy = list.at(index);
        for (QPointF& point : copy.points)
            point += QPointF(offset, offset);
        if (copy.kind == AnnotationKind::counter) {
            std::optional<qint64> largest;
            // The search covers the growing list, copies included, so each copied counter gets a
            // fresh number: with counters 1, 2 and 3, duplicating 1 and 2 yields 4 and 5.
            for (const Annotation& annotation : list) {
                if (annotation.kind == AnnotationKind::counter)
                    largest = std::max(largest.value_or(annotation.number), annotation.number);
            }
            copy.number = oneMore(largest.value_or(0));
        }
        // Appending leaves the originals' indices valid for the rest of the loop.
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
        // The end of the list is the front. With five annotations and 1 and 3 selected, three
        // remain after removal, so the moved ones become 3, the primary, and 4; sent to the back
        // they become 0 and 1.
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
        // When the primary is toggled off, the lowest further index takes its place: primary 4
        // with 2 and 6 becomes primary 2 with 6.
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
    // Normalizing allows a marquee dragged up or to the left, whose width or height is negative.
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
    // The checkpoint waits for the first annotation actually hit, and the flag then holds until
    // endErasing, so a whole drag is one step and a drag that hits nothing takes none.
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
    // An override moves on by itself: starting at 10, the next counters placed are 10, 11 and 12.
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
    // A missing, zero or negative ratio is stored but leaves the crop frame as it is.
    if (!ratio || *ratio <= 0 || !m_cropRect)
        return;
    const QRectF crop = *m_cropRect;
    const double width = crop.width();
    if (width <= 0)
        return;
    // The crop keeps its width and takes its height from the ratio, shrinking only if it would not
    // fit. In a picture of 1000 by 600, a crop 800 wide at ratio 1 needs a height of 800, so the
    // scale is 0.75 and the result 600 by 600.
    const double scale =
        std::min({1.0, m_base.width() / width, m_base.height() / (width / *ratio)});
    const QSizeF size(scale * width, scale * width / *ratio);
    const QPointF centre = crop.center();
    // The centre is kept where possible and the frame is then pushed back inside: 600 wide around
    // x = 900 would start at 600, but is held at 400 in a picture 1000 wide.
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
    // The shape is stored before the tool changes, so listeners to toolChanged already see the new
    // shape.
    setTool(MarkupTool::shapes);
    // Picking from the arrows section switches an outline fill to solid; other fills are kept.
    if (SnapShapes::section(shape) == ShapeSection::arrows
        && m_style.fill == AnnotationStyle::Fill::outline) {
        AnnotationStyle filled = m_style;
        filled.fill = AnnotationStyle::Fill::solid;
        setStyle(filled);
    }
}

std::optional<SnapShape> MarkupModel::activeShape() const
{
    // A selected shape takes precedence over the tool, so the result describes what is selected
    // rather than what would be drawn next.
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
