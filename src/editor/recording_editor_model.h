#pragma once

#include "editor/recording_audio_mix.h"
#include "editor/recording_camera_style.h"
#include "editor/recording_canvas_layout.h"
#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"
#include "editor/recording_editor_key.h"
#include "editor/recording_editor_files.h"
#include "editor/recording_export_settings.h"
#include "editor/recording_filmstrip.h"
#include "editor/recording_media.h"
#include "editor/recording_music_files.h"
#include "editor/recording_pointer_style.h"
#include "editor/recording_preview.h"
#include "platform/scheduler.h"
#include "recorder/recording_library.h"
#include "recorder/recording_new_look.h"
#include "recorder/recording_project.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class FileReference;
}
namespace RecordingProjectImport {
struct Result;
}

// The playhead of one editor: an object of its own, so that only the views that show the
// playhead redraw 30 times a second while the preview plays. Main thread.
class RecordingEditorClock final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    double time() const { return time_; }
    // Publishes `time` (every write is told, as the views expect).
    void setTime(double time);

signals:
    void timeChanged();

private:
    double time_ = 0;
};

// How large the preview is made: full, or half its longer side.
enum class RecordingPreviewQuality { full, half };

namespace RecordingPreviewQualities {
QString raw(RecordingPreviewQuality quality);
QString label(RecordingPreviewQuality quality);
// The quality stored under "TavelinCaptureEditorQuality": "half" gives half, anything else full.
RecordingPreviewQuality saved();
} // namespace RecordingPreviewQualities

// The sidebar tab an editor shows.
enum class RecordingEditorSidebar { canvas, camera, audio, pointer, keys, captions, exportPanel };

// The state of one open editor: the project of one package, loaded off the main thread and
// checked; the edited clips, canvas and effects with their undo history, every edit going
// through one commit; the cut; the save half a second after the last change on the save
// queue, following the package when it moves; renaming and the Trash; the preview's builds,
// its player and the playhead. Main thread only.
class RecordingEditorModel final : public QObject {
    Q_OBJECT

public:
    enum class LoadProblem { damaged, unplayable };
    static QString text(LoadProblem problem);

    // The package's project read and checked, with its media: off the main thread.
    struct Ready {
        RecordingProject project;
        RecordingMedia media;
        RecordingEditState state;
    };
    struct Prepared {
        std::optional<Ready> ready;
        std::optional<LoadProblem> problem;
        QString why;
    };
    static Prepared prepare(const QString& package);

    // Where the move of a package it saved into is to be told (the windows controller). The
    // model follows itself when nobody listens.
    using MovedHandler = std::function<void(const QString& from, const QString& to)>;

    explicit RecordingEditorModel(const QString& package, QObject* parent = nullptr);
    ~RecordingEditorModel() override;

    // Loading.
    void load();
    bool isLoaded() const { return project_.has_value(); }
    const std::optional<RecordingProject>& project() const { return project_; }
    const std::optional<RecordingMedia>& media() const { return media_; }
    // The text shown instead of the preview after a failed load.
    const std::optional<QString>& problem() const { return problem_; }
    const std::optional<LoadProblem>& problemKind() const { return problemKind_; }
    // Said above the loaded recording when a movie of its package was cut short: which file and
    // where it ends.
    std::optional<QString> damageLine() const;
    // Whether the damaged project can be made again from the movie in the package.
    bool canRepair() const { return problemKind_ == LoadProblem::damaged; }
    // Makes the project file again from the package's movie on the save queue, then, back on
    // the main thread, says what it kept or why it failed and loads again.
    void repair();
    // While a repair is under way; a second one waits for it to end.
    bool repairing() const { return repairing_; }

    // Location and name.
    const QString& url() const { return url_; }
    const QString& name() const { return name_; }
    void setName(const QString& name);
    const std::optional<QString>& renameProblem() const { return renameProblem_; }
    bool renaming() const { return renaming_; }
    void rename();
    void moved(const QString& to);
    void setMovedHandler(MovedHandler handler) { movedHandler_ = std::move(handler); }
    // Drops a pending save and asks the recordings library to close this editor and send the
    // package to the Trash (a refusal is told by toast).
    void moveToTrash();

    // The edit state.
    const RecordingClips& clips() const { return state_.clips; }
    const RecordingCanvas& canvas() const { return state_.canvas; }
    const RecordingEffects& effects() const { return state_.effects; }
    const RecordingEditState& state() const { return state_; }
    const RecordingCut& cut() const { return cut_; }
    bool canUndo() const { return !history_.undoStack.empty() || liveBefore_.has_value(); }
    bool canRedo() const { return !history_.redoStack.empty(); }
    const RecordingUndo<RecordingEditState>& history() const { return history_; }
    const std::optional<RecordingEditState>& liveBefore() const { return liveBefore_; }
    const std::optional<QUuid>& typing() const { return typing_; }
    // The playhead (the clock's time).
    double playhead() const { return clock_->time(); }
    void setPlayhead(double time) { seek(time); }

    // Selections: one item of the timeline at most, of any kind; in this order. Every write
    // runs that kind's follow-up (a clip's on every write, the others' when the value changes):
    // a set one empties all the others, each of those running its own; an emptied zoom or
    // scene closes its popover; a text or caption moved or emptied drops its typing target of
    // that kind and ends a typing session; a selected caption or key segment brings its tab
    // forward; a fixed-point zoom selected or deselected restyles the still picture.
    enum class Selection { clip, zoom, scene, text, mask, image, caption, key };
    static constexpr std::array selectionOrder{Selection::clip,  Selection::zoom,  Selection::scene,
                                               Selection::text,  Selection::mask,  Selection::image,
                                               Selection::caption, Selection::key};
    std::optional<QUuid> selected(Selection which) const;
    void select(Selection which, const std::optional<QUuid>& id);
    // The family of the track whose items a selection names; none for clips.
    static std::optional<RecordingEffects::Family> familyOf(Selection which);
    // The piece key ("<ID>-<clip>") of the zoom or scene piece whose popover is open.
    const std::optional<QString>& zoomPopover() const { return zoomPopover_; }
    void setZoomPopover(const std::optional<QString>& key);
    const std::optional<QString>& scenePopover() const { return scenePopover_; }
    void setScenePopover(const std::optional<QString>& key);
    // The text or caption just added whose field is to take the keyboard.
    const std::optional<QUuid>& textToType() const { return textToType_; }
    void setTextToType(const std::optional<QUuid>& id);
    const std::optional<QUuid>& captionToType() const { return captionToType_; }
    void setCaptionToType(const std::optional<QUuid>& id);
    std::optional<int> selectedIndex() const;
    // The audio tab is offered: the recording has sound, or background music is set.
    bool hasAudioTab() const;
    // Background music is set and has its row on the timeline.
    bool musicShown() const;
    // The recording holds at least one key press.
    bool hasKeys() const;
    // The loaded media has a camera track; a pointer recorded apart from the picture.
    bool hasCameraTrack() const { return media_ && media_->hasCamera; }
    bool hasPointerTrack() const { return media_ && media_->pointer.has_value(); }
    // Recording seconds of the pointer's button presses, ascending; empty without a pointer
    // track.
    const std::vector<double>& pressTimes() const { return pressTimes_; }
    bool splitMode() const { return splitMode_; }
    void setSplitMode(bool on);
    RecordingEditorSidebar sidebar() const { return sidebar_; }
    RecordingEditorSidebar lastTab() const { return lastTab_; }
    // Brings `tab` forward; while the export tab shows, it becomes the tab shown after it.
    void openTab(RecordingEditorSidebar tab);
    // Picks a tab from the sidebar's strip: shown at once, the tab to return to untouched.
    void setSidebar(RecordingEditorSidebar tab);
    void showExport();
    // Leaves the export tab for the tab shown before it.
    void closeExport();
    bool exportWhenLoaded() const { return exportWhenLoaded_; }
    // The export settings the project remembers (the defaults without a readable memory).
    RecordingExportMemory exportMemory() const;
    // Remembers `settings` as the last export's of their format; saves the project when that
    // changes what it remembers.
    void rememberExport(const RecordingExportSettings& settings);
    void setExportWhenLoaded(bool on) { exportWhenLoaded_ = on; }

    // The one commit: `change` alters a copy of the state; live while a gesture runs.
    void changeLook(bool live, const std::function<void(RecordingEditState&)>& change);
    // A list entry on one track: the new list or none; sets the track's `shown`. Typing
    // entries pass the id of the text or caption being typed (and are then live).
    bool changeItems(RecordingEffects::Family family, bool live, const std::optional<QUuid>& typingKey,
                     const std::function<std::optional<QJsonArray>(const QJsonArray&)>& change);
    void apply(const std::optional<RecordingClips>& clips);
    void endChange();
    // A wheel turned over the control `control` (only compared): what its notches commit is
    // one step, as a drag is, ended `wheelPause` after the last notch, by a turn over another
    // control, by `endWheel`, or by an undo or redo.
    void wheelTurned(const void* control);
    void endWheel();
    static constexpr std::chrono::milliseconds wheelPause{600};
    void undo();
    void redo();

    // Runs one of the editor's keyboard commands; false when it is not used (nothing loaded,
    // nothing to delete or to cancel), so the key goes on to the window.
    bool handle(RecordingEditorKey key);
    // The canvas and its pictures. The canvas's entry ends a typing of the frame's words first.
    void changeCanvas(bool live, const std::function<void(RecordingCanvas&)>& change);
    // The picture at `file` checked, copied into the package under a new name on the save
    // queue and put behind the recording; a picture that can't be used is told by toast.
    void useBackgroundImage(const QString& file);
    // The desktop's picture copied into the package and put behind the recording.
    void useWallpaper();
    // Asks for a picture for the background, then uses it.
    void chooseBackgroundImage();
    // A background kind chosen: a picture or wallpaper not there yet is fetched first (and
    // chosen once it is in the package); otherwise the kind is chosen as one step.
    void chooseBackground(RecordingCanvas::Background kind);

    // The pointer's style as stored (uncleaned), and its entry: `change` alters a copy, written
    // back only when the style changed, so a change to the same style leaves no undo step.
    RecordingPointerStyle pointerStyle() const;
    void changePointer(bool live, const std::function<void(RecordingPointerStyle&)>& change);
    // Types the frame's title or address: live, one undo step until the typing ends.
    enum class FrameWords { title, address };
    void typeFrame(FrameWords field, const QString& text);
    // The typing key of the frame's words.
    static QUuid frameWords();
    // Which pictures a chooser offers: any picture, or the kinds an overlay takes.
    enum class PictureKinds { any, overlay };
    // Shows `message` and hands the chosen file to `chosen` later on the main thread; nothing
    // when the choice is cancelled. The window installs one; without it nothing is asked.
    using PictureChooser = std::function<void(const QString& message, PictureKinds kinds,
                                              std::function<void(const QString& file)> chosen)>;
    void setPictureChooser(PictureChooser chooser) { pictureChooser_ = std::move(chooser); }
    void openPicture(const QString& message, PictureKinds kinds, std::function<void(const QString&)> chosen);
    // What reads the desktop's picture (the platform's screens by default).
    void setWallpaperNow(std::function<QImage()> read) { wallpaperNow_ = std::move(read); }
    // An image overlay on one placed clip: output span, the clip's speed, the image's source
    // span and its fades.
    struct ImagePiece {
        double start = 0;
        double end = 0;
        double speed = 1;
        double imageStart = 0;
        double imageEnd = 0;
        double fadeIn = 0;
        double fadeOut = 0;
    };
    // The output time at which the overlay has faded in (the middle of a piece too short).
    static double shownInFull(const ImagePiece& piece);

    // Saved looks: a project's canvas, camera, pointer, caption and key overlay looks under a
    // name, kept in the settings, which every operation reads afresh (so looks saved from
    // another editor stay) and writes back, then publishes in `looks` for the looks menu.
    const RecordingLookLibrary& looks() const { return looks_; }
    void setLooks(const RecordingLookLibrary& library);
    // The open project's look saved at the end under a unique name (the suggested one for a
    // blank name), its background picture kept in the look pictures; its id, or none without a
    // project.
    std::optional<QUuid> saveLook(const QString& name);
    // The saved look given to the open project as one undo step, its picture copied into the
    // package; a background that can't be given is none and said by `lookNotice`.
    void applyLook(const QUuid& id);
    void renameLook(const QUuid& id, const QString& name);
    // The look and its kept picture gone; never the project.
    void deleteLook(const QUuid& id);
    // Where the looks are read and written, their pictures kept and a problem said: the
    // settings, the standard look pictures folder and a toast unless replaced (tests).
    struct LookServices {
        std::function<RecordingLookLibrary()> looksSetting;
        std::function<void(const RecordingLookLibrary&)> saveLooksSetting;
        std::function<RecordingLookPictures()> lookPictures;
        std::function<void(const QString&)> lookNotice;
    };
    LookServices& lookServices() { return lookServices_; }
    static LookServices standardLookServices();

    // Clips.
    void split(double time);
    void split(int index, double time);
    void trim(int index, RecordingClipEdits::Edge edge, double delta);

    // Tracks.
    void hide(RecordingEffects::Family family, bool hidden);
    void showPointer(bool shown);
    void addTrack(RecordingEffects::Family family);
    void deleteTrack(RecordingEffects::Family family);

    // The preview: its player (none without an installed engine), the playhead, the transport.
    // Builds are made off the main thread from copies of the edit state; the newest build
    // started is the only one installed, keeping the playhead and whether it plays. A change of
    // look alone restyles the installed build instead.
    RecordingPreviewPlayer* player() const { return player_.get(); }
    RecordingEditorClock& clock() const { return *clock_; }
    // The player is not paused.
    bool playing() const { return playing_; }
    // Moves the playhead at once (held to the cut; not a number gives 0) and the player after
    // it: one player seek at a time, the newest request waiting meanwhile.
    void seek(double time);
    // The ruler's playhead drag: each change, and its end.
    void scrub(double time);
    void endScrub();
    // Plays from the start when the playhead stands at the end.
    void togglePlay();
    // The cut's edit point before or after the playhead (1 ms apart at least).
    void previousEditPoint();
    void nextEditPoint();
    RecordingPreviewQuality quality() const { return quality_; }
    // Also remembered for the editors opened later.
    void setQuality(RecordingPreviewQuality quality);
    // The preview's longer side, pixels: the canvas layout's, at most 2560, halved in half
    // quality; 0 without a project.
    double previewSide() const;
    // The project's canvas laid out on its recording; none without a project.
    std::optional<RecordingCanvasLayout> canvasLayout() const;
    // The effects the preview is built and restyled with: the edited ones, with zooms and scene
    // layouts hidden while a zoom's point is placed on the paused preview.
    RecordingEffects previewEffects() const;
    // Why the background music of the installed build can't play, if it can't.
    const std::optional<RecordingMedia::Music::Problem>& musicProblem() const { return musicProblem_; }
    // The build failed or the playing build broke: said in the window, the last picture kept.
    const std::optional<QString>& previewProblem() const { return previewProblem_; }
    // The timeline's zoom, 0 (the whole cut fits) to 1.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The recording's small pictures, made once the project is shown (empty until then).
    const std::vector<RecordingFilmstrip::Frame>& filmstrip() const { return filmstrip_; }

    // Saving. The last save's failure, as the user is told, while no later save succeeded.
    bool unsaved() const { return failure_.has_value(); }
    const std::optional<QString>& saveFailure() const { return failure_; }
    bool savePending() const { return saveWork_ != platform::TimerId::none; }
    // Writes now; with `waiting` the caller waits for the write, at most 2 s. The outcome when
    // the write ended in time: true when it was written.
    std::optional<bool> saveNow(bool waiting);
    // Writes a copy of the package with the current edits into `folder` on the save queue,
    // after the saves queued before it. `done` gets, on the main thread and while the model
    // lives, the copy's path, or none with the reason.
    using CopyDone = std::function<void(const std::optional<QString>& path, const QString& error)>;
    void saveCopy(const QString& folder, CopyDone done);
    // Turns a pending save into a write and stops the model's work; the window is closing.
    void close();

    // The numbers of the newest preview build and of the newest still-picture refresh, which
    // every build start advances too: a result that lands under an older number is dropped.
    int buildGeneration() const { return buildGeneration_; }
    int pictureGeneration() const { return pictureGeneration_; }

    // ---- Zooms (their operations: RecordingZoomOperations) ----
    // The zoom whose fixed point is being placed on the paused preview: the selected zoom while
    // it is a fixed-point zoom and the editor does not play. The preview then shows the whole,
    // unzoomed canvas, and the other handles over it step aside for the zoom's frame.
    std::optional<QUuid> placingZoom() const;

    // ---- Audio: the mix, the camera's style and the background music ----
    // The audio mix's entry: `change` alters the mix, which is then cleaned; a change the
    // cleaning brings back to the stored mix is no change. Live while a gesture runs.
    void changeAudio(bool live, const std::function<void(RecordingAudioMix&)>& change);
    // The camera's style as stored, handed to `change` whole.
    void changeCamera(bool live, const std::function<void(RecordingCameraStyle&)>& change);
    // The mix as stored, read leniently.
    RecordingAudioMix audioMix() const;
    // Sets the microphone's, the system sound's and the camera's offsets to 0: one step.
    void resetSync();
    // A change of the background music through the audio entry; nothing without music.
    void changeMusic(bool live, const std::function<void(RecordingMusic&)>& change);
    void muteMusic(bool muted);
    // Takes the music away, one step; nothing without music.
    void deleteMusicTrack();
    // Nothing else selected and the audio tab in front (the one to return to while exporting).
    void selectMusic();
    // The music moved along the output or an end of it trimmed by `seconds`, one step when
    // that changes it.
    void moveMusic(double seconds);
    void trimMusic(RecordingClipEdits::Edge edge, double seconds);
    // Checks the audio file off the main thread, copies it into the package and sets it as the
    // music starting at `at` (the old music's start or the playhead when none), selected; a
    // file that can't be used is told by toast and changes nothing. `done` hears whether the
    // music was set.
    void importMusic(const QString& file, std::optional<double> at, std::function<void(bool)> done = {});
    // Asks for an audio file, then imports it.
    void chooseMusic();
    // Shows `message` offering files of `extensions` and hands the chosen one to `chosen`
    // later on the main thread. The window installs one; without it nothing is asked.
    using MusicChooser = std::function<void(const QString& message, const QStringList& extensions,
                                            std::function<void(const QString& file)> chosen)>;
    void setMusicChooser(MusicChooser chooser) { musicChooser_ = std::move(chooser); }
    // The music problem as the views tell it.
    std::optional<RecordingMusicFiles::Problem> musicFileProblem() const;
    // The longest audio file taken as music, seconds.
    static constexpr double longestMusic = 10800;

    // ---- Camera: the bubble's place on the preview (canvas units of `canvasLayout`) ----
    // The camera's style as stored, read leniently.
    RecordingCameraStyle cameraStyle() const;
    // A drag's move: live, free, the centre held so that the bubble stays on the canvas.
    void moveCamera(QPointF to);
    // The drag's end: a free bubble stays where it lies or goes into a corner it was dropped
    // near, one step with the drag's moves; otherwise the moves are closed as one step.
    void dropCamera();
    // A corner, one step; free makes a bubble in a corner free where it stands.
    void placeCamera(RecordingCameraStyle::Position position);
    // Whether the camera can be dragged on the preview now: the camera tab in front, no text,
    // mask or image selected, not playing and no zoom's point being placed.
    bool cameraHandleWanted() const;

signals:
    void loadEnded();
    void stateChanged();
    void undoChanged();
    void selectionChanged();
    void nameChanged();
    void renameProblemChanged();
    void saveStateChanged();
    void playheadChanged();
    void playingChanged();
    void musicProblemChanged();
    void qualityChanged();
    void zoomChanged();
    void previewProblemChanged();
    void filmstripChanged();
    void sidebarChanged();
    // `showExport` while the export tab already shows.
    void exportAskedAgain();
    void splitModeChanged();
    void popoverChanged();
    void typingTargetChanged();
    void looksChanged();
    // A project write ended on the save queue (true: written).
    void saved(bool written);

private:
    // What work on another thread holds to reach the model back on the main thread later:
    // `onMainThread` runs the work there unless the model went away meanwhile.
    struct Ticket {
        QPointer<RecordingEditorModel> model;
    };
    std::shared_ptr<Ticket> ticket() { return std::make_shared<Ticket>(Ticket{this}); }
    static void onMainThread(const std::shared_ptr<Ticket>& ticket, std::function<void(RecordingEditorModel&)> work);

    void show(Ready ready);
    void repairEnded(const RecordingProjectImport::Result& result);
    void set(RecordingEditState next);
    void publishUndo();
    void scheduleSave();
    void rebuild();
    void land(int number, const std::shared_ptr<const RecordingPreviewBuild>& build, const QString& error,
              const RecordingPreviewRequest& request);
    void install(const std::shared_ptr<const RecordingPreviewBuild>& build);
    void refreshPicture();
    void restyled(int number, const std::shared_ptr<const RecordingPreviewBuild>& build,
                  const std::shared_ptr<const RecordingPreviewBuild>& restyled);
    RecordingPreviewRequest previewRequest() const;
    void seekPlayer(double time, bool resume);
    void seekEnded(quint64 number);
    void followPlayer();
    void playerPlayingChanged();
    void playerFailed(const QString& why);
    void stopOnProblem(const QString& problem);
    void saveEnded(bool written, const QString& told, const QString& why);
    void finishRename(const RecordingLibrary::RenameResult& result);
    std::optional<QUuid>& selectionField(Selection which);
    void selectionWritten(Selection which, const std::optional<QUuid>& old);
    bool isFixedZoom(const std::optional<QUuid>& id) const;
    bool removeSelected();
    bool escape();
    void stepPlayhead(double seconds);

    QString url_;
    QString name_;
    std::unique_ptr<platform::FileReference> reference_;
    MovedHandler movedHandler_;

    std::optional<RecordingProject> project_;
    std::optional<RecordingMedia> media_;
    // The same media for the builds, which share its caches.
    std::shared_ptr<const RecordingMedia> sharedMedia_;
    std::optional<QString> problem_;
    std::optional<LoadProblem> problemKind_;
    bool repairing_ = false;
    std::shared_ptr<bool> loadCancelled_;

    RecordingEditState state_;
    RecordingCut cut_;
    RecordingUndo<RecordingEditState> history_;
    std::optional<RecordingEditState> liveBefore_;
    std::optional<QUuid> typing_;
    const void* wheelControl_ = nullptr;
    platform::TimerId wheelWork_ = platform::TimerId::none;
    std::unique_ptr<RecordingEditorClock> clock_ = std::make_unique<RecordingEditorClock>();
    std::shared_ptr<const RecordingPreviewEngine> engine_ = RecordingPreviewEngine::installed();
    std::unique_ptr<RecordingPreviewPlayer> player_;
    // The installed build.
    std::shared_ptr<const RecordingPreviewBuild> made_;
    bool playing_ = false;
    platform::TimerId clockWork_ = platform::TimerId::none;
    // A player seek is in flight (the newest of them is `seekNumber_`); the latest time asked
    // for meanwhile; playing again once it ends.
    bool seeking_ = false;
    quint64 seekNumber_ = 0;
    std::optional<double> pendingSeek_;
    bool resumeAfterSeek_ = false;
    bool resumeAfterScrub_ = false;
    // The installed build can no longer play.
    bool playerFailed_ = false;
    bool pictureInFlight_ = false;
    bool pictureAgain_ = false;
    RecordingPreviewQuality quality_ = RecordingPreviewQualities::saved();
    std::optional<QString> previewProblem_;
    std::optional<RecordingMedia::Music::Problem> musicProblem_;
    double zoom_ = 0;
    std::optional<QJsonObject> builtAudio_;
    int buildGeneration_ = 0;
    int pictureGeneration_ = 0;

    std::vector<double> pressTimes_;
    std::vector<RecordingFilmstrip::Frame> filmstrip_;
    std::unique_ptr<RecordingFilmstrip::Job> filmstripJob_;

    std::array<std::optional<QUuid>, 8> selections_;
    std::optional<QString> zoomPopover_;
    std::optional<QString> scenePopover_;
    std::optional<QUuid> textToType_;
    std::optional<QUuid> captionToType_;
    bool splitMode_ = false;
    RecordingEditorSidebar sidebar_ = RecordingEditorSidebar::canvas;
    RecordingEditorSidebar lastTab_ = RecordingEditorSidebar::canvas;
    bool exportWhenLoaded_ = false;

    std::optional<QString> renameProblem_;
    bool renaming_ = false;

    platform::TimerId saveWork_ = platform::TimerId::none;
    std::optional<QString> failure_;
    // A failed save was told by toast: later failures of this editor are logged, and the
    // window's "Not saved" keeps saying them.
    bool saveFailedSaid_ = false;
    bool closed_ = false;

    PictureChooser pictureChooser_;
    std::function<QImage()> wallpaperNow_;

    RecordingLookLibrary looks_;
    LookServices lookServices_ = standardLookServices();
    MusicChooser musicChooser_;
};
