#pragma once

#include "markup/annotation.h"
#include "markup/annotation_style.h"
#include "markup/crop_ratios.h"
#include "markup/markup_history.h"
#include "markup/markup_tool.h"
#include "markup/snap_shape.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

// The state of one markup editor: the picture, the annotations on it back to front, the
// current tool and its settings, the selection, the crop frame and the undo history. Pure
// model: views read it, change it only through its operations and redraw on its signals.
//
// Every operation that changes the annotations or the picture takes exactly one undo step
// before its first change (a drag is one step); an operation that finds nothing to do, or is
// given an index out of range or a point that is not a number, changes nothing and takes no
// step. Geometry is in picture pixels, origin at the top-left corner, y growing downward.
class MarkupModel final : public QObject {
    Q_OBJECT

public:
    // A handle of the selected annotation: 0 to 3 a box's corners (top-left, top-right,
    // bottom-right, bottom-left) or 0 and 1 a line's ends, the rotate handle, and the
    // adjustment handles of a library shape from firstAdjustHandle on.
    static constexpr int rotateHandleNumber = 100;
    static constexpr int firstAdjustHandle = 200;

    enum class FrameStyle { border, margin, background };
    enum class CropField { x, y, width, height };

    // Paints annotations over a picture being flattened; the picture is the source that blur
    // and magnifier annotations read. The model paints with MarkupRender unless told otherwise.
    using Painter = std::function<void(QPainter&, const QList<Annotation>&, const QImage&)>;

    struct ResizeOrigin {
        qsizetype index = 0;
        int handle = 0;
        Annotation annotation;
    };

    explicit MarkupModel(const QImage& picture, QObject* parent = nullptr);
    MarkupModel(const MarkupModel&) = delete;
    MarkupModel& operator=(const MarkupModel&) = delete;

    void setPainter(Painter painter);
    // The undo history's byte budget (MarkupHistory::defaultBudget unless changed); set
    // before the first step.
    void setHistoryBudget(qint64 bytes);

    // --- state ---
    const QImage& base() const { return m_base; }
    QSize size() const { return m_base.size(); }
    const QImage& original() const { return m_original; }
    const QList<Annotation>& annotations() const { return m_annotations; }
    bool annotationsTouched() const { return m_touched; }
    const MarkupHistory& history() const { return m_history; }

    MarkupTool tool() const { return m_tool; }
    // Sets the tool (the same one included); any tool but select clears the selection.
    void setTool(MarkupTool tool);

    std::optional<qsizetype> selection() const { return m_selection; }
    const QSet<qsizetype>& also() const { return m_also; }
    void setSelection(std::optional<qsizetype> primary, const QSet<qsizetype>& also = {});
    // The valid selected indices, primary and further ones, ascending and without duplicates.
    QList<qsizetype> allSelected() const;
    bool selectedBlur() const;
    // The kind of the primary selected annotation, when that index is valid.
    std::optional<AnnotationKind> selectedKind() const;

    const AnnotationStyle& style() const { return m_style; }
    void setStyle(const AnnotationStyle& style);
    SnapShape shape() const { return m_shape; }
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    double width() const { return m_width; }
    double blurLevel() const { return m_blurLevel; }
    std::optional<qint64> numberOverride() const { return m_numberOverride; }
    void setNumberOverride(std::optional<qint64> number);
    std::optional<double> cropRatio() const { return m_cropRatio; }
    std::optional<QRectF> cropRect() const { return m_cropRect; }
    void setCropRect(std::optional<QRectF> rect);
    bool erasing() const { return m_erasing; }
    // The canvas ends an eraser drag, so the next one takes an undo step of its own.
    void endErasing() { m_erasing = false; }
    // The canvas zoom; nothing fits the picture to the window.
    std::optional<double> zoom() const { return m_zoom; }
    void setZoom(std::optional<double> zoom);
    const QString& emoji() const { return m_emoji; }
    void setEmoji(const QString& emoji);
    // The selection rectangle and the annotation being dragged out, during a gesture.
    std::optional<QRectF> marquee() const { return m_marquee; }
    void setMarquee(std::optional<QRectF> marquee);
    const std::optional<Annotation>& draft() const { return m_draft; }
    void setDraft(std::optional<Annotation> draft);
    const QHash<qsizetype, QList<QPointF>>& moveOrigins() const { return m_moveOrigins; }
    void endMove() { m_moveOrigins.clear(); }
    const std::optional<ResizeOrigin>& resizeOrigin() const { return m_resizeOrigin; }
    void endResize() { m_resizeOrigin.reset(); }

    // 1 + the largest counter number, 1 with no counter; never past the largest number.
    qint64 nextCounter() const;
    // Whether closing the editor has anything to write back.
    bool isEdited() const;
    // Marks the model as opened from a stored document with these annotations.
    void loadDocument(const QList<Annotation>& annotations);

    // --- history ---
    void checkpoint();
    void undo();
    void redo();
    bool canUndo() const { return m_history.undoCount() > 0; }
    bool canRedo() const { return m_history.redoCount() > 0; }
    // Replaces the picture unless it is the very same one.
    void setBase(const QImage& picture);

    // --- drawing and selecting ---
    void add(const Annotation& annotation);
    // The topmost visible annotation whose bounds, grown by 6 pixels, hold the point.
    std::optional<qsizetype> hit(QPointF point) const;
    void beginMove(qsizetype index);
    // Places every annotation being moved at its points from beginMove plus `offset`.
    void move(QPointF offset);
    void deleteSelection();
    void setBlurLevel(double level);

    // --- handles ---
    QList<QPointF> handles(qsizetype index) const;
    QList<QPointF> adjustHandles(qsizetype index) const;
    std::optional<QPointF> rotateHandle(qsizetype index, double gap) const;
    // A line's centre and the unit vector of the side its rotate handle sits on.
    static std::pair<QPointF, QPointF> lineTurn(const Annotation& annotation);
    std::optional<int> handleHit(QPointF point, double tolerance, double gap) const;
    void beginResize(qsizetype index, int handle);
    // One step of a handle drag, always from the annotation as it was at beginResize;
    // `snap` turns in 15° steps.
    void resize(QPointF to, bool snap = false);
    // The label or speech bubble outline behind a text, around `rect`.
    enum class TextBackground { none, label, bubble };
    static QPainterPath backgroundPath(TextBackground kind, const QRectF& rect, double pad);
    // The background behind a text and its colour (white when none is stored), from its
    // first character; nothing for an empty text or a kind other than label and bubble.
    static std::optional<std::pair<TextBackground, QColor>> textBackground(const RichText& text);

    // --- selection edits ---
    void recolorSelection(const QColor& color);
    void setWidth(double width);
    void duplicateSelection();
    void moveSelection(bool toFront);
    void toggleInSelection(qsizetype index);
    void select(const QRectF& marquee);
    void erase(QPointF point);
    void addNumber(QPointF point);
    void setCropRatio(std::optional<double> ratio);
    void pickShape(SnapShape shape);
    std::optional<SnapShape> activeShape() const;

    // --- layers and crop fields ---
    // Moves the rows at these display positions (front first) before the row at `to`.
    void moveLayers(const QList<qsizetype>& from, qsizetype to);
    void toggleHidden(qsizetype index);
    void removeLayer(qsizetype index);
    void selectLayer(qsizetype index);
    qint64 cropValue(CropField field) const;
    void setCropValue(CropField field, qint64 value);

    // --- the picture ---
    // The picture with every visible annotation painted in; nothing when that cannot be made.
    std::optional<QImage> flattened() const;
    void crop(const QRectF& rect);
    void rotate();
    void flip();
    void resizePicture(int width);
    void addFrame(FrameStyle style);
    // Adds a picture as an image annotation centred on the picture, at most half its width;
    // false when there is no picture to add.
    bool insertImage(const QImage& picture);

signals:
    void pictureChanged();
    void annotationsChanged();
    void toolChanged();
    void selectionChanged();
    void settingsChanged();
    void cropChanged();
    void gestureChanged();
    void historyChanged();

private:
    bool validIndex(qsizetype index) const { return index >= 0 && index < m_annotations.size(); }
    MarkupSnapshot snapshot() const { return {m_base, m_annotations}; }
    void restore(const MarkupSnapshot& snapshot);
    void setAnnotations(QList<Annotation> annotations);
    void clearSelection() { setSelection(std::nullopt); }
    // Makes `picture` the base with every annotation burnt into it, as one undo step.
    void replacePicture(const QImage& picture);

    QImage m_base;
    QImage m_original;
    QList<Annotation> m_annotations;
    bool m_touched = false;
    bool m_loadedDocument = false;
    MarkupTool m_tool = MarkupTool::pen;
    std::optional<qsizetype> m_selection;
    QSet<qsizetype> m_also;
    AnnotationStyle m_style;
    SnapShape m_shape = SnapShape::rightArrow;
    QColor m_color;
    double m_width = 3;
    double m_blurLevel = 0.4;
    std::optional<qint64> m_numberOverride;
    std::optional<double> m_cropRatio;
    std::optional<double> m_zoom;
    QString m_emoji = QStringLiteral("\U0001F44D");
    std::optional<QRectF> m_marquee;
    std::optional<Annotation> m_draft;
    std::optional<QRectF> m_cropRect;
    bool m_erasing = false;
    QHash<qsizetype, QList<QPointF>> m_moveOrigins;
    std::optional<ResizeOrigin> m_resizeOrigin;
    MarkupHistory m_history;
    Painter m_painter;
};
