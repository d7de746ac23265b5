#include "editor/ui/recording_editor_controller.h"

#include "brand/scroll_wheel_guard.h"
#include "core/seam.h"
#include "editor/composition/recording_preview_engine.h"
#include "editor/export/recording_export_panel.h"
#include "editor/recording_editor_files.h"
#include "editor/tracks/camera/ui/recording_camera_handle.h"
#include "editor/tracks/camera/ui/recording_camera_panel.h"
#include "editor/tracks/audio/ui/recording_audio_panel.h"
#include "editor/tracks/audio/ui/recording_music_track.h"
#include "editor/tracks/canvas/ui/recording_canvas_bar.h"
#include "editor/tracks/captions/ui/recording_caption_handles.h"
#include "editor/tracks/captions/ui/recording_caption_track_view.h"
#include "editor/tracks/captions/ui/recording_captions_making.h"
#include "editor/tracks/captions/ui/recording_captions_panel.h"
#include "editor/tracks/canvas/ui/recording_canvas_panel.h"
#include "editor/tracks/keys/ui/recording_keys_panel.h"
#include "editor/tracks/keys/ui/recording_keys_row.h"
#include "editor/tracks/images/recording_image_drops.h"
#include "editor/tracks/images/ui/recording_image_handles.h"
#include "editor/tracks/images/ui/recording_image_panel.h"
#include "editor/tracks/images/ui/recording_image_track_view.h"
#include "editor/tracks/looks/ui/recording_looks_menu.h"
#include "editor/tracks/masks/ui/recording_mask_handles.h"
#include "editor/tracks/masks/ui/recording_mask_panel.h"
#include "editor/tracks/masks/ui/recording_mask_track_view.h"
#include "editor/tracks/pointer/ui/recording_pointer_panel.h"
#include "editor/tracks/recording_track_families.h"
#include "editor/tracks/scenes/ui/recording_scene_track_view.h"
#include "editor/tracks/text/ui/recording_text_handles.h"
#include "editor/tracks/text/ui/recording_text_panel.h"
#include "editor/tracks/text/ui/recording_text_track_view.h"
#include "editor/tracks/zoom/ui/recording_zoom_frame_overlay.h"
#include "editor/tracks/zoom/ui/recording_zoom_track_view.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_export_panel_view.h"
#include "editor/ui/recording_editor_window.h"
#include "recorder/recording_library.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// The editor's open panel for pictures, as a sheet on its window.
void choosePicture(QWidget* window, const QString& message, RecordingEditorModel::PictureKinds kinds,
                   std::function<void(const QString&)> chosen)
{
    QStringList patterns;
    if (kinds == RecordingEditorModel::PictureKinds::overlay) {
        patterns = {"*.png", "*.jpg", "*.jpeg", "*.heic", "*.heif", "*.gif"};
    } else {
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns.append("*." + QString::fromLatin1(format));
    }
    auto* dialog = new QFileDialog(window, message);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QCoreApplication::translate("RecordingEditorController", "Pictures (%1)")
                              .arg(patterns.join(u' ')));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& file) { chosen(file); });
    dialog->open();
}

void chooseAudio(QWidget* window, const QString& message, const QStringList& extensions,
                 std::function<void(const QString&)> chosen)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    auto* dialog = new QFileDialog(window, message);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QCoreApplication::translate("RecordingEditorController", "Audio files (%1)")
                              .arg(patterns.join(u' ')));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& file) { chosen(file); });
    dialog->open();
}

// A family's row widget on the timeline: filling the row, told each new scale. It is as opaque
// as the family's view, so that nothing is painted behind a view that covers it all.
template <typename Row> class FamilyRow final : public RecordingTimelineRow {
public:
    FamilyRow(RecordingEditorModel& model, QWidget* parent) : RecordingTimelineRow(parent), row_(new Row(model, this))
    {
        setAttribute(Qt::WA_OpaquePaintEvent, row_->testAttribute(Qt::WA_OpaquePaintEvent));
    }
    void setScale(double pps) override { row_->setScale(pps); }

protected:
    void resizeEvent(QResizeEvent*) override { row_->setGeometry(rect()); }

private:
    Row* row_;
};

RecordingEditorPanels::TimelineRow musicRow()
{
    RecordingEditorPanels::TimelineRow row;
    row.place = 7;
    row.shown = [](const RecordingEditorModel& model) { return model.musicShown(); };
    row.height = [](const RecordingEditorModel&) { return RecordingMusicTrackView::rowHeight; };
    row.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingMusicTrackHeader(model, parent); };
    row.view = [](RecordingEditorModel& model, QWidget* parent) -> RecordingTimelineRow* {
        return new FamilyRow<RecordingMusicTrackView>(model, parent);
    };
    row.entry = QCoreApplication::translate("RecordingEditorController", "Audio track…");
    row.add = [](RecordingEditorModel& model) { model.chooseMusic(); };
    return row;
}

// The export panel's estimate, sample and running export stop, as when the panel closes.
void stopExportWork(RecordingEditorWindow& window)
{
    if (RecordingExportPanel* panel = window.exportSidebar().panel())
        panel->closed();
}

quint32 displayOfScreen(const QScreen* screen)
{
    return screen ? quint32(qHash(screen->name())) : 0;
}

// The window's frame remembered for the display it is on; a window on no screen keeps nothing.
void rememberEditorFrame(const RecordingEditorWindow* window)
{
    if (const QScreen* screen = window->screen(); screen && window->isVisible())
        RecordingEditorPlacement::save(window->geometry(), displayOfScreen(screen));
}

// An application-wide watch on one kind of event, seen before its window gets it; `handle`
// answers whether the event is used up.
class EditorEventMonitor final : public QObject {
public:
    explicit EditorEventMonitor(std::function<bool(QObject*, QEvent*)> handle) : handle_(std::move(handle))
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
    }
    ~EditorEventMonitor() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return handle_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> handle_;
};

// The text family's row of the timeline: shown while the text track is present.
RecordingEditorPanels::TimelineRow textRow()
{
    RecordingEditorPanels::TimelineRow row;
    row.place = 2;
    row.shown = &RecordingTextTrackView::shownFor;
    row.height = &RecordingTextTrackView::heightFor;
    row.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingTextTrackHeader(model, parent); };
    row.view = [](RecordingEditorModel& model, QWidget* parent) -> RecordingTimelineRow* {
        return new FamilyRow<RecordingTextTrackView>(model, parent);
    };
    row.entry = QCoreApplication::translate("RecordingEditorController", "Text track");
    row.add = [](RecordingEditorModel& model) { model.addTrack(RecordingEffects::Family::texts); };
    return row;
}


// The scenes row (place 8): on recordings with a camera, while the track is shown or holds
// scenes.
RecordingEditorPanels::TimelineRow sceneRow()
{
    RecordingEditorPanels::TimelineRow row;
    row.place = 8;
    row.shown = &RecordingSceneTrackView::shownFor;
    row.height = [](const RecordingEditorModel&) { return RecordingSceneTrackView::rowHeight; };
    row.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingSceneTrackHeader(model, parent); };
    row.view = [](RecordingEditorModel& model, QWidget* parent) -> RecordingTimelineRow* {
        return new FamilyRow<RecordingSceneTrackView>(model, parent);
    };
    row.entry = QCoreApplication::translate("RecordingEditorController", "Scenes track");
    row.add = [](RecordingEditorModel& model) { model.addTrack(RecordingEffects::Family::scenes); };
    row.offered = [](const RecordingEditorModel& model) { return model.hasCameraTrack(); };
    return row;
}

} // namespace

namespace {

// The caption family's views: the captions tab with its making of captions, the caption row
// (place 3, while the track is on the timeline) and the handle over the preview; once however
// many controllers a process makes.
void installCaptionViews()
{
    RecordingCaptionsMaking::install();
    RecordingEditorPanels::addTab(RecordingEditorSidebar::captions, [](RecordingEditorModel& model, QWidget* parent) {
        return new RecordingCaptionsPanel(model, parent);
    });
    constexpr int place = 3;
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
    if (std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.place == place; }))
        return;
    RecordingEditorPanels::TimelineRow row;
    row.place = place;
    row.shown = [](const RecordingEditorModel& model) { return model.effects().captions.present(); };
    row.height = [](const RecordingEditorModel&) { return RecordingCaptionTrackView::rowHeight; };
    row.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingCaptionTrackHeader(model, parent); };
    row.view = [](RecordingEditorModel& model, QWidget* parent) -> RecordingTimelineRow* {
        return new FamilyRow<RecordingCaptionTrackView>(model, parent);
    };
    row.entry = QCoreApplication::translate("RecordingEditorController", "Captions track");
    row.add = [](RecordingEditorModel& model) { model.addTrack(RecordingEffects::Family::captions); };
    RecordingEditorPanels::addTimelineRow(std::move(row));
    RecordingEditorPanels::addHandles(
        QStringLiteral("captions"),
        [](RecordingEditorModel& model, QWidget* parent) { return new RecordingCaptionHandles(model, parent); });
}

// The zoom family's views: the zoom row (place 1, while the track is on the timeline) and the
// frame that places a fixed-point zoom over the preview, in front of the other handles (which
// step aside meanwhile); once however many controllers a process makes.
void installZoomViews()
{
    constexpr int place = 1;
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
    if (std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.place == place; }))
        return;
    RecordingEditorPanels::TimelineRow row;
    row.place = place;
    row.shown = [](const RecordingEditorModel& model) { return model.effects().zoom.present(); };
    row.height = [](const RecordingEditorModel&) { return RecordingZoomTrackView::rowHeight; };
    row.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingZoomTrackHeader(model, parent); };
    row.view = [](RecordingEditorModel& model, QWidget* parent) -> RecordingTimelineRow* {
        return new FamilyRow<RecordingZoomTrackView>(model, parent);
    };
    row.entry = QCoreApplication::translate("RecordingEditorController", "Zoom track");
    row.add = [](RecordingEditorModel& model) { model.addTrack(RecordingEffects::Family::zoom); };
    RecordingEditorPanels::addTimelineRow(std::move(row));
    RecordingEditorPanels::addHandles(
        QStringLiteral("zoom"),
        [](RecordingEditorModel& model, QWidget* parent) { return new RecordingZoomFrameOverlay(model, parent); });
}

// The masks' views: their row (place 5, while the track is on the timeline), the inspector of a
// selected mask and their handles over the preview; once however many controllers a process
// makes.
void installMaskViews()
{
    constexpr int place = 5;
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
    if (std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.place == place; }))
        return;
    RecordingEditorPanels::TimelineRow row;
    row.place = place;
    row.shown = RecordingMaskTrackView::shownFor;
    row.height = RecordingMaskTrackView::heightFor;
    row.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingMaskTrackHeader(model, parent); };
    row.view = [](RecordingEditorModel& model, QWidget* parent) -> RecordingTimelineRow* {
        return new FamilyRow<RecordingMaskTrackView>(model, parent);
    };
    row.entry = QCoreApplication::translate("RecordingEditorController", "Masks track");
    row.add = [](RecordingEditorModel& model) { model.addTrack(RecordingEffects::Family::masks); };
    RecordingEditorPanels::addTimelineRow(std::move(row));
    RecordingEditorPanels::addInspector(RecordingEditorModel::Selection::mask,
                                        [](RecordingEditorModel& model, const QUuid& id, QWidget* parent) {
                                            return new RecordingMaskPanel(model, id, parent);
                                        });
    RecordingEditorPanels::addHandles(
        QStringLiteral("masks"),
        [](RecordingEditorModel& model, QWidget* parent) { return new RecordingMaskHandles(model, parent); });
}

// The image overlays' views: their row (place 6, while the track is on the timeline), the
// inspector of a selected image and their handles over the preview, in front of the masks' as
// the overlays are drawn over them; the row once however many controllers a process makes.
void installImageViews()
{
    constexpr int place = 6;
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
    if (std::none_of(rows.begin(), rows.end(), [](const auto& row) { return row.place == place; })) {
        RecordingEditorPanels::TimelineRow row;
        row.place = place;
        row.shown = RecordingImageTrackView::shownFor;
        row.height = RecordingImageTrackView::heightFor;
        row.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingImageTrackHeader(model, parent); };
        row.view = [](RecordingEditorModel& model, QWidget* parent) -> RecordingTimelineRow* {
            return new FamilyRow<RecordingImageTrackView>(model, parent);
        };
        row.entry = QCoreApplication::translate("RecordingEditorController", "Image track");
        row.add = [](RecordingEditorModel& model) { model.addTrack(RecordingEffects::Family::images); };
        RecordingEditorPanels::addTimelineRow(std::move(row));
    }
    RecordingEditorPanels::addHandles(
        QStringLiteral("images"),
        [](RecordingEditorModel& model, QWidget* parent) { return new RecordingImageHandles(model, parent); });
    RecordingEditorPanels::addInspector(RecordingEditorModel::Selection::image,
                                        [](RecordingEditorModel& model, const QUuid& id, QWidget* parent) {
                                            return new RecordingImagePanel(model, id, parent);
                                        });
}

} // namespace

// The editor's wiring: every window comes from here, so its compositions are drawn through the
// track families and its preview plays through the composition's engine.
RecordingEditorController::RecordingEditorController()
{
    RecordingTrackFamilies::install();
    RecordingPreviewEngine::install(std::make_shared<RecordingCompositionPreviewEngine>());
    RecordingEditorPanels::addTab(RecordingEditorSidebar::canvas, [](RecordingEditorModel& model, QWidget* parent) {
        return new RecordingCanvasPanel(model, parent);
    });
    RecordingEditorPanels::addTab(RecordingEditorSidebar::audio, [](RecordingEditorModel& model, QWidget* parent) {
        return new RecordingAudioPanel(model, parent);
    });
    // Rows add up over the controllers made: each family's once.
    const auto addRowOnce = [](const RecordingEditorPanels::TimelineRow& row) {
        const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
        if (std::none_of(rows.begin(), rows.end(), [&](const auto& added) { return added.place == row.place; }))
            RecordingEditorPanels::addTimelineRow(row);
    };
    addRowOnce(musicRow());
    RecordingEditorPanels::setCanvasBar(
        [](RecordingEditorModel& model, QWidget* parent) { return new RecordingCanvasBar(model, parent); });
    RecordingEditorPanels::addTab(RecordingEditorSidebar::pointer, [](RecordingEditorModel& model, QWidget* parent) {
        return new RecordingPointerPanel(model, parent);
    });

    RecordingEditorPanels::addHandles(
        QStringLiteral("texts"),
        [](RecordingEditorModel& model, QWidget* parent) { return new RecordingTextHandles(model, parent); });
    RecordingEditorPanels::setLooksMenu(
        [](RecordingEditorModel& model, QWidget* parent) { return new RecordingLooksMenu(model, parent); });
    addRowOnce(textRow());
    RecordingEditorPanels::addInspector(RecordingEditorModel::Selection::text,
                                        [](RecordingEditorModel& model, const QUuid& id, QWidget* parent) {
                                            return new RecordingTextPanel(model, id, parent);
                                        });
    RecordingEditorPanels::addTab(RecordingEditorSidebar::keys, [](RecordingEditorModel& model, QWidget* parent) {
        return new RecordingKeysPanel(model, parent);
    });
    RecordingEditorPanels::TimelineRow keys;
    keys.place = 4;
    keys.shown = RecordingKeysRows::shown;
    keys.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingKeysRowHeader(model, parent); };
    keys.view = [](RecordingEditorModel& model, QWidget* parent) -> RecordingTimelineRow* {
        return new FamilyRow<RecordingKeysRow>(model, parent);
    };
    keys.entry = RecordingKeysRows::entry();
    keys.add = RecordingKeysRows::add;
    keys.offered = [](const RecordingEditorModel& model) { return model.hasKeys(); };
    addRowOnce(keys);
    addRowOnce(sceneRow());
    installCaptionViews();
    installZoomViews();
    // The image family: a picture dropped on the preview becomes an overlay where it lands.
    RecordingEditorPanels::setPictureDropInBox(RecordingImageDrops::take);
    installMaskViews();
    installImageViews();
    // The camera family: its tab and its handle on the preview, in front of the other handles
    // (it takes presses on the bubble's shape alone, so those beside it reach them).
    RecordingEditorPanels::addTab(RecordingEditorSidebar::camera, [](RecordingEditorModel& model, QWidget* parent) {
        return new RecordingCameraPanel(model, parent);
    });
    RecordingEditorPanels::addHandles(
        QStringLiteral("camera"),
        [](RecordingEditorModel& model, QWidget* parent) { return new RecordingCameraHandle(model, parent); });
}

RecordingEditorController::~RecordingEditorController()
{
    // The program's own controller goes with the process, after the application: its windows
    // cannot be taken down any more and go with it.
    if (!QCoreApplication::instance()) {
        for (auto& [key, window] : editors_)
            (void)window.release();
        (void)keyMonitor_.release();
        (void)clickMonitor_.release();
        (void)wheelMonitor_.release();
    }
}

RecordingEditorController& RecordingEditorController::shared()
{
    return Seam<RecordingEditorController>::current();
}

void RecordingEditorController::install(RecordingEditorController* instance)
{
    Seam<RecordingEditorController>::install(instance);
}

void RecordingEditorController::open(const QUrl& project, bool exportSheet)
{
    const QString path = project.isLocalFile() ? project.toLocalFile() : project.toString();
    const QString key = RecordingLibrary::standardised(path);
    if (auto found = editors_.find(key); found != editors_.end()) {
        found->second->show();
        found->second->raise();
        found->second->activateWindow();
        if (exportSheet)
            found->second->model().showExport();
        return;
    }
    auto model = std::make_unique<RecordingEditorModel>(path);
    model->setExportWhenLoaded(exportSheet);
    model->setMovedHandler([this](const QString& from, const QString& to) { moved(from, to); });
    auto window = std::make_unique<RecordingEditorWindow>(std::move(model));
    RecordingEditorWindow* shown = window.get();
    shown->model().setPictureChooser(
        [shown](const QString& message, RecordingEditorModel::PictureKinds kinds,
                std::function<void(const QString&)> chosen) { choosePicture(shown, message, kinds, std::move(chosen)); });
    shown->model().setMusicChooser([shown](const QString& message, const QStringList& extensions,
                                           std::function<void(const QString&)> chosen) {
        chooseAudio(shown, message, extensions, std::move(chosen));
    });
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRectF frame = RecordingEditorPlacement::frame(
            screen->availableGeometry(), RecordingEditorPlacement::saved(displayOfScreen(screen)));
        shown->setGeometry(frame.toRect());
    }
    QObject::connect(shown, &RecordingEditorWindow::closing, shown,
                     [this](RecordingEditorWindow* window) { closed(window); });
    QObject::connect(shown, &RecordingEditorWindow::frameChanged, shown, &rememberEditorFrame);
    editors_.emplace(key, std::move(window));
    // The library lists the package from now on, wherever it lies.
    RecordingLibrary::shared().remember(path);
    watchEvents();
    shown->show();
    shown->raise();
    shown->activateWindow();
    // No field holds the keyboard when the editor opens: the window does, and gets it back
    // whenever it is activated again.
    shown->setFocus(Qt::OtherFocusReason);
    shown->model().load();
}

void RecordingEditorController::close(const QUrl& project)
{
    const QString key =
        RecordingLibrary::standardised(project.isLocalFile() ? project.toLocalFile() : project.toString());
    if (auto found = editors_.find(key); found != editors_.end()) {
        QPointer<RecordingEditorWindow> window(found->second.get());
        QTimer::singleShot(0, window, [window] {
            if (window)
                window->close();
        });
    }
}

void RecordingEditorController::moved(const QString& from, const QString& to)
{
    auto found = editors_.find(RecordingLibrary::standardised(from));
    if (found == editors_.end())
        return;
    std::unique_ptr<RecordingEditorWindow> window = std::move(found->second);
    editors_.erase(found);
    window->model().moved(to);
    window->setWindowTitle(window->model().name());
    editors_.emplace(RecordingLibrary::standardised(to), std::move(window));
}

void RecordingEditorController::saveAll()
{
    for (auto& [key, window] : editors_) {
        if (window->model().savePending())
            window->model().saveNow(true);
        stopExportWork(*window);
    }
}

double RecordingEditorController::editedLength(const RecordingProject& project)
{
    return RecordingEditState::editedLength(project);
}

RecordingEditorWindow* RecordingEditorController::window(const QString& package) const
{
    auto found = editors_.find(RecordingLibrary::standardised(package));
    return found == editors_.end() ? nullptr : found->second.get();
}

void RecordingEditorController::closed(RecordingEditorWindow* window)
{
    for (auto it = editors_.begin(); it != editors_.end(); ++it) {
        if (it->second.get() != window)
            continue;
        rememberEditorFrame(window);
        window->model().close();
        stopExportWork(*window);
        // Released on a later pass, once the window has finished closing.
        it->second.release()->deleteLater();
        editors_.erase(it);
        if (editors_.empty())
            stopWatchingEvents();
        return;
    }
}

void RecordingEditorController::watchEvents()
{
    if (keyMonitor_)
        return;
    // The controller owns both monitors: they go before it does.
    keyMonitor_ = std::make_unique<EditorEventMonitor>([this](QObject* target, QEvent* event) {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        RecordingEditorWindow* editor = editorOf(target);
        // A question open over the editor (the delete confirmation) has the keys, even where
        // the window system still sends them to the editor's window.
        if (!editor || QApplication::activeModalWidget())
            return false;
        if (event->type() == QEvent::KeyPress)
            editor->model().endWheel();
        if (event->type() == QEvent::ShortcutOverride) {
            // The editor's keys come before the menu's key equivalents (its Undo, for one).
            if (claimsKey(*editor, *event))
                event->accept();
            return false;
        }
        return handleKey(*editor, *event);
    });
    clickMonitor_ = std::make_unique<EditorEventMonitor>([this](QObject* target, QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        RecordingEditorWindow* editor = editorOf(target);
        // A click or a key after a wheel's notches is a step of its own.
        if (editor)
            editor->model().endWheel();
        return editor && handleClick(*editor, *event);
    });
    // Without the keyboard a panel's control lets the wheel go on to the panel, which scrolls;
    // with it, its notches within a moment are one step.
    ScrollWheelGuard::install();
    wheelMonitor_ = std::make_unique<EditorEventMonitor>([this](QObject* target, QEvent* event) {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* control = qobject_cast<QWidget*>(target);
        if (!control || !control->hasFocus() || !ScrollWheelGuard::guards(control))
            return false;
        if (RecordingEditorWindow* editor = editorOf(control))
            editor->model().wheelTurned(control);
        return false;
    });
}

void RecordingEditorController::stopWatchingEvents()
{
    keyMonitor_.reset();
    clickMonitor_.reset();
    wheelMonitor_.reset();
}

RecordingEditorWindow* RecordingEditorController::editorOf(const QObject* target) const
{
    const QWidget* widget = qobject_cast<const QWidget*>(target);
    if (!widget)
        return nullptr;
    const QWidget* top = widget->window();
    for (const auto& [key, window] : editors_)
        if (window.get() == top)
            return window.get();
    return nullptr;
}

namespace {

// The field whose text has the keyboard: a line, a text or a number being edited.
QWidget* editedField(QWidget* focused)
{
    for (QWidget* widget = focused; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            (qobject_cast<QComboBox*>(widget) && static_cast<QComboBox*>(widget)->isEditable()))
            return widget;
        if (auto* text = qobject_cast<QTextEdit*>(widget); text && !text->isReadOnly())
            return widget;
        if (auto* text = qobject_cast<QPlainTextEdit*>(widget); text && !text->isReadOnly())
            return widget;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

bool RecordingEditorController::claimsKey(RecordingEditorWindow& editor, QEvent& event) const
{
    const auto& key = static_cast<QKeyEvent&>(event);
    return editor.model().isLoaded() && !editedField(editor.focusWidget()) &&
           RecordingEditorKeys::decode(key.key(), key.modifiers()).has_value();
}

bool RecordingEditorController::handleKey(RecordingEditorWindow& editor, QEvent& event)
{
    auto& key = static_cast<QKeyEvent&>(event);
    RecordingEditorModel& model = editor.model();
    // A field being edited keeps its keys; Esc ends the editing, dropping a name typed but not
    // yet given to the package.
    if (editedField(editor.focusWidget())) {
        if (key.key() != Qt::Key_Escape)
            return false;
        if (!model.renaming())
            model.setName(QFileInfo(model.url()).completeBaseName());
        editor.setFocus(Qt::OtherFocusReason);
        return true;
    }
    const std::optional<RecordingEditorKey> command = RecordingEditorKeys::decode(key.key(), key.modifiers());
    return command && model.handle(*command);
}

bool RecordingEditorController::handleClick(RecordingEditorWindow& editor, QEvent& event)
{
    // A click outside the field being edited ends the editing; the click goes on either way.
    QWidget* field = editedField(editor.focusWidget());
    if (!field)
        return false;
    const QPointF at = field->mapFromGlobal(static_cast<QMouseEvent&>(event).globalPosition());
    if (!field->rect().contains(at.toPoint()))
        editor.setFocus(Qt::MouseFocusReason);
    return false;
}
