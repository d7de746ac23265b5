#pragma once

#include "markup/annotation.h"
#include "markup/markup_model.h"

#include <QPainterPath>
#include <QRectF>
#include <QTextEdit>
#include <QUuid>

#include <optional>

// The editable text view laid over the canvas while a text annotation is being typed. It
// shows the model's text at the canvas's scale (view points), hands itself to the model as its
// MarkupTextView, and writes every change back into the model in picture pixels. Escape ends
// the edit through the model. The dashed frame and the label or bubble behind the text are
// painted by the canvas (they never take clicks). Main thread only.
class MarkupTextEditor final : public QTextEdit, public MarkupTextView {
    Q_OBJECT

public:
    // Where the editor sits on a canvas at `scale`, in the canvas's view points.
    struct Placement {
        QRectF box;  // the text box: its width and the taller of the box and the text
        QRectF text; // the text view inside it, placed by the vertical alignment
        // The label or bubble behind the text, and its colour; an empty path for none.
        QPainterPath background;
        QColor backgroundColor;
    };
    static Placement placement(const MarkupModel& model, const TextEditState& state, double scale);

    MarkupTextEditor(MarkupModel& model, const TextEditState& state, double scale,
                     QWidget* parent = nullptr);
    ~MarkupTextEditor() override;

    const QUuid& editId() const { return id_; }
    double scale() const { return scale_; }

    // MarkupTextView, in view points.
    RichText text() const override;
    void setText(const RichText& text) override;
    std::pair<qsizetype, qsizetype> selectedRange() const override;
    TextAttributes typingAttributes() const override;
    void setTypingAttributes(const TextAttributes& attributes) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textEdited();

    MarkupModel& model_;
    const QUuid id_;
    const double scale_;
    bool loading_ = false;
};
