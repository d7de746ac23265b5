#pragma once

#include "editor/tracks/captions/recording_caption.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

// The user's permission to use speech recognition.
enum class RecordingSpeechAccess { undetermined, allowed, refused, restricted };

// Why no captions were made.
struct RecordingCaptionError {
    enum class Kind { noLanguage, refused, unavailable, failed };
    Kind kind = Kind::failed;
    // The language asked for, with `noLanguage`.
    QString language;

    static RecordingCaptionError noLanguage(const QString& language) { return {Kind::noLanguage, language}; }
    static RecordingCaptionError refused() { return {Kind::refused, {}}; }
    static RecordingCaptionError unavailable() { return {Kind::unavailable, {}}; }
    static RecordingCaptionError failed() { return {Kind::failed, {}}; }

    bool operator==(const RecordingCaptionError& other) const
    {
        return kind == other.kind && (kind != Kind::noLanguage || language == other.language);
    }
};

// How a step of making captions stopped short: with a caption error, because it was
// cancelled, or with another fault (its reason in `why`, for the log).
struct RecordingCaptionStop {
    enum class Kind { error, cancelled, fault };
    Kind kind = Kind::fault;
    RecordingCaptionError error;
    QString why;

    static RecordingCaptionStop of(const RecordingCaptionError& error) { return {Kind::error, error, {}}; }
    static RecordingCaptionStop cancelled() { return {Kind::cancelled, {}, {}}; }
    static RecordingCaptionStop fault(const QString& why) { return {Kind::fault, {}, why}; }
};

// A value, or why there is none.
template <class T>
using RecordingCaptionOutcome = std::variant<T, RecordingCaptionStop>;

// Speech recognition on this computer: the sound never leaves it. Shared by reference; every
// operation may be called from any thread unless it says otherwise.
class RecordingSpeechService {
public:
    virtual ~RecordingSpeechService() = default;

    // The permission as it stands, without asking.
    virtual RecordingSpeechAccess access() const = 0;
    // Asks the user when the answer is not known yet; `answered` runs on the main thread.
    // Main thread.
    virtual void requestAccess(std::function<void(RecordingSpeechAccess)> answered) = 0;
    // The languages recognised here (identifiers such as en-US), sorted, without duplicates.
    virtual QStringList onDeviceLanguages() = 0;
    // The words heard in mono `samples` at `rate` Hz, timed in seconds from the first sample.
    // At most the first 100 `hints` are used. Errors: `noLanguage` for a language not
    // recognised here, `unavailable`, `failed`; `cancelled` once `cancel` is set (it is read
    // while the recogniser works). Blocks its thread: never the main thread.
    virtual RecordingCaptionOutcome<std::vector<RecordingCaptionWord>>
    transcribe(const std::vector<float>& samples, int rate, const QString& language, const QStringList& hints,
               const std::atomic<bool>& cancel) = 0;

    // The most hints a recognition takes.
    static constexpr int mostHints = 100;
};
