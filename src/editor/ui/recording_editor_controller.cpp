#include "editor/ui/recording_editor_controller.h"

#include "core/seam.h"
#include "editor/recording_editor_files.h"
#include "editor/ui/recording_editor_window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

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

} // namespace

RecordingEditorController::RecordingEditorController() = default;

RecordingEditorController::~RecordingEditorController()
{
    // The program's own controller goes with the process, after the application: its windows
    // cannot be taken down any more and go with it.
    if (!QCoreApplication::instance())
        for (auto& [key, window] : editors_)
            (void)window.release();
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
    const QString key = RecordingEditorFiles::standardPath(path);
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
    shown->show();
    shown->raise();
    shown->activateWindow();
    // No field holds the keyboard when the editor opens.
    QTimer::singleShot(0, shown, [shown] {
        if (QWidget* focused = shown->focusWidget())
            focused->clearFocus();
    });
    shown->model().load();
}

void RecordingEditorController::close(const QUrl& project)
{
    const QString key =
        RecordingEditorFiles::standardPath(project.isLocalFile() ? project.toLocalFile() : project.toString());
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
    auto found = editors_.find(RecordingEditorFiles::standardPath(from));
    if (found == editors_.end())
        return;
    std::unique_ptr<RecordingEditorWindow> window = std::move(found->second);
    editors_.erase(found);
    window->model().moved(to);
    editors_.emplace(RecordingEditorFiles::standardPath(to), std::move(window));
}

void RecordingEditorController::saveAll()
{
    for (auto& [key, window] : editors_)
        if (window->model().savePending())
            window->model().saveNow(true);
}

RecordingEditorWindow* RecordingEditorController::window(const QString& package) const
{
    auto found = editors_.find(RecordingEditorFiles::standardPath(package));
    return found == editors_.end() ? nullptr : found->second.get();
}

void RecordingEditorController::closed(RecordingEditorWindow* window)
{
    for (auto it = editors_.begin(); it != editors_.end(); ++it) {
        if (it->second.get() != window)
            continue;
        rememberEditorFrame(window);
        window->model().close();
        // Released on a later pass, once the window has finished closing.
        it->second.release()->deleteLater();
        editors_.erase(it);
        return;
    }
}
