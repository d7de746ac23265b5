// The programs of the toolbar's X11 test, each on the test's display: "toolbar FOLDER" shows the
// markup toolbar over a known edit and tells where its drag handle and Copy button are; "paste
// FILE" writes the PNG it reads from the clipboard into FILE; "window FOLDER" shows the toolbar
// and the options bar over the framed picture in one window, to try them by hand.
#include "markup/ui/markup_export.h"
#include "markup/ui/markup_options_bar.h"
#include "markup/ui/markup_toolbar.h"
#include "markup/ui/markup_tool_label.h"
#include "markup_peer_picture.h"
#include "platform/linux/qt_pasteboard.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>
#include <QMimeData>
#include <QTimer>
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const QByteArray mode(argv[1]);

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
    if ((mode != "toolbar" && mode != "window") || argc < 3)
        return 2;

    platform::SimDesktop desktop(QString::fromLocal8Bit(argv[2]), platform::SimDesktop::Time::real);
    platform::Platform::Services services = desktop.services(platform::Bundle::main());
    services.pasteboard = std::make_shared<platform::QtPasteboard>();
    platform::Platform shell(std::move(services));
    platform::ScopedPlatform installed(shell);

    std::unique_ptr<MarkupModel> model = markupPeerModel();
    if (mode == "window") {
        // A pinned picture outlives the editor's window.
        application.setQuitOnLastWindowClosed(false);
        auto* window = new QWidget;
        window->setWindowTitle(QStringLiteral("Markup"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* toolbar = new MarkupToolbar(*model, MarkupExport::platformContext(), window);
        MarkupOptionsBar::Lists lists{
            {QColor(255, 59, 48), QColor(255, 149, 0), QColor(255, 204, 0), QColor(52, 199, 89),
             QColor(0, 122, 255), QColor(175, 82, 222), Qt::black, Qt::white},
            {QStringLiteral("👍"), QStringLiteral("✅"), QStringLiteral("❌")},
            {std::nullopt, QStringLiteral("DejaVu Serif")}};
        auto* options = new MarkupOptionsBar(*model, lists, window);
        auto* picture = new QLabel(window);
        picture->setAlignment(Qt::AlignCenter);
        const auto show = [model = model.get(), picture] {
            if (const std::optional<QImage> framed = MarkupExport::framedPicture(*model))
                picture->setPixmap(QPixmap::fromImage(*framed));
        };
        for (auto signal : {&MarkupModel::annotationsChanged, &MarkupModel::pictureChanged,
                            &MarkupModel::framingChanged})
            QObject::connect(model.get(), signal, picture, show);
        show();
        QObject::connect(toolbar, &MarkupToolbar::resizeRequested, [](int width) {
            tell(QStringLiteral("resize asked %1").arg(width));
        });
        QObject::connect(toolbar, &MarkupToolbar::closeRequested, window, &QWidget::close);
        layout->addWidget(toolbar);
        layout->addWidget(options);
        layout->addWidget(picture, 1);
        window->resize(1200, 600);
        window->show();
        return application.exec();
    }
    MarkupToolbar toolbar(*model, MarkupExport::platformContext());
    toolbar.setWindowTitle(QStringLiteral("Markup toolbar"));
    toolbar.setGeometry(0, 100, 1200, toolbar.sizeHint().height());
    toolbar.show();
    using Slot = MarkupToolbarFit::Slot;
    tellWhenShown(toolbar, [&toolbar] {
        const MarkupToolLabel* drag = toolbar.button({Slot::Kind::drag, {}});
        const MarkupToolLabel* copy = toolbar.button({Slot::Kind::copy, {}});
        if (drag && copy)
            tell(QStringLiteral("buttons ") + centreOf(drag) + QLatin1Char(' ') + centreOf(copy));
    });
    QObject::connect(&application, &QApplication::aboutToQuit,
                     [] { MarkupHandoffFolder::shared().clear(); });
    return application.exec();
}
