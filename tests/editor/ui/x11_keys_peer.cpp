// The editor on a real X11 display, for the key overlay's test labelled x11: it opens the package
// given, makes its keys as the "Add track" menu's entry does, stands its playhead at the time
// given and, each time the preview shows a new picture, saves the display's root window as
// "<folder>/keys_<state>.png" and prints "shot <state>" with the playhead's time and "row 1"
// when the timeline shows the keys row.
// The state is "shown" until a line "hide" on its input hides the key caps, then "hidden".
// Arguments: the display, the package, the time, the folder.
#include "editor/tracks/keys/ui/recording_keys_row.h"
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

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: x11_keys_peer <display> <package> <time> <folder>\n");
        return 2;
    }
    qputenv("DISPLAY", argv[1]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QString package = QString::fromLocal8Bit(argv[2]);
    const double time = QByteArray(argv[3]).toDouble();
    const QString folder = QString::fromLocal8Bit(argv[4]);
    QTemporaryDir home;
    platform::SimDesktop desktop(home.path(), platform::SimDesktop::Time::real);
    platform::Platform system(desktop.services(platform::Bundle::forProgramName(QStringLiteral("x11_keys_peer"))));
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
            root.save(QDir(folder).filePath(QStringLiteral("keys_%1.png").arg(state)));
            std::printf("row %d\n", RecordingKeysRows::shown(model) ? 1 : 0);
            std::printf("shot %s %.3f\n", qPrintable(state), model.playhead());
            std::fflush(stdout);
        });
    };
    RecordingPreviewPlayer* followed = nullptr;
    auto follow = [&] {
        RecordingPreviewPlayer* player = model.player();
        if (!player || player == followed)
            return;
        followed = player;
        QObject::connect(player, &RecordingPreviewPlayer::pictureChanged, window, shoot);
    };
    QObject::connect(&model, &RecordingEditorModel::loadEnded, window, [&] {
        RecordingKeysRows::add(model);
        model.seek(time);
        follow();
    });
    // The player comes with the preview's first build.
    QTimer players;
    QObject::connect(&players, &QTimer::timeout, window, follow);
    players.start(100);
    if (model.isLoaded()) {
        RecordingKeysRows::add(model);
        model.seek(time);
        follow();
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, window, [&] {
        char line[64] = {};
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0) {
            application.quit();
            return;
        }
        if (QByteArray(line).trimmed() == "hide") {
            state = QStringLiteral("hidden");
            model.hide(RecordingEffects::Family::keys, true);
        }
    });
    return application.exec();
}
