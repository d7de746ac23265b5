// The programs of the toolbar's X11 test, each on the test's display: "toolbar FOLDER" shows the
// markup toolbar over a known edit and tells where its drag handle and Copy button are; "drop"
// shows a window that takes dropped files and tells their paths; "paste FILE" writes the PNG it
// reads from the clipboard into FILE.
#include "markup/ui/markup_export.h"
#include "markup/ui/markup_toolbar.h"
#include "markup/ui/markup_tool_label.h"
#include "markup_peer_picture.h"
#include "platform/linux/qt_pasteboard.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdio>

namespace {

void tell(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString centreOf(const QWidget* widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y());
}

// Tells `line()` once the window shows and again at every later call of the timer, so the test
// reads the place after the manager has placed the window.
void tellWhenShown(QWidget& window, const std::function<void()>& told)
{
    auto* timer = new QTimer(&window);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, told] {
        if (window.windowHandle() && window.windowHandle()->isExposed())
            told();
    });
    timer->start();
}

class DropTarget final : public QWidget {
public:
    DropTarget()
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("Drop target"));
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        tell(QStringLiteral("entered ") + event->mimeData()->formats().join(QLatin1Char(',')));
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        for (const QUrl& url : event->mimeData()->urls())
            tell(QStringLiteral("dropped ") + url.toLocalFile());
        event->acceptProposedAction();
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const QByteArray mode(argv[1]);

    if (mode == "drop") {
        DropTarget target;
        target.setGeometry(700, 300, 400, 300);
        target.show();
        tellWhenShown(target, [&target] { tell(QStringLiteral("target ") + centreOf(&target)); });
        return application.exec();
    }
    if (mode == "paste" && argc >= 3) {
        const QString file = QString::fromLocal8Bit(argv[2]);
        // Asks the clipboard's owner (another program) for its PNG.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray png = data ? data->data(QStringLiteral("image/png")) : QByteArray();
        QFile out(file);
        if (png.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(png) != png.size())
            return 4;
        tell(QStringLiteral("pasted"));
        return 0;
    }
    if (mode != "toolbar" || argc < 3)
        return 2;

    platform::SimDesktop desktop(QString::fromLocal8Bit(argv[2]), platform::SimDesktop::Time::real);
    platform::Platform::Services services = desktop.services(platform::Bundle::main());
    services.pasteboard = std::make_shared<platform::QtPasteboard>();
    platform::Platform shell(std::move(services));
    platform::ScopedPlatform installed(shell);

    std::unique_ptr<MarkupModel> model = markupPeerModel();
    MarkupToolbar toolbar(*model, MarkupExport::platformContext());
    toolbar.setWindowTitle(QStringLiteral("Markup toolbar"));
    toolbar.setGeometry(0, 100, 1500, toolbar.sizeHint().height());
    toolbar.show();
    using Slot = MarkupToolbarFit::Slot;
    tellWhenShown(toolbar, [&toolbar] {
        const MarkupToolLabel* drag = toolbar.button({Slot::Kind::drag, {}});
        const MarkupToolLabel* copy = toolbar.button({Slot::Kind::copy, {}});
        if (drag && copy)
            tell(QStringLiteral("buttons ") + centreOf(drag) + QLatin1Char(' ') + centreOf(copy));
    });
    // Tells the pointer's press on the drag handle, for the test's messages.
    struct PressWatch final : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
                tell(QStringLiteral("pressed ") + watched->metaObject()->className());
            return false;
        }
    } watch;
    application.installEventFilter(&watch);
    QObject::connect(&application, &QApplication::aboutToQuit,
                     [] { MarkupHandoffFolder::shared().clear(); });
    return application.exec();
}
