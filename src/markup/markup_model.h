#pragma once

#include "markup/annotation.h"
#include "markup/annotation_style.h"
#include "markup/crop_ratios.h"
#include "markup/framing.h"
#include "markup/markup_history.h"
#include "markup/markup_tool.h"
#include "markup/rich_text.h"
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
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
struct SnapDocument;

// The live text view of the text being edited, as the model reaches it: its text, with font
// sizes in view points (picture pixels times the view's scale), its selection and its typing
// attributes. The view hands itself to the model with setTextView and takes itself back before
// it goes away.
class MarkupTextView {
public:
    virtual ~MarkupTextView() = default;
    virtual RichText text() const = 0;
    // Replaces the text as one editing batch.
    virtual void setText(const RichText& text) = 0;
    // The selected range: its start and its length (0 for a bare insertion point).
    virtual std::pair<qsizetype, qsizetype> selectedRange() const = 0;
    virtual TextAttributes typingAttributes() const = 0;
    virtual void setTypingAttributes(const TextAttributes& attributes) = 0;
};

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
    // A model resumed from a markup document: its picture, annotations, framing and scale,
    // counting as edited only after a change.
    static std::unique_ptr<MarkupModel> restored(const SnapDocument& document,
                                                 QObject* parent = nullptr);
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
    // Whether closing the editor has anything to write back: a new picture, a framing other
    // than the one opened with, or changed annotations (any annotation, for a picture opened
    // without a document).
    bool isEdited() const;

    // --- framing, scale and the stored document ---
    const Framing& framing() const { return m_framing; }
    void setFraming(const Framing& framing);
    bool loadedDocument() const { return m_loadedDocument; }
    // The history picture this editor writes back to when it closes; set once as it opens.
    const std::optional<QString>& historyPath() const { return m_historyPath; }
    void setHistoryPath(std::optional<QString> path) { m_historyPath = std::move(path); }
    // Picture pixels per point (the screen's device pixel ratio, 2 without a screen).
    double pointScale() const { return m_pointScale; }
    void setPointScale(double scale);
    // The document of the editor's state (committing a text being typed); nothing when the
    // picture cannot be stored.
    std::optional<QByteArray> document();
    // The recognised text of the picture, for the text sheet.
    const std::optional<QString>& ocrText() const { return m_ocrText; }
    void setOcrText(std::optional<QString> text);
    // Recognises the flattened picture's text off the main thread into ocrText(); a result
    // that comes after the model is gone is dropped. Nothing without recognition languages.
    void recognizeText();
    static bool canRecognizeText();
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
    // A style button: `change` applied to the current style, then to the style of every
    // selected annotation on its own (whatever its kind), with one undo step when any is
    // selected.
    void changeStyle(const std::function<void(AnnotationStyle&)>& change);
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

    // --- text ---
    // The text box being typed in, if any.
    const std::optional<TextEditState>& editing() const { return m_editing; }
    MarkupTextView* textView() const { return m_editing ? m_textView : nullptr; }
    double viewScale() const { return m_viewScale; }
    // The inline editor hands in its view and its scale (view points per picture pixel), and
    // nullptr before the view goes away.
    void setTextView(MarkupTextView* view, double viewScale = 1);
    // Updates the text being typed (from the view, in picture pixels).
    void setEditingText(const RichText& text);
    void startNewText(const QRectF& rect);
    void startEditing(qsizetype index);
    // Ends the edit in progress, writing it back as one undo step (an emptied text is removed,
    // a blank new one adds nothing, an unchanged one takes no step).
    void commitEditing();

    TextAttributes defaultTextAttributes() const;
    std::optional<qsizetype> selectedText() const;
    bool showsTextControls() const;
    std::optional<RichText> currentText() const;
    std::optional<TextFont> currentFont() const;
    qint64 currentTextSize() const;
    TextAlignment currentAlignment() const;
    double currentVertical() const;
    // The family of the current font; nothing for the system font or no font.
    std::optional<QString> currentFamily() const;

    using TextApply =
        std::function<void(RichText& text, qsizetype start, qsizetype length, double scale)>;
    using TypingApply = std::function<void(TextAttributes& attributes, double scale)>;
    // The one way text is restyled: the view's selection (or all of it when `whole` or nothing
    // is selected) and its typing attributes while typing, without an undo step; else the whole
    // text of the selected text annotation as one step, its box refitted to the text's height.
    void restyle(bool whole, const TextApply& apply, const TypingApply& typing);
    static void mapFonts(RichText& text, qsizetype start, qsizetype length,
                         const std::function<TextFont(const TextFont&)>& transform);
    static RichText scaled(const RichText& text, double factor);
    // A font of that family (the system font when none is had) at a size with those traits.
    static TextFont rebuiltFont(const std::optional<QString>& family, double size, bool bold,
                                bool italic);

    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void applyColor(const QColor& color);
    void setTextSize(double size);
    void setAlignment(TextAlignment alignment);
    void setVertical(double value);
    void setTextOutline(const std::optional<QColor>& color);
    void setFamily(const std::optional<QString>& family);
    void setTextBackground(TextBackground kind, const QColor& color);

    // --- the picture ---
    // The picture with every visible annotation painted in (committing a text being typed);
    // nothing when that cannot be made.
    std::optional<QImage> flattened();
    void crop(const QRectF& rect);
    void rotate();
    void flip();
    // Scales the picture to that width, its height in proportion; a width below 16, or a
    // picture larger than Framing::largestSide or Framing::largestBytes, does nothing.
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
    // The text being edited, its view or the current text settings changed.
    void textChanged();
    void framingChanged();
    void ocrTextChanged();

private:
    bool validIndex(qsizetype index) const { return index >= 0 && index < m_annotations.size(); }
    MarkupSnapshot snapshot() const { return {m_base, m_annotations}; }
    void restore(const MarkupSnapshot& snapshot);
    void setAnnotations(QList<Annotation> annotations);
    void clearSelection() { setSelection(std::nullopt); }
    // Makes `picture` the base with every annotation burnt into it, as one undo step.
    void replacePicture(const QImage& picture);
    // Restyles every font of the text and the typing font through `rebuild`.
    void restyleFonts(const std::function<TextFont(const TextFont&)>& rebuild);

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
    std::optional<QString> m_historyPath;
    Framing m_framing;
    Framing m_loadedFraming;
    double m_pointScale = 2;
    std::optional<QString> m_ocrText;
    std::optional<TextEditState> m_editing;
    MarkupTextView* m_textView = nullptr;
    double m_viewScale = 1;
    TextAlignment m_pendingAlignment = TextAlignment::natural;
};
