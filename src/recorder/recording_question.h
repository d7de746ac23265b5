#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A two-button question of the recorder ("Start over?", "Delete this recording?"...): a message,
// an optional detail, the first button's title and whether it destroys something, the second
// button's ("Cancel" by default) and an optional check box such as "Don't ask again". It answers at most once, after its panel has gone, on a later turn of the
// main loop; closed without an answer it calls nothing. Main thread.
class RecordingQuestion final : public std::enable_shared_from_this<RecordingQuestion> {
public:
    struct Text {
        QString message;
        std::optional<QString> detail;
        QString button;
        bool destructive = false;
        // The second button's title; "Cancel" without one.
        std::optional<QString> cancel = std::nullopt;
        // The title of a check box under the detail ("Don't ask again"); none: no box.
        std::optional<QString> suppression = std::nullopt;
    };
    // Shows a question's panel and calls `finish` when a button is pressed (Escape is
    // "Cancel"); `hide` takes the panel away. Set by the program's window layer; without it
    // the question waits for `finish` (tests).
    struct Panel {
        std::function<void(const std::shared_ptr<RecordingQuestion>&)> show;
        std::function<void(const RecordingQuestion&)> hide;
    };

    RecordingQuestion(Text text, std::function<void(bool)> answer);

    const Text& text() const { return text_; }
    bool isOpen() const { return bool(answer_); }
    // Whether the check box was ticked when the question was answered.
    bool suppressed() const { return suppressed_; }
    void setSuppressed(bool on) { suppressed_ = on; }
    // The display the question shows on; none for the main one.
    std::optional<quint32> display;
    // It stands over the pre-recording overlay, which the window manager leaves alone: the
    // question must too, to be seen above it.
    bool overOverlay = false;
    // The second button's title in place of "Cancel". Such a question is answered only by its
    // buttons: no key presses the second one, and closing the window answers nothing.
    std::optional<QString> other;

    // Closes the panel and, with a value, gives it as the answer on the next turn of the main
    // loop. Later calls do nothing.
    void finish(std::optional<bool> answer);

    static void setPanel(Panel panel);
    static const Panel& panel();

private:
    Text text_;
    std::function<void(bool)> answer_;
    bool suppressed_ = false;
};
