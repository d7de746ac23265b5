// The editor on a real X11 display, for the scenes' test labelled x11: it opens the package
// given and puts the scenes row on its timeline as the "Add track" menu's entry does. Once the
// row shows it prints "row <x> <y> <pps>": where output time 0 lies on the display, in the
// row's middle, and the row's points per second. Each change of the scenes prints "scenes"
// with the count and the first scene's start, end and layout.
// A line "switch" on its input adds a screen-only scene over 2.2…3.2 s and a side-by-side one
// over 3.5…4.5 s, all three changing at once, saves the project and prints "saved 1"; then
// each time the preview shows a new picture it keeps the display's picture as
// "<folder>/scenes_x11_editor.png" and prints "shot".
// Arguments: the display, the package, the folder.
#include "editor/tracks/scenes/recording_scene_operations.h"
#include "editor/tracks/scenes/ui/recording_scene_track_view.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_window.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace ops = RecordingSceneOperations;

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: x11_scenes_peer <display> <package> <folder>\n");
        return 2;
    }
    qputenv("DISPLAY", argv[1]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QString package = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir home;
    platform::SimDesktop desktop(home.path(), platform::SimDesktop::Time::real);
    platform::Platform system(desktop.services(platform::Bundle::forProgramName(QStringLiteral("x11_scenes_peer"))));
    platform::ScopedPlatform installed(system);

    RecordingEditorController controller;
    controller.open(QUrl::fromLocalFile(package), false);
    RecordingEditorWindow* window = controller.window(package);
    if (!window)
        return 1;
    window->resize(1180, 760);
    window->move(40, 20);
    window->show();
    RecordingEditorModel& model = window->model();

    QObject::connect(&model, &RecordingEditorModel::stateChanged, window, [&] {
        const RecordingSceneList scenes = ops::track(model).scenes;
        if (scenes.empty())
            std::printf("scenes 0\n");
        else
            std::printf("scenes %d %.3f %.3f %s\n", int(scenes.size()), scenes[0].start, scenes[0].end,
                        qPrintable(RecordingSceneLayouts::raw(scenes[0].layout)));
        std::fflush(stdout);
    });
    // Told once the row shows at its place.
    QTimer rows;
    QPoint lastPlace(-1, -1);
    QObject::connect(&rows, &QTimer::timeout, window, [&] {
        if (!model.isLoaded())
            return;
        if (!model.effects().scenes.shown) {
            model.addTrack(RecordingEffects::Family::scenes);
            return;
        }
        const RecordingSceneTrackView* row = window->findChild<RecordingSceneTrackView*>();
        if (!row || !row->isVisible() || row->width() < 100 || !(row->scale() > 0) || !window->windowHandle() ||
            !window->windowHandle()->isExposed())
            return;
        // Once the window manager has placed the window: the same place twice running.
        const QPoint zero = row->mapToGlobal(QPoint(int(RecordingSceneTrackView::inset), row->height() / 2));
        if (zero != lastPlace) {
            lastPlace = zero;
            return;
        }
        rows.stop();
        std::printf("row %d %d %.4f\n", zero.x(), zero.y(), row->scale());
        std::fflush(stdout);
    });
    rows.start(200);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, window, [&] {
        char line[64] = {};
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0) {
            application.quit();
            return;
        }
        if (QByteArray(line).trimmed() != "switch")
            return;
        ops::addScene(model, 2.2, 3.2);
        ops::addScene(model, 3.5, 4.5);
        const RecordingSceneList scenes = ops::track(model).scenes;
        if (scenes.size() == 3) {
            ops::setLayout(model, scenes[1].id, RecordingSceneLayout::screenOnly);
            ops::setLayout(model, scenes[2].id, RecordingSceneLayout::sideBySide);
        }
        for (const RecordingSceneSegment& scene : scenes)
            ops::setTransition(model, scene.id, RecordingSceneSegment::Transition::cut);
        const std::optional<bool> written = model.saveNow(true);
        std::printf("saved %d\n", written.value_or(false) ? 1 : 0);
        std::fflush(stdout);
        // The display kept once the preview shows the side-by-side scene.
        if (RecordingPreviewPlayer* player = model.player())
            QObject::connect(player, &RecordingPreviewPlayer::pictureChanged, window, [&] {
                window->repaint();
                window->screen()->grabWindow(0).toImage().save(QDir(folder).filePath(QStringLiteral("scenes_x11_editor.png")));
                std::printf("shot\n");
                std::fflush(stdout);
            });
        model.seek(4);
    });
    return application.exec();
}
