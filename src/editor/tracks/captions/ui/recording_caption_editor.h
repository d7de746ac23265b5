#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/captions/recording_caption.h"

#include <QLayout>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;
class QToolButton;

// A layout that lines its items up left to right and starts a new line when the next one does
// not fit; a line's first item never wraps. Lines are top-aligned, as tall as their tallest item.
class RecordingCaptionFlow final : public QLayout {
public:
    explicit RecordingCaptionFlow(int spacing, QWidget* parent = nullptr);
    ~RecordingCaptionFlow() override;

    // The size the items take within `limit` points of width.
    QSize sizeWithin(int limit) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return sizeWithin(width).height(); }
    QSize sizeHint() const override { return sizeWithin(260); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int gap_;
    QList<QLayoutItem*> items_;
};

// The words of one caption as chips: the word under the playhead in the accent colour, a click
// puts the playhead on the word, a chip's menu splits the caption before its word.
class RecordingCaptionWordList final : public QWidget {
    Q_OBJECT

public:
    RecordingCaptionWordList(RecordingEditorModel& model, const RecordingCaption& caption, QWidget* parent = nullptr);

    void setCaption(const RecordingCaption& caption);
    // The word shown at output time `time`: the last one started by then, while the caption
    // lasts; none off the cut.
    static std::optional<int> current(const RecordingCaption& caption, const RecordingCut& cut, double time);
    const std::vector<QToolButton*>& chips() const { return chips_; }
    // The chip's menu, filled (tests).
    void fillMenu(QMenu& menu, int word);

private:
    void follow();

    RecordingEditorModel& model_;
    RecordingCaption caption_;
    RecordingCaptionFlow* flow_ = nullptr;
    std::vector<QToolButton*> chips_;
};

// The selected caption's editor: its text to type into (one undo step for each run of typing),
// its words, and split, join and delete buttons; "Done" leaves the selection. Empty once the
// caption is gone.
class RecordingCaptionEditor final : public QWidget {
    Q_OBJECT

public:
    RecordingCaptionEditor(RecordingEditorModel& model, const QUuid& caption, QWidget* parent = nullptr);

    const QUuid& caption() const { return caption_; }
    QPlainTextEdit* field() const { return field_; }
    RecordingCaptionWordList* words() const { return words_; }
    QPushButton* join() const { return join_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void takeFocus();

    RecordingEditorModel& model_;
    QUuid caption_;
    QPlainTextEdit* field_ = nullptr;
    RecordingCaptionWordList* words_ = nullptr;
    QPushButton* split_ = nullptr;
    QPushButton* join_ = nullptr;
    QToolButton* delete_ = nullptr;
    QWidget* body_ = nullptr;
    bool writing_ = false;
};
