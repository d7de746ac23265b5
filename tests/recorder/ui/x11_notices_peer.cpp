// The program's transient notices on a real display, for the x11 test beside it: the toast panel
// (every notice of the recorder and the screenshots goes through it) and the card of a saved
// video. On its standard input, "toast" shows a notice and "card" the card of a saved video;
// each answers "<word> <window number>" once its window is shown.
#include "core/capture_toast.h"
#include "platform/linux/qt_displays.h"
#include "platform/qt_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "recorder/recording_preview.h"
#include "recorder/ui/recording_preview_card.h"
#include "screenshots/toast_panel.h"
#include "settings/bar_prefs.h"
#include "support/peer_input.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Says the window's number once the toolkit has shown it.
void sayShown(const QByteArray& word, QWidget* widget)
{
    QTimer::singleShot(0, widget, [word, widget] {
        say(word + ' ' + QByteArray::number(quint64(widget->winId())));
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: x11_notices_peer <display>\n");
        return 2;
    }
    qputenv("DISPLAY", argv[1]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    platform::SimDesktop desktop(folder.path(), platform::SimDesktop::Time::real);
    platform::Platform::Services services =
        desktop.services(platform::Bundle::forProgramName(QStringLiteral("x11_notices_peer")));
    services.displays = std::make_shared<platform::QtDisplays>();
    platform::Platform system(std::move(services));
    platform::ScopedPlatform installation(system);

    platform::QtScheduler scheduler;
    ToastPanel toast({.scheduler = &scheduler,
                      .displays = &system.displays(),
                      .taskbar = [] { return BarPrefs{}; },
                      .keepOutOfRecordings = {}});
    CaptureToast::install(&toast);
    RecordingPreviewCard::install();

    const auto input = testing_support::followInputLines([&](const QList<QByteArray>& words) {
        if (words == QList<QByteArray>{"toast"}) {
            CaptureToast::shared().show(QStringLiteral(
                "The video couldn't be saved: the disk is full. It needs 120 MB of free space."));
            sayShown("toast", &toast);
        } else if (words == QList<QByteArray>{"card"}) {
            RecordingPreview preview;
            preview.path = folder.filePath(QStringLiteral("Screen recording.mp4"));
            preview.title = QStringLiteral("Video saved");
            if (RecordingPreviewCard* card = RecordingPreviewCard::present(preview))
                sayShown("card", card);
        }
    });
    return application.exec();
}
