#pragma once

#include "editor/tracks/captions/recording_speech.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Speech recognition with PocketSphinx and the acoustic models installed on this computer.
// Languages: those whose model folder is complete (US English from the system's package).
// Nobody is asked for permission: recognising on the computer needs none, so access is always
// allowed. Loading a model takes a good part of a second and about 100 MB, so the one loaded
// last is kept for the next recognition (its adaptation to the voice heard set back, so what
// one recognition hears never depends on those before) and freed once `idle` passes without
// one. Several recognitions may run side by side: each has a model of its own while it works.
class RecordingSphinxSpeech final : public RecordingSpeechService {
public:
    // The models under `models` (the system's model folder when empty).
    explicit RecordingSphinxSpeech(const QString& models = {},
                                   std::chrono::milliseconds idle = std::chrono::seconds(5));
    ~RecordingSphinxSpeech() override;

    // The one the editors share.
    static std::shared_ptr<RecordingSphinxSpeech> shared();

    RecordingSpeechAccess access() const override { return RecordingSpeechAccess::allowed; }
    void requestAccess(std::function<void(RecordingSpeechAccess)> answered) override;
    QStringList onDeviceLanguages() override;
    // Only sound at 16 kHz, the models' rate, is taken; any other rate fails.
    RecordingCaptionOutcome<std::vector<RecordingCaptionWord>>
    transcribe(const std::vector<float>& samples, int rate, const QString& language, const QStringList& hints,
               const std::atomic<bool>& cancel) override;

    // Whether a loaded model waits for the next recognition.
    bool holdsModel() const;

    static constexpr int modelRate = 16000;

private:
    struct Model;

    std::optional<QString> folder(const QString& language) const;
    // The waiting model of `folder`, or a new one (none when it cannot be loaded).
    std::unique_ptr<Model> take(const QString& folder);
    // Keeps `model` for the next recognition, in place of any other waiting.
    void keep(std::unique_ptr<Model> model);
    // Frees the waiting model once it has waited `idle_`; runs until the service goes.
    void reap();

    QString models_;
    std::chrono::milliseconds idle_;
    std::mutex lock_; // guards `known_`
    std::optional<QStringList> known_;

    mutable std::mutex keptLock_; // guards the four below
    std::condition_variable kept_;
    std::unique_ptr<Model> waiting_;
    std::chrono::steady_clock::time_point lastUse_;
    bool leaving_ = false;
    std::thread reaper_;
};
