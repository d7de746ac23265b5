#pragma once

#include "recorder/recording_question.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QScreen;

// The window of the recorder's questions: the message, the detail under it, the question's check
// box when it has one, its button (red when it destroys something) and the second button
// ("Cancel" unless the question names it), which Escape presses too. It stands
// above other windows on the display being recorded (the main one when that display is gone or
// none is named), centred, one sixth of the visible height above the middle, and is kept out of
// the recording while shown; over the pre-recording overlay it is, as the overlay, left alone by
// the window manager (without a frame), so that it shows above it. Closing it by the window
// manager answers "Cancel". One panel at a
// time: a newer question replaces it. Main thread.
class RecordingQuestionPanel final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingQuestionPanel(std::shared_ptr<RecordingQuestion> question,
                                    QWidget* parent = nullptr);
    ~RecordingQuestionPanel() override;

    // Makes this panel the one RecordingQuestion shows its questions on.
    static void install();
    // The panel shown now, if any.
    static RecordingQuestionPanel* shown();

    const RecordingQuestion& question() const { return *question_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The question's check box, if it has one.
    QCheckBox* suppressionBox() const { return suppression_; }

    // Where a window of `size` goes on a screen whose free part is `visible` (y down).
    static QPoint placement(const QRect& visible, const QSize& size);
    // The screen of the question's display, else the primary one.
    QScreen* targetScreen() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void answer(bool value);

    std::shared_ptr<RecordingQuestion> question_;
    QLabel* message_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* suppression_ = nullptr;
    bool hidden_ = false;
};
