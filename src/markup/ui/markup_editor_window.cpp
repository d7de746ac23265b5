#include "markup/ui/markup_editor_window.h"

#include "core/capture_library.h"
#include "core/markup_windows_watch.h"
#include "markup/markup_model.h"
#include "markup/ui/markup_canvas.h"
#include "markup/ui/markup_view.h"
#include "platform/platform.h"
#include "settings/prefs_store.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

QList<MarkupEditorWindow*>& openEditorWindows()
{
    static QList<MarkupEditorWindow*> windows;
    return windows;
}

MarkupEditorWindow::Context& editorWindowContext()
{
    static MarkupEditorWindow::Context context = MarkupEditorWindow::platformContext();
    return context;
}

} // namespace

MarkupEditorWindow::Context MarkupEditorWindow::platformContext()
{
    Context context;
    context.delivery = [] {
        MarkupSession::Delivery delivery;
        delivery.pasteboard = &platform::Platform::current().pasteboard();
        delivery.library = &CaptureLibrary::shared();
        delivery.copyEditedOnClose = PrefsStore::shared().config().screenshot.copyEditedOnClose;
        return delivery;
    };
    context.visibleFrame = []() -> std::optional<QRectF> {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return QRectF(screen->availableGeometry());
        return std::nullopt;
    };
    context.windowsChanged = [] { MarkupWindowsWatch::shared().changed(); };
    return context;
}

void MarkupEditorWindow::setContext(Context context)
{
    editorWindowContext() = std::move(context);
}

MarkupEditorWindow* MarkupEditorWindow::open(const QImage& picture,
                                             const std::optional<QString>& historyPath)
{
    std::unique_ptr<MarkupModel> model = MarkupSession::open(picture, historyPath);
    const Context& context = editorWindowContext();
    auto* window = new MarkupEditorWindow(std::move(model), context);
    openEditorWindows().append(window);
    if (context.windowsChanged)
        context.windowsChanged();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QList<MarkupEditorWindow*> MarkupEditorWindow::all()
{
    QList<MarkupEditorWindow*> shown;
    for (MarkupEditorWindow* window : openEditorWindows()) {
        if (window->isVisible() || window->isMinimized())
            shown.append(window);
    }
    return shown;
}

MarkupEditorWindow::MarkupEditorWindow(std::unique_ptr<MarkupModel> model,
                                       const Context& context)
    : QWidget(nullptr, Qt::Window), model_(std::move(model)), context_(context)
{
    setWindowTitle(QStringLiteral("Tavelin Snap"));
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new MarkupView(*model_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    const std::optional<QRectF> frame = context_.visibleFrame ? context_.visibleFrame()
                                                              : std::nullopt;
    const QSizeF size = MarkupSession::contentSize(model_->size(), frame);
    resize(size.toSize());
    const QRectF room = frame.value_or(QRectF(0, 0, 1400, 900));
    move((room.center() - QPointF(size.width() / 2, size.height() / 2)).toPoint());
    // The taskbar and the window list know the editor's windows by this mark.
    winId();
    if (QWindow* handle = windowHandle())
        MarkupWindowsWatch::mark(*handle);
}

MarkupEditorWindow::~MarkupEditorWindow()
{
    // The view and its text editor reach the model as they go: they go before it.
    delete view_;
    // A window destroyed without closing (the program ending) still leaves the list.
    if (openEditorWindows().removeAll(this) > 0 && context_.windowsChanged)
        context_.windowsChanged();
}

void MarkupEditorWindow::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // A drag under way ends without its action before the markup is written back.
    view_->canvas().cancelGesture();
    const MarkupSession::Delivery delivery =
        context_.delivery ? context_.delivery() : MarkupSession::Delivery{};
    closed_ = MarkupSession::close(*model_, delivery);
    event->accept();
    if (openEditorWindows().removeAll(this) > 0 && context_.windowsChanged)
        context_.windowsChanged();
}
