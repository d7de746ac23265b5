/*
 * Uses the stored callback as the mark of an open question: finishing takes it, hides the panel
 * and queues the answer.
 */
#include "recorder/recording_question.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

RecordingQuestion::Panel& installedPanel()
{
    static RecordingQuestion::Panel panel;
    return panel;
}

} // namespace

RecordingQuestion::RecordingQuestion(Text text, std::function<void(bool)> answer)
    : text_(std::move(text)), answer_(std::move(answer))
{
}

void RecordingQuestion::finish(std::optional<bool> answer)
{
    if (!answer_)
        return;
    // Emptied before the panel is hidden, so a `finish` called from within `hide` returns at once.
    // The explicit null is needed because a moved-from std::function has no guaranteed state.
    std::function<void(bool)> taken = std::move(answer_);
    answer_ = nullptr;
    if (installedPanel().hide)
        installedPanel().hide(*this);
    if (!answer)
        return;
    // Captures the callback and value, not the question, which may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [taken = std::move(taken), value = *answer] { taken(value); },
        Qt::QueuedConnection);
}

void RecordingQuestion::setPanel(Panel panel)
{
    installedPanel() = std::move(panel);
}

const RecordingQuestion::Panel& RecordingQuestion::panel()
{
    return installedPanel();
}
