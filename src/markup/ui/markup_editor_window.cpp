/*
 * Opens, wires up and closes the editor's top-level windows. Opening gets a model from the
 * session, builds a window around it and enters it in a process-wide list; the constructor then
 * sizes and centres the window and connects the tools to the view and model. Closing ends any
 * gesture, lets the session write the result and takes the window off the list, after which Qt
 * deletes it. Everything outside the window is reached through a context of functions that is
 * copied into each window as it is made.
 */
#include "markup/ui/markup_editor_window.h"

#include "core/capture_library.h"
#include "core/markup_windows_watch.h"
#include "markup/markup_model.h"
#include "markup/ui/markup_canvas.h"
#include "markup/ui/markup_crop_fields.h"
#include "markup/ui/markup_export.h"
#include "markup/ui/markup_layers_panel.h"
#include "markup/ui/markup_options_bar.h"
#include "markup/ui/markup_resize_sheet.h"
#include "markup/ui/markup_shape_gallery.h"
#include "markup/ui/markup_shortcuts.h"
#include "markup/ui/markup_style_panel.h"
#include "markup/ui/markup_text_sheet.h"
#include "markup/ui/markup_tool_options.h"
#include "markup/ui/markup_toolbar.h"
#include "markup/ui/markup_view.h"
#include "platform/platform.h"
#include "settings/prefs_store.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The list holds plain pointers and owns nothing, so a window has to take itself out before it is
// destroyed; closeEvent and the destructor both do so.
QList<MarkupEditorWindow*>& openEditorWindows()
{
    static QList<MarkupEditorWindow*> windows;
    return windows;
}

// Filled with the platform's functions on first use and replaced as a whole by setContext.
MarkupEditorWindow::Context& editorWindowContext()
{
    static MarkupEditorWindow::Context context = MarkupEditorWindow::platformContext();
    return context;
}

} // namespace

MarkupEditorWindow::Context MarkupEditorWindow::platformContext()
{
    Context context;
    // Runs anew for each closing window, so the copy-on-close setting is the one in force at that
    // moment, not at opening.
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
    context.exports = [] { return MarkupExport::platformContext(); };
    return context;
}

// Windows already open keep the copy they were built with.
void MarkupEditorWindow::setContext(Context context)
{
    editorWindowContext() = std::move(context);
}

MarkupEditorWindow* MarkupEditorWindow::open(const QImage& picture,
                                             const std::optional<QString>& historyPath)
{
    std::unique_ptr<MarkupModel> model = MarkupSession::open(picture, historyPath);
    const Context& context = editorWindowContext();
    // No owner is kept here: the window has no parent and frees itself through WA_DeleteOnClose.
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

// The model is moved into its member before the body runs, because the view and every tool built
// there take a reference to it.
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
    buildTools();

    const std::optional<QRectF> frame = context_.visibleFrame ? context_.visibleFrame()
                                                              : std::nullopt;
    const QSizeF size = MarkupSession::contentSize(model_->size(), frame);
    resize(size.toSize());
    // Without a screen the window is centred in a 1400 by 900 area at the origin. A 1000 by 700
    // window then lands at (700 - 500, 450 - 350), which is (200, 100).
    const QRectF room = frame.value_or(QRectF(0, 0, 1400, 900));
    move((room.center() - QPointF(size.width() / 2, size.height() / 2)).toPoint());
    // The taskbar and the window list know the editor's windows by this mark.
    winId();
    // Before the first show a widget has no window handle; the winId call above forces the native
    // window into being so that it can be marked.
    if (QWindow* handle = windowHandle())
        MarkupWindowsWatch::mark(*handle);
}

void MarkupEditorWindow::buildTools()
{
    MarkupModel& model = *model_;
    // Asked for once per window: the toolbar and the copy and save keys all work with copies of
    // this value. Without a function, the default context stands in.
    const MarkupExport::Context exports =
        context_.exports ? context_.exports() : MarkupExport::Context{};

    auto* toolbar = new MarkupToolbar(model, exports);
    view_->setToolbar(toolbar);
    connect(toolbar, &MarkupToolbar::closeRequested, this, &QWidget::close);
    // The shape gallery opens as a popup below the shapes button and closes once a shape is
    // picked.
    connect(toolbar, &MarkupToolbar::shapesRequested, this, [this](QWidget* anchor) {
        // Each request makes a fresh popup. Qt closes a popup on a click outside it, and the
        // delete-on-close attribute frees it then just as after a pick.
        auto* popup = new QWidget(this, Qt::Popup);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        auto* popupLayout = new QVBoxLayout(popup);
        popupLayout->setContentsMargins(8, 8, 8, 8);
        auto* gallery = new MarkupShapeGallery(*model_, 12, popup);
        popupLayout->addWidget(gallery);
        connect(gallery, &MarkupShapeGallery::done, popup, &QWidget::close);
        popup->adjustSize();
        // The popup's top left corner goes to the button's bottom left corner, or to the window's
        // own top left corner when no button is given.
        const QPoint below =
            anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : mapToGlobal(QPoint());
        popup->move(below);
        popup->show();
    });
    auto* resize = new MarkupResizeSheet(model, this);
    connect(toolbar, &MarkupToolbar::resizeRequested, resize,
            [resize] { resize->openForPicture(); });
    // The recognised text's sheet opens by itself when a text arrives.
    new MarkupTextSheet(model, platform::Platform::current().pasteboard(), this);

    auto* options = new MarkupOptionsBar(
        model, {MarkupView::colorPalette(), MarkupView::emojis(), MarkupView::fontNames()});
    view_->setOptionsBar(options);
    options->toolOptions()->setCropFields(new MarkupCropFields(model));
    // The signal connected next reports only later changes, so the current fit scale is handed
    // over first.
    options->setFitScale(view_->fitScale());
    connect(view_, &MarkupView::fitScaleChanged, options, &MarkupOptionsBar::setFitScale);
    view_->addSidePanel(MarkupView::SidePanel::style,
                        new MarkupStylePanel(model, PrefsStore::shared()));
    view_->addSidePanel(MarkupView::SidePanel::layers, new MarkupLayersPanel(model));
    connect(options, &MarkupOptionsBar::sidePanelChanged, view_,
            [this](MarkupOptionsBar::SidePanel panel) {
                // The bar and the view have separate enums for the side panels. The bar's "none"
                // has no counterpart in the view and becomes an empty optional, which stands for
                // no panel.
                if (panel == MarkupOptionsBar::SidePanel::none)
                    view_->setSidePanel(std::nullopt);
                else
                    view_->setSidePanel(panel == MarkupOptionsBar::SidePanel::style
                                            ? MarkupView::SidePanel::style
                                            : MarkupView::SidePanel::layers);
            });

    // Ctrl+W closes the editor, as a PC's editors do (Command-W on the Mac): the editor's own
    // keys leave W free.
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closeKey->setObjectName(QStringLiteral("closeWindowKey"));
    // Works wherever the focus is inside this window, and leaves other editor windows alone.
    closeKey->setContext(Qt::WindowShortcut);
    // Holding the keys down triggers one close, not a series of them.
    closeKey->setAutoRepeat(false);
    connect(closeKey, &QShortcut::activated, this, [this] { close(); });

    auto* keys = new MarkupShortcuts(model, *this);
    connect(keys, &MarkupShortcuts::zoomRequested, view_, &MarkupView::zoomBy);
    // The export context is captured by value because the local it comes from is gone by the time
    // a key is pressed.
    connect(keys, &MarkupShortcuts::copyRequested, this,
            [this, exports] { MarkupExport(exports).copy(*model_); });
    connect(keys, &MarkupShortcuts::saveRequested, this,
            [this, exports] { MarkupExport(exports).save(*model_, this); });
}

// Members are destroyed before ~QWidget deletes the child widgets, so left to the usual order the
// view would outlive the model it refers to. After an ordinary close the list no longer holds this
// window, removeAll returns 0 and the change is not announced a second time.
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
    // A further close, even one arriving while the first is still writing, is accepted without
    // handing the markup to the session again.
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // A drag under way ends without its action before the markup is written back.
    view_->canvas().cancelGesture();
    const MarkupSession::Delivery delivery =
        context_.delivery ? context_.delivery() : MarkupSession::Delivery{};
    // Kept in a member so that closed() can be read after the close; WA_DeleteOnClose defers the
    // deletion to the event loop, so the window still exists at this point.
    closed_ = MarkupSession::close(*model_, delivery);
    event->accept();
    if (openEditorWindows().removeAll(this) > 0 && context_.windowsChanged)
        context_.windowsChanged();
}
