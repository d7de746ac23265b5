#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/captions/recording_caption.h"
#include "editor/tracks/captions/recording_caption_languages.h"
#include "editor/tracks/captions/recording_speech.h"
#include "settings/recording_caption_hints.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <thread>

// Making captions automatically for one open editor: which sound track to listen to, which
// language is wanted and which ones can be recognised, the permission, and a run of the caption
// maker off the main thread with its progress, which replaces the captions as one undo step.
// One session per editor, made on first use and kept as the editor's child: it is cancelled
// when the editor closes. Main thread; `changed` says that anything it shows has changed.
class RecordingCaptioning final : public QObject {
    Q_OBJECT

public:
    using Kind = RecordingProject::Track::Kind;

    // Where the run is.
    struct Phase {
        enum class Kind { making, failed, ready, asking };
        Kind kind = Kind::ready;
        double progress = 0;          // with `making`, 0 to 1
        RecordingCaptionError error;  // with `failed`

        static Phase making(double progress) { return {Kind::making, progress, {}}; }
        static Phase failed(const RecordingCaptionError& error) { return {Kind::failed, 0, error}; }
        static Phase ready() { return {}; }
        static Phase asking() { return {Kind::asking, 0, {}}; }

        // Same case and equal payload: a progress that is not a number equals nothing.
        bool operator==(const Phase& other) const;
    };

    // What a session uses of the program: the recogniser, the remembered language, the words
    // to recognise from the settings, the user's preferred languages and the toast.
    struct Services {
        std::shared_ptr<RecordingSpeechService> speech;
        RecordingCaptionLanguageMemory languageMemory;
        std::function<QStringList()> captionWordsSetting;
        std::function<QStringList()> preferredLanguages;
        std::function<void(const QString&)> toast;

        // PocketSphinx, the user defaults, the recorder settings, the platform's preferred
        // languages, the toast.
        static Services standard();
    };

    // The editor's session, made the first time (with `services`, else the standard ones).
    static RecordingCaptioning& of(RecordingEditorModel& editor, std::optional<Services> services = {});
    // The editor's session when one was made.
    static RecordingCaptioning* ifMade(const RecordingEditorModel& editor);
    ~RecordingCaptioning() override;

    // The localised name of a sound source: "Microphone", the computer's sound, or "The
    // video's sound" for any other kind.
    static QString label(Kind kind);
    // The caption list in place of the editor's, with the language it was made in and its
    // hand-edited mark cleared: one undo step.
    static void setCaptions(RecordingEditorModel& editor, const RecordingCaptions& captions, const QString& language);

    const Phase& phase() const { return phase_; }
    const std::optional<QStringList>& languages() const { return languages_; }
    RecordingSpeechAccess access() const { return access_; }
    // The wanted language; empty: automatic. Remembered for the next editors when it changes.
    const QString& language() const { return language_; }
    void setLanguage(const QString& language);
    const std::optional<Kind>& source() const { return source_; }
    void setSource(const std::optional<Kind>& source);
    // The panel asks whether captions changed by hand are to be replaced.
    bool confirmingReplace() const { return confirmingReplace_; }
    void setConfirmingReplace(bool on);

    // The kinds of sound the loaded recording holds: microphone, computer sound, the video's.
    std::vector<Kind> sources() const;
    // The picked source when the recording holds it, else the first one.
    std::optional<Kind> chosenSource() const;
    // The language asked for: the chosen one, else the user's first preferred one, else the
    // current locale's identifier ("en" for the C locale).
    QString wanted() const;
    // The wanted language among those recognised here; none before they are read.
    std::optional<QString> resolved() const;
    bool isMaking() const { return phase_.kind == Phase::Kind::making || phase_.kind == Phase::Kind::asking; }
    // The words to recognise as the settings hold them now.
    QStringList captionWords() const;

    // The panel is shown: the permission is looked at again, the languages read once.
    void appeared();
    const QStringList& readLanguages();
    // Makes captions from the chosen source; nothing while making or without a source.
    void start();
    // Stops the run: nothing it finds is applied.
    void cancel();

signals:
    void changed();

private:
    struct Run;
    RecordingCaptioning(RecordingEditorModel& editor, Services services);
    void setPhase(const Phase& phase);
    void proceed(const std::shared_ptr<Run>& run);
    void finish(const std::shared_ptr<Run>& run, const RecordingCaptionOutcome<RecordingCaptions>& outcome);

    QPointer<RecordingEditorModel> editor_;
    Services services_;
    Phase phase_;
    std::optional<QStringList> languages_;
    RecordingSpeechAccess access_ = RecordingSpeechAccess::undetermined;
    QString language_;
    std::optional<Kind> source_;
    bool confirmingReplace_ = false;
    std::shared_ptr<Run> run_;
    // The threads of the runs that have not been joined yet, by run.
    std::map<int, std::thread> workers_;
    int runs_ = 0;
};
