/*
 * Ties a line edit to one stored text of the model in both directions. Typing goes out through
 * textEdited, and outside changes come in through follow. typing_ marks an open run, which end
 * closes once, whichever of its callers comes first.
 */
#include "editor/tracks/canvas/ui/recording_frame_words_field.h"

RecordingFrameWordsField::RecordingFrameWordsField(RecordingEditorModel& model, RecordingEditorModel::FrameWords words,
                                                   const QString& prompt, QWidget* parent)
    : QLineEdit(parent), model_(&model), words_(words)
{
    setPlaceholderText(prompt);
    setAccessibleName(prompt);
    setText(stored());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& draft) {
        if (!model_ || draft == stored())
            return;
        typing_ = true;
        model_->typeFrame(words_, draft);
    });
    connect(this, &QLineEdit::editingFinished, this, &RecordingFrameWordsField::end);
    connect(&model, &RecordingEditorModel::stateChanged, this, &RecordingFrameWordsField::follow);
}

RecordingFrameWordsField::~RecordingFrameWordsField()
{
    end();
}

QString RecordingFrameWordsField::stored() const
{
    if (!model_)
        return {};
    const RecordingFrameStyle& frame = model_->canvas().frame;
    return words_ == RecordingEditorModel::FrameWords::title ? frame.title : frame.address;
}

void RecordingFrameWordsField::follow()
{
    const QString now = stored();
    if (now != text()) {
        // An undo or another edit: the field shows what is stored, its cursor kept in range.
        const int cursor = cursorPosition();
        // setText moves the cursor to the end, hence the saved position: 12 in a new text of 5
        // characters becomes 5. It doesn't emit textEdited, so nothing goes back to the model.
        setText(now);
        setCursorPosition(std::min<int>(cursor, int(now.size())));
    }
}

void RecordingFrameWordsField::end()
{
    if (!typing_)
        return;
    // Cleared before the call, so that a signal leading back here finds the run already ended.
    typing_ = false;
    if (model_)
        model_->endChange();
}

void RecordingFrameWordsField::hideEvent(QHideEvent* event)
{
    end();
    QLineEdit::hideEvent(event);
}
