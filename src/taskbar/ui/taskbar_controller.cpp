#include "taskbar/ui/taskbar_controller.h"

#include "platform/displays.h"
#include "platform/panel_windows.h"
#include "platform/platform.h"
#include "settings/prefs_store.h"
#include "taskbar/bar_geometry.h"
#include "taskbar/taskbar_model.h"
#include "taskbar/ui/taskbar_view.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The screen space (y up from the primary screen's bottom-left corner) flipped back into Qt's
// (y down from its top-left corner), where the panels stand; the primary screen is the first.
QRectF windowSpaceFrame(const QRectF& frame, const QList<platform::Display>& screens)
{
    const double primaryHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return {frame.x(), primaryHeight - (frame.y() + frame.height()), frame.width(), frame.height()};
}

// A screen in the display's pixels, as the window manager counts them.
QRect devicePixels(const platform::Display& screen, const QList<platform::Display>& screens)
{
    const QRectF frame = windowSpaceFrame(screen.frame, screens);
    const double scale = screen.scale > 0 ? screen.scale : 1;
    return QRectF(frame.topLeft() * scale, frame.size() * scale).toAlignedRect();
}

quint32 nativeWindow(QWidget& panel)
{
    const WId window = panel.winId();
    return window <= 0xFFFFFFFFu ? quint32(window) : 0;
}

} // namespace

TaskbarController::TaskbarController(TaskbarModel& model) : model_(model)
{
    // The controller outlives the application object (it is a function's static): its windows
    // go while the application still runs, whichever way the event loop ended.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { deletePanels(); });
}

TaskbarController::~TaskbarController()
{
    if (QCoreApplication::instance())
        deletePanels();
}

void TaskbarController::deletePanels()
{
    for (const QPointer<QWidget>& panel : std::as_const(panels_))
        delete panel.data();
    for (const QPointer<QWidget>& panel : std::as_const(retired_))
        delete panel.data();
    panels_.clear();
    retired_.clear();
}

void TaskbarController::retirePanels()
{
    // A rebuild may come from a click in one of the bars: the old panels stop following the
    // model and the settings at once and go on the next turn.
    retired_.removeAll(nullptr);
    platform::PanelWindows* panelWindows =
        platform::Platform::isInstalled() ? platform::Platform::current().panelWindows() : nullptr;
    for (const QPointer<QWidget>& panel : std::as_const(panels_)) {
        if (!panel)
            continue;
        // The band goes back to the other windows with the bar.
        if (panelWindows && panel->testAttribute(Qt::WA_WState_Created))
            panelWindows->release(nativeWindow(*panel));
        for (TaskbarView* view : panel->findChildren<TaskbarView*>()) {
            disconnect(&model_, nullptr, view, nullptr);
            disconnect(&PrefsStore::shared(), nullptr, view, nullptr);
            disconnect(view, nullptr, this, nullptr);
        }
        panel->hide();
        panel->deleteLater();
        retired_.append(panel);
    }
    panels_.clear();
}

TaskbarController& TaskbarController::shared()
{
    static TaskbarController controller(TaskbarModel::shared());
    return controller;
}

void TaskbarController::apply()
{
    const AppPrefs config = PrefsStore::shared().config();
    active_ = config.pcMode && config.taskbar.enabled;
    if (!active_) {
        teardown();
        return;
    }
    model_.refresh();
    rebuild();
    if (!observing_) {
        observing_ = true;
        // The work area changes as the bars reserve their strips: only a change of the screens
        // themselves builds the bars again.
        connect(&platform::Platform::current().displays(), &platform::Displays::screensChanged,
                this, [this] {
                    if (active_ && screenLayout() != builtLayout_)
                        rebuild();
                });
    }
}

void TaskbarController::teardown()
{
    retirePanels();
    panels_.clear();
    emit panelsChanged();
}

QList<QVariant> TaskbarController::screenLayout()
{
    QList<QVariant> layout;
    for (const platform::Display& screen : platform::Platform::current().displays().screens())
        layout << screen.frame << screen.number.value_or(0) << screen.scale;
    return layout;
}

void TaskbarController::rebuild()
{
    builtLayout_ = screenLayout();
    retirePanels();
    panels_.clear();
    panelDisplays_.clear();
    shownFrames_.clear();

    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const platform::Displays& displays = platform::Platform::current().displays();
    QList<platform::Display> screens = displays.screens();
    if (!prefs.allDisplays && screens.size() > 1)
        screens = screens.mid(0, 1);
    const QList<platform::Display> allScreens = displays.screens();
    QList<QRect> monitors;
    for (const platform::Display& screen : allScreens)
        monitors.append(devicePixels(screen, allScreens));
    platform::PanelWindows* panelWindows = platform::Platform::current().panelWindows();
    const bool several = screens.size() > 1;
    for (const platform::Display& screen : screens) {
        const std::optional<QRectF> frame =
            BarGeometry::panelFrame(windowSpaceFrame(screen.frame, allScreens), prefs);
        if (!frame)
            continue;
        const int index = int(panels_.size());
        const quint32 displayID = screen.number.value_or(displays.mainDisplayID());
        auto* panel =
            new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::WindowDoesNotAcceptFocus);
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view =
            new TaskbarView(model_, index == 0, BarGeometry::panelKey(index), displayID, panel);
        view->setScreen(screen.frame.width(), several);
        // The glass looks show the desktop through them only where something blends them.
        if (panelWindows)
            view->setTranslucent(panelWindows->blendsTranslucency(), view->desktopColor());
        layout->addWidget(view);
        connect(view, &TaskbarView::contentWidthChanged, this, &TaskbarController::setContentWidth);
        panel->setGeometry(frame->toAlignedRect());
        if (panelWindows) {
            // A dock on every desktop that keeps its strip from maximised windows; the manager
            // reads the window's kind as it first maps it.
            const quint32 window = nativeWindow(*panel);
            panelWindows->makePanel(window);
            const double scale = screen.scale > 0 ? screen.scale : 1;
            panelWindows->reserveBottom(window, devicePixels(screen, allScreens), monitors,
                                        int(std::ceil(BarGeometry::reservedHeight(prefs) * scale)));
        }
        panel->show();
        panels_.append(panel);
        panelDisplays_.append(displayID);
        shownFrames_.append(*frame);
        if (prefs.floating && view->contentWidth() > 0)
            contentWidths_.insert(view->panelKey(), view->contentWidth());
    }
    const QHash<QString, double> widths = contentWidths_;
    for (auto width = widths.cbegin(); width != widths.cend(); ++width)
        setContentWidth(width.value(), width.key());
    emit panelsChanged();
}

void TaskbarController::setContentWidth(double width, const QString& panelKey)
{
    if (!(width > 0))
        return;
    contentWidths_.insert(panelKey, width);
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    if (!prefs.floating)
        return;
    const std::optional<int> index = BarGeometry::panelIndex(panelKey);
    if (!index || *index < 0 || *index >= panels_.size())
        return;
    std::optional<platform::Display> screen;
    const platform::Displays& displays = platform::Platform::current().displays();
    for (const platform::Display& candidate : displays.screens())
        if (candidate.number.value_or(displays.mainDisplayID()) == panelDisplays_.at(*index))
            screen = candidate;
    if (!screen)
        return;
    const std::optional<QRectF> frame = BarGeometry::floatingFrame(
        windowSpaceFrame(screen->frame, displays.screens()), width, prefs);
    if (!frame)
        return;
    shownFrames_[*index] = *frame;
    if (QWidget* panel = panels_.at(*index); panel && panel->geometry() != frame->toAlignedRect())
        panel->setGeometry(frame->toAlignedRect());
}

std::optional<quint32> TaskbarController::display(const QString& panelKey) const
{
    const std::optional<int> index = BarGeometry::panelIndex(panelKey);
    if (!index || *index < 0 || *index >= panelDisplays_.size())
        return std::nullopt;
    return panelDisplays_.at(*index);
}

QList<QWidget*> TaskbarController::panels() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& panel : panels_)
        if (panel)
            result.append(panel.data());
    return result;
}
