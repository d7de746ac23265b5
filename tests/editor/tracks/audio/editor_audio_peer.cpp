// The editor of the audio family's X11 round, on the test's display: "editor FOLDER PACKAGE WAV
// [SOUND SERVER]" opens PACKAGE in an editor window over a simulated desktop in FOLDER, playing
// its sound through the given PulseAudio server, and beside it a small window from which WAV can
// be dragged. Every 200 ms once it shows it tells where that window, the music's bar, its row's
// origin and scale, the audio panel's music slider and the play button are, and the music's start,
// level, name, the undo steps and whether the preview plays.
#include "editor/tracks/audio/ui/recording_music_track.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_window.h"
#include "editor/ui/recording_transport_bar.h"
#include "platform/linux/pulse_sound_output.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <cstdio>

namespace {

void tell(const QString& line)
{
    // Flushed line by line, because stdout into a pipe is otherwise held back until its buffer
    // fills and the reader would see old places.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString point(QPointF at)
{
    return QStringLiteral("%1 %2").arg(qRound(at.x())).arg(qRound(at.y()));
}

QString centreOf(const QWidget* widget)
{
    return point(widget->mapToGlobal(QPointF(widget->rect().center())));
}

// The slider's handle, then the two ends of its groove, on the screen.
QString sliderPlace(QSlider* slider)
{
    // QSlider's own way of filling this option is protected, so the fields that decide the
    // handle's place are copied by hand. initFrom sets only what all widgets share.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, slider);
    const double y = handle.center().y();
    // The handle's centre can't reach the groove's ends; it stops half a handle short of each.
    // With a groove from 0 to 200 and a handle 20 wide, it travels from 10 to 190.
    const double left = groove.left() + handle.width() / 2.0,
                 right = groove.right() - handle.width() / 2.0;
    return point(slider->mapToGlobal(QPointF(handle.center()))) + QLatin1Char(' ') +
           point(slider->mapToGlobal(QPointF(left, y))) + QLatin1Char(' ') +
           point(slider->mapToGlobal(QPointF(right, y)));
}

// A file to drag, as the file manager offers one.
class FileSource final : public QLabel {
public:
    explicit FileSource(const QString& file) : file_(file)
    {
        setText(QStringLiteral("Drag me: ") + QFileInfo(file).fileName());
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
    }

protected:
    // Kept in the widget's own coordinates, the same that the move events are measured in.
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->position(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag begins only with the left button held and the pointer moved by the desktop's drag
        // distance, so a plain click or a small jitter starts none.
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position() - pressed_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Made with new and not deleted here: Qt disposes of the drag when it is over, and the
        // drag owns its data.
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file_)});
        drag->setMimeData(data);
        // Returns only once the drag has ended, but events are still handled meanwhile, so the
        // timer goes on telling places during the drag.
        drag->exec(Qt::CopyAction);
    }

private:
    QString file_;
    QPointF pressed_;
};

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which chooses its platform plugin as it is built.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // Counted after QApplication has taken out the options that are Qt's own. Five are needed: the
    // program, "editor", the folder, the package and the WAV; the sound server is optional.
    if (argc < 5 || QByteArray(argv[1]) != "editor")
        return 2;
    platform::SimDesktop desktop(QString::fromLocal8Bit(argv[2]), platform::SimDesktop::Time::real);
    platform::Platform::Services services = desktop.services(platform::Bundle::main());
    // Swapped in before the services are moved into the platform below; afterwards this variable
    // no longer holds them.
    if (argc > 5)
        services.soundOutput = std::make_shared<platform::PulseSoundOutput>(QByteArray(argv[5]));
    platform::Platform shell(std::move(services));
    // Installed before the controller is made and, being declared earlier, taken down after it, so
    // the editor has a platform for its whole life.
    platform::ScopedPlatform installed(shell);

    const QString package = QString::fromLocal8Bit(argv[3]);
    RecordingEditorController controller;
    controller.open(QUrl::fromLocalFile(package), false);
    RecordingEditorWindow* window = controller.window(package);
    if (!window)
        return 3;
    window->setGeometry(20, 20, 1200, 900);
    window->show();
    FileSource source(QString::fromLocal8Bit(argv[4]));
    // The editor spans x from 20 to 1220, so starting at 1250 keeps this window uncovered and free
    // to be pressed.
    source.setGeometry(1250, 60, 160, 100);
    source.show();

    QTimer timer;
    timer.setInterval(200);
    // The window is the connection's context, so the calls stop if it is destroyed. The source is
    // captured by reference and outlives the event loop that runs the timer.
    QObject::connect(&timer, &QTimer::timeout, window, [window, &source] {
        // Nothing is told until both windows are on the screen and the package is loaded, so the
        // first line also says that the editor is ready.
        if (!window->windowHandle() || !window->windowHandle()->isExposed() ||
            !window->model().isLoaded() || !source.windowHandle() ||
            !source.windowHandle()->isExposed())
            return;
        RecordingEditorModel& model = window->model();
        const std::optional<RecordingMusic> music = model.audioMix().music;
        // Without music the start is -1, the volume 0 and the name "-". The name goes last because
        // it may hold spaces, and because a "%1" in it would otherwise be filled by a later value.
        tell(QStringLiteral("state %1 %2 %3 %4 %5")
                 .arg(music ? music->start : -1)
                 .arg(music ? music->level.volume : 0)
                 .arg(model.history().undoStack.size())
                 .arg(model.playing() ? 1 : 0)
                 .arg(music ? music->name : QStringLiteral("-")));
        tell(QStringLiteral("source ") + centreOf(&source));
        // Looked up afresh at each tick, and told only while it is visible; a missing line means
        // there is no such place now.
        if (auto* track = window->findChild<RecordingMusicTrackView*>();
            track && track->isVisible()) {
            tell(QStringLiteral("track ") +
                 point(track->mapToGlobal(
                     QPointF(RecordingMusicTrackView::inset, track->height() / 2.0))) +
                 QLatin1Char(' ') + QString::number(track->pps()));
            if (const std::optional<RecordingMusicTrackView::Frame> bar = track->bar())
                tell(QStringLiteral("bar ") +
                     point(track->mapToGlobal(
                         QPointF(bar->x + bar->width / 2, track->height() / 2.0))));
        }
        if (auto* slider = window->findChild<QSlider*>(QStringLiteral("slider-music"));
            slider && slider->isVisible()) {
            // The nearest scroll area around the slider is scrolled before the slider is measured,
            // since a place outside the visible part couldn't be pressed.
            for (QWidget* up = slider->parentWidget(); up; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                    scroll->ensureWidgetVisible(slider, 10, 40);
                    break;
                }
            tell(QStringLiteral("slider-music ") + sliderPlace(slider));
        }
        if (auto* bar = window->findChild<RecordingTransportBar*>())
            tell(QStringLiteral("play ") + centreOf(bar->playButton()));
    });
    timer.start();
    return application.exec();
}
