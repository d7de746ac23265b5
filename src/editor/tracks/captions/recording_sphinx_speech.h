#pragma once

#include "editor/tracks/captions/recording_speech.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// Speech recognition with PocketSphinx and the acoustic models installed on this computer.
// Languages: those whose model folder is complete (US English from the system's package).
// Nobody is asked for permission: recognising on the computer needs none, so access is always
// allowed. Each recognition loads the model afresh, so several may run side by side.
class RecordingSphinxSpeech final : public RecordingSpeechService {
public:
    // The models under `models` (the system's model folder when empty).
    explicit RecordingSphinxSpeech(const QString& models = {});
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

    static constexpr int modelRate = 16000;

private:
    std::optional<QString> folder(const QString& language) const;

    QString models_;
    std::mutex lock_; // guards `known_`
    std::optional<QStringList> known_;
};
