/*
 * Runs the editor in one event loop fed by the model's load, the player's pictures and lines on
 * standard input. The end of loading seeks the playhead, each new picture queues a grab of the
 * display, and the line printed afterwards tells the reader that the save has been attempted. The
 * lambdas in `run` capture its locals by reference, so they rely on `exec` returning before those
 * go.
 */
#include "editor/ui/x11_preview_peer.h"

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

#include <cstdio>
#include <unistd.h>

namespace x11_preview_peer {

int run(int argc, char** argv, const Peer& peer)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <display> <package> <time> <folder>\n", qPrintable(peer.name));
        return 2;
    }
    // Qt reads both variables while QApplication is constructed, so they must be set before it.
    qputenv("DISPLAY", argv[1]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QString package = QString::fromLocal8Bit(argv[2]);
    const double time = QByteArray(argv[3]).toDouble();
    const QString folder = QString::fromLocal8Bit(argv[4]);
    // Declared before its users and so destroyed after them: the directory outlasts the desktop
    // and the editor.
    QTemporaryDir home;
    platform::SimDesktop desktop(home.path(), platform::SimDesktop::Time::real);
    platform::Platform system(desktop.services(platform::Bundle::forProgramName(peer.name)));
    platform::ScopedPlatform installed(system);

    RecordingEditorController controller;
    controller.open(QUrl::fromLocalFile(package), false);
    RecordingEditorWindow* window = controller.window(package);
    if (!window)
        return 1;
    window->resize(1120, 780);
    window->move(40, 40);
    window->show();
    RecordingEditorModel& model = window->model();
    QString state = QStringLiteral("shown");

    auto shoot = [&] {
        window->repaint();
        QTimer::singleShot(0, window, [&] {
            const QImage root = window->screen()->grabWindow(0).toImage();
            root.save(QDir(folder).filePath(QStringLiteral("%1_%2.png").arg(peer.prefix, state)));
            if (peer.report)
                peer.report(model);
            // Printed after the save and flushed, since output to a pipe is otherwise held back.
            // Time 2.5 gives "shot shown 2.500".
            std::printf("shot %s %.3f\n", qPrintable(state), model.playhead());
            std::fflush(stdout);
        });
    };
    RecordingPreviewPlayer* followed = nullptr;
    auto follow = [&] {
        RecordingPreviewPlayer* player = model.player();
        if (!player || player == followed)
            return;
        // Remembered because the timer calls this every 100 ms: connecting again each time would
        // take several shots per picture.
        followed = player;
        QObject::connect(player, &RecordingPreviewPlayer::pictureChanged, window, shoot);
    };
    const auto begin = [&] {
        if (peer.loaded)
            peer.loaded(model);
        model.seek(time);
        follow();
    };
    QObject::connect(&model, &RecordingEditorModel::loadEnded, window, begin);
    // The player comes with the preview's first build.
    QTimer players;
    QObject::connect(&players, &QTimer::timeout, window, follow);
    players.start(100);
    // Loading may have ended before the connection above, and its signal would then have been
    // missed.
    if (model.isLoaded())
        begin();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, window, [&] {
        char line[64] = {};
        // At most 63 bytes, which leaves the closing zero. End of input gives 0 and quits the
        // program.
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0) {
            application.quit();
            return;
        }
        if (QByteArray(line).trimmed() == "hide") {
            // Set before hiding, so pictures that follow from the change carry the new name.
            state = QStringLiteral("hidden");
            model.hide(peer.family, true);
        }
    });
    return application.exec();
}

} // namespace x11_preview_peer
