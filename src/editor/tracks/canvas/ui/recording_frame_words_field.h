#pragma once

#include "editor/recording_editor_model.h"

#include <QLineEdit>
#include <QPointer>

// The field in which the frame's title or address is typed: every keystroke goes into the
// canvas at once, and a run of typing is one undo step, ended by Return, by leaving the field
// or by the field going away. The field follows the stored text when something else changes it.
class RecordingFrameWordsField final : public QLineEdit {
    Q_OBJECT

public:
    RecordingFrameWordsField(RecordingEditorModel& model, RecordingEditorModel::FrameWords words,
                             const QString& prompt, QWidget* parent = nullptr);
    ~RecordingFrameWordsField() override;

    RecordingEditorModel::FrameWords words() const { return words_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QString stored() const;
    void follow();
    void end();

    QPointer<RecordingEditorModel> model_;
    RecordingEditorModel::FrameWords words_;
    bool typing_ = false;
};
