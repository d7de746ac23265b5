#include "clipboard/ui/clipboard_controller.h"

#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_store.h"
#include "clipboard/ui/clipboard_view.h"
#include "core/log.h"
#include "core/seam.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "settings/prefs_store.h"
#include "windows/ui/keyable_panel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

ClipboardController*& installedClipboard()
{
    static ClipboardController* installed = nullptr;
    return installed;
}

constexpr double sideMargin = 8;
constexpr double bottomMargin = 60;
constexpr double pointerGap = 12;

} // namespace

ClipboardController::ClipboardController() = default;

ClipboardController::ClipboardController(ClipboardHistory& history, QObject* parent)
    : QObject(parent)
{
    follow(history);
}

void ClipboardController::follow(ClipboardHistory& history)
{
    history_ = &history;
    connect(history_, &ClipboardHistory::pasted, this, [this] {
        if (isOpen())
            close(true);
    });
}

ClipboardController::~ClipboardController()
{
    if (watching_) {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }
    // The panel's own destruction sends it events; by then it is no longer a panel to filter.
    if (panel_)
        panel_->removeEventFilter(this);
    delete panel_.data();
}

ClipboardController& ClipboardController::shared()
{
    if (ClipboardController* installed = installedClipboard())
        return *installed;
    // Never destroyed: its history's timers and queues would outlive the platform at exit.
    static ClipboardController* const own = new ClipboardController;
    return *own;
}

void ClipboardController::start()
{
    if (history_)
        return;
    owned_ = std::make_unique<ClipboardHistory>(PrefsStore::shared());
    owned_->start(Log::isTestRun() ? QString() : PrefsStore::supportDirectory());
    follow(*owned_);
}

bool ClipboardController::hasStore() const
{
    return history_ && history_->store();
}

void ClipboardController::writeUnsaved(bool wait)
{
    if (ClipboardStore* store = history_ ? history_->store() : nullptr)
        store->writeUnsaved(wait);
}

void ClipboardController::install(ClipboardController* instance)
{
    installedClipboard() = instance;
}

KeyablePanel* ClipboardController::panel() const
{
    return panel_.data();
}

ClipboardView* ClipboardController::view() const
{
    return view_.data();
}

void ClipboardController::clearUnpinned()
{
    if (history_)
        history_->clearUnpinned();
}

bool ClipboardController::isOpen() const
{
    return panel_ && panel_->isVisible();
}

void ClipboardController::toggle()
{
    if (!history_) {
        seamNotAvailable("Clipboard history");
        return;
    }
    if (isOpen()) {
        close(true);
        return;
    }
    open();
}

QRectF ClipboardController::panelFrame(const QRectF& visible, QPointF pointer)
{
    const double width = panelSize.width();
    const double height = panelSize.height();
    const double x = std::min(visible.right() - width - sideMargin,
                              std::max(pointer.x() - width / 2, visible.left() + sideMargin));
    const double top = std::max(std::min(pointer.y() + pointerGap,
                                         visible.bottom() - bottomMargin - height),
                                visible.top() + sideMargin);
    return {x, top, width, height};
}

std::optional<QRectF> ClipboardController::placement() const
{
    const platform::Platform& platform = platform::Platform::current();
    const QList<platform::Display> screens = platform.displays().screens();
    if (screens.isEmpty())
        return std::nullopt;
    const double primaryHeight = screens.first().frame.height();
    // The screen space (y up from the primary screen's bottom) in Qt's (y down from its top).
    const auto toQt = [primaryHeight](const QRectF& frame) {
        return QRectF(frame.x(), primaryHeight - (frame.y() + frame.height()), frame.width(),
                      frame.height());
    };
    const QPointF pointer = platform.pointer().location();
    std::optional<platform::Display> chosen;
    for (const platform::Display& screen : screens) {
        if (toQt(screen.frame).contains(pointer)) {
            chosen = screen;
            break;
        }
    }
    if (!chosen)
        chosen = platform.displays().mainScreen();
    if (!chosen)
        chosen = screens.first();
    return panelFrame(toQt(chosen->visibleFrame), pointer);
}

void ClipboardController::ensurePanel()
{
    if (panel_)
        return;
    panel_ = new KeyablePanel(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel_->setObjectName(QStringLiteral("clipboardPanel"));
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    panel_->setWindowTitle(tr("Clipboard"));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new ClipboardView(*history_, panel_);
    layout->addWidget(view_);
    // Whatever in the card is clicked, the keyboard stays with the search field.
    panel_->setFocusProxy(view_->searchField());
    panel_->resize(panelSize.toSize());
    panel_->installEventFilter(this);
}

void ClipboardController::open()
{
    if (!history_)
        return;
    platform::Platform& platform = platform::Platform::current();
    const std::optional<QRectF> frame = placement();
    if (!frame) {
        Log::info(QStringLiteral("Clipboard history: no screen to open on"));
        return;
    }
    previousApp_ = platform.workspace().frontmostApplication();
    history_->beginOpening();
    ensurePanel();
    panel_->setGeometry(frame->toAlignedRect());
    view_->restart();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Without a compositing manager X11 draws translucency black: the corners are cut.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), frame->size()), 12, 12);
        panel_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    panel_->makeKeyAndOrderFront();
    view_->searchField()->setFocus(Qt::ActiveWindowFocusReason);
    if (!watching_) {
        watching_ = true;
        qApp->installEventFilter(this);
    }
    emit opened();
}

void ClipboardController::close(bool restoreFocus)
{
    if (watching_) {
        watching_ = false;
        qApp->removeEventFilter(this);
    }
    const bool wasOpen = isOpen();
    if (panel_)
        panel_->hide();
    if (restoreFocus && previousApp_)
        platform::Platform::current().workspace().activate(previousApp_->processId);
    if (wasOpen)
        emit closed();
}

bool ClipboardController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && event->type() == QEvent::WindowDeactivate && watching_ &&
        isOpen()) {
        close(false);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watching_ || !isOpen())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != panel_)
        return false;
    return handleKey(static_cast<QKeyEvent*>(event)->key());
}

bool ClipboardController::handleKey(int key)
{
    if (!history_)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QList<ClipEntry> list = history_->filtered();
        const int selection = history_->selection();
        if (selection >= 0 && selection < list.size())
            history_->paste(list.at(selection));
        return true;
    }
    case Qt::Key_Escape:
        close(true);
        return true;
    case Qt::Key_Down: {
        const int last = std::max(int(history_->filtered().size()) - 1, 0);
        history_->setSelection(std::min(history_->selection() + 1, last));
        return true;
    }
    case Qt::Key_Up:
        history_->setSelection(std::max(history_->selection() - 1, 0));
        return true;
    default:
        return false;
    }
}
