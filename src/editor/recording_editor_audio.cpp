// The editor model's audio operations: the mix's and the camera style's entries, the sync's
// reset and the background music: its import, choice, moves, trims, mute and removal.
#include "core/capture_toast.h"
#include "core/log.h"
#include "editor/recording_editor_model.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>

#include <cmath>

// Reads the mix afresh from the state on each call, so callers get a copy: changing it has no
// effect until changeAudio writes it.
RecordingAudioMix RecordingEditorModel::audioMix() const
{
    // Shown and edited in range, as the composition plays it.
    return RecordingAudioMix::fromJson(state_.effects.audio).cleaned();
}

// The path by which the audio operations here reach the state: decode, change, clean, compare,
// then merge into the stored object. `change` is held by reference, so the edit may only run while
// this call lasts.
void RecordingEditorModel::changeAudio(bool live,
                                       const std::function<void(RecordingAudioMix&)>& change)
{
    changeLook(live, [&change](RecordingEditState& state) {
        // Decoded without cleaning, unlike audioMix. The comparison below is therefore with the
        // values as stored, and an out-of-range one is written back in range by the next edit,
        // even one that changes nothing else.
        const std::optional<RecordingAudioMix> read = RecordingAudioMix::read(state.effects.audio);
        if (!read)
            return;
        const RecordingAudioMix stored = *read;
        RecordingAudioMix mix = stored;
        change(mix);
        mix = mix.cleaned();
        // What the cleaning brings back to the stored mix leaves the stored words alone.
        if (mix == stored)
            return;
        QJsonObject audio = state.effects.audio;
        const QJsonObject written = mix.toJson();
        // Merging key by key keeps stored keys that toJson does not write.
        for (auto it = written.begin(); it != written.end(); ++it)
            audio.insert(it.key(), it.value());
        // The merge can only add or replace keys, so a removed music item has to be taken out
        // explicitly or the old one would come back at the next read.
        if (!mix.music)
            audio.remove(QStringLiteral("music"));
        state.effects.audio = audio;
    });
}

void RecordingEditorModel::changeCamera(bool live, const std::function<void(RecordingCameraStyle&)>& change)
{
    changeLook(live, [&change](RecordingEditState& state) {
        // A style that does not decode is edited from the defaults, where changeAudio leaves an
        // unreadable mix alone.
        const RecordingCameraStyle stored =
            RecordingCameraStyle::fromJson(state.effects.camera).value_or(RecordingCameraStyle());
        RecordingCameraStyle style = stored;
        change(style);
        style = style.cleaned();
        // A change the cleaning takes back is none: the stored object, and its keys of other
        // versions, stay as they are.
        if (style == stored)
            return;
        QJsonObject camera = state.effects.camera;
        const QJsonObject written = style.toJson();
        for (auto it = written.begin(); it != written.end(); ++it)
            camera.insert(it.key(), it.value());
        state.effects.camera = camera;
    });
}

void RecordingEditorModel::resetSync()
{
    // The three offsets are cleared in a single change, not live. If the stored mix already equals
    // the result, nothing is written.
    changeAudio(false, [](RecordingAudioMix& mix) {
        mix.microphone.offset = 0;
        mix.sound.offset = 0;
        mix.cameraOffset = 0;
    });
}

void RecordingEditorModel::changeMusic(bool live,
                                       const std::function<void(RecordingMusic&)>& change)
{
    // Without music the look change is not even started. The check inside the edit is still
    // needed, because the mix there is decoded anew and dereferencing an empty optional is
    // undefined.
    if (!audioMix().music)
        return;
    changeAudio(live, [&change](RecordingAudioMix& mix) {
        if (mix.music)
            change(*mix.music);
    });
}

void RecordingEditorModel::muteMusic(bool muted)
{
    changeMusic(false, [muted](RecordingMusic& music) { music.level.muted = muted; });
}

void RecordingEditorModel::deleteMusicTrack()
{
    if (!audioMix().music)
        return;
    // Only the entry in the mix goes; the audio file is not touched here.
    changeAudio(false, [](RecordingAudioMix& mix) { mix.music.reset(); });
}

void RecordingEditorModel::selectMusic()
{
    // Clears the selection of each kind in selectionOrder, then opens the audio tab, so no other
    // item stays selected beside the music.
    for (const Selection which : selectionOrder)
        select(which, std::nullopt);
    openTab(RecordingEditorSidebar::audio);
}

void RecordingEditorModel::moveMusic(double seconds)
{
    const std::optional<RecordingMusic> music = audioMix().music;
    if (!music)
        return;
    // The new item is worked out against the length of the cut, not of the recording. When the
    // move does not apply there is no result and the state stays as it was.
    if (const std::optional<RecordingMusic> moved =
            RecordingMusicEdits::move(*music, seconds, cut_.duration))
        changeAudio(false, [&moved](RecordingAudioMix& mix) { mix.music = *moved; });
}

void RecordingEditorModel::trimMusic(RecordingClipEdits::Edge edge, double seconds)
{
    const std::optional<RecordingMusic> music = audioMix().music;
    if (!music)
        return;
    // The edge is passed on as a flag: true trims the start, false the end.
    if (const std::optional<RecordingMusic> trimmed = RecordingMusicEdits::trim(
            *music, edge == RecordingClipEdits::Edge::start, seconds, cut_.duration))
        changeAudio(false, [&trimmed](RecordingAudioMix& mix) { mix.music = *trimmed; });
}

void RecordingEditorModel::importMusic(const QString& file, std::optional<double> at,
                                       std::function<void(bool)> done)
{
    if (!project_) {
        if (done)
            done(false);
        return;
    }
    // The worker gets the ticket and copies of its inputs, never `this`; the editor is touched
    // only in the function handed to onMainThread.
    const std::shared_ptr<Ticket> model = ticket();
    // Off the save queue: a long file's probe and copy holds no project write back, and
    // imports are not ordered among themselves (each commits when its own result is back).
    QThreadPool::globalInstance()->start(
        [model, file, at, done = std::move(done), package = url_] {
            const std::variant<RecordingMusicFiles::Added, RecordingMusicFiles::Problem> added =
                RecordingMusicFiles::add(file, package, longestMusic);
            onMainThread(model, [added, file, at, done](RecordingEditorModel& editor) {
                if (const auto* problem = std::get_if<RecordingMusicFiles::Problem>(&added)) {
                    Log::error(QStringLiteral("Editor: audio file not added: ") +
                               RecordingMusicFiles::name(*problem));
                    CaptureToast::shared().show(RecordingMusicFiles::text(*problem));
                    if (done)
                        done(false);
                    return;
                }
                const auto& copy = std::get<RecordingMusicFiles::Added>(added);
                // Read when the copy is finished, not when the import began, so music added or
                // changed meanwhile is what gets replaced.
                const std::optional<RecordingMusic> old = editor.audioMix().music;
                const double duration = editor.cut_.duration;
                // The given time comes first, then the place of the music being replaced, then the
                // playhead. A start that leaves less than half a second goes to 0: in a 20 second
                // cut, 19.7 is past 19.5 and becomes 0.
                double start = at ? *at : old ? old->start : editor.playhead();
                if (!std::isfinite(start) || start < 0 || start > duration - 0.5)
                    start = 0;
                RecordingMusic item;
                // Replacing the music keeps its level, fades and ducking; only the file, its name
                // and its span are new.
                if (old) {
                    item.level = old->level;
                    item.fadeIn = old->fadeIn;
                    item.fadeOut = old->fadeOut;
                    item.ducking = old->ducking;
                }
                item.file = copy.file;
                item.length = copy.length;
                item.name = QFileInfo(file).fileName();
                item.start = start;
                item.from = 0;
                // Plays up to the end of the cut or of the file, whichever is first: a 180 second
                // file at 5 in a 20 second cut gets 15, an 8 second one gets 8. In a cut of 0.3
                // seconds the lower bound gives 0.5, if the file is that long.
                item.to = std::min(copy.length, std::max(0.5, duration - start));
                // If the cleaning yields no item, the one built above is used as it is.
                const RecordingMusic set = item.cleaned().value_or(item);
                editor.changeAudio(false, [&set](RecordingAudioMix& mix) { mix.music = set; });
                editor.selectMusic();
                if (done)
                    done(true);
            });
        });
}

void RecordingEditorModel::chooseMusic()
{
    if (!musicChooser_)
        return;
    // The chooser may answer after the editor is gone; the guarded pointer is then null and the
    // choice is dropped.
    QPointer<RecordingEditorModel> self(this);
    musicChooser_(QCoreApplication::translate("RecordingEditorModel",
                                              "Choose an audio file (MP3, M4A, WAV or AIFF)"),
                  RecordingMusicFiles::extensions(), [self](const QString& file) {
                      // No time is given, so the import falls back to the old music's start or the
                      // playhead.
                      if (self)
                          self->importMusic(file, std::nullopt);
                  });
}

std::optional<RecordingMusicFiles::Problem> RecordingEditorModel::musicFileProblem() const
{
    if (!musicProblem_)
        return std::nullopt;
    // Any problem other than a missing file is reported as damaged.
    return *musicProblem_ == RecordingMedia::Music::Problem::missing
               ? RecordingMusicFiles::Problem::missing
               : RecordingMusicFiles::Problem::damaged;
}
