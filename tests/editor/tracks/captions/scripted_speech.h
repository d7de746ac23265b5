#pragma once

#include "editor/tracks/captions/recording_speech.h"

#include <condition_variable>
#include <mutex>

// A recogniser that answers as the test scripts it: its permission and the user's answer to
// the prompt, its languages, and per recognition the words (timed from the part's first
// sample) or an error. It notes every recognition, and while `hold` is set each one waits for
// `release()`.
class ScriptedSpeech final : public RecordingSpeechService {
public:
    struct Call {
        std::size_t samples = 0;
        QString language;
        QStringList hints;
    };
    using Script = std::function<RecordingCaptionOutcome<std::vector<RecordingCaptionWord>>(int call)>;

    RecordingSpeechAccess status = RecordingSpeechAccess::allowed;
    // Asking: the answer the user gives at once, or none to leave the prompt open until
    // `answer()`.
    std::optional<RecordingSpeechAccess> prompt = RecordingSpeechAccess::allowed;
    QStringList languages{"en-US"};
    Script script;
    bool hold = false;

    RecordingSpeechAccess access() const override { return status; }
    void requestAccess(std::function<void(RecordingSpeechAccess)> answered) override
    {
        ++asked;
        if (prompt)
            answered(*prompt);
        else
            waiting = std::move(answered);
    }
    void answer(RecordingSpeechAccess access)
    {
        status = access;
        if (auto answered = std::exchange(waiting, nullptr))
            answered(access);
    }
    QStringList onDeviceLanguages() override
    {
        ++listed;
        return languages;
    }
    RecordingCaptionOutcome<std::vector<RecordingCaptionWord>>
    transcribe(const std::vector<float>& samples, int, const QString& language, const QStringList& hints,
               const std::atomic<bool>& cancel) override
    {
        std::unique_lock guard(lock);
        const int call = int(calls.size());
        calls.push_back({samples.size(), language, hints});
        changed.notify_all();
        changed.wait(guard, [this] { return !hold || released; });
        if (cancel)
            return RecordingCaptionStop::cancelled();
        guard.unlock();
        return script ? script(call) : std::vector<RecordingCaptionWord>{};
    }

    void release()
    {
        const std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }
    std::size_t callCount()
    {
        const std::lock_guard guard(lock);
        return calls.size();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Call> calls; // under `lock`
    bool released = false;   // under `lock`
    int asked = 0;
    int listed = 0;
    std::function<void(RecordingSpeechAccess)> waiting;
};
