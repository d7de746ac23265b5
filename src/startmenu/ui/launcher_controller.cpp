/*
 * Opens, places and closes the start menu's panel and carries out the row the user picks. Opening
 * notes the application in front, resets the model, builds a fresh view and starts watching
 * events; from then on the event filter turns keys into moves, a launch or a close, and a loss of
 * focus into a close. A chosen row closes the panel first and is then handled by its kind. The
 * flag watching_ tells whether the panel's events count, and is cleared before the panel is
 * hidden.
 */
#include "startmenu/ui/launcher_controller.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "core/system_programs.h"
#include "core/system_words.h"
#include "platform/displays.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/system_info.h"
#include "settings/prefs_store.h"
#include "startmenu/app_index.h"
#include "startmenu/launcher_model.h"
#include "startmenu/ui/launch_icons.h"
#include "startmenu/ui/launcher_view.h"
#include "taskbar/bar_geometry.h"
#include "windows/ui/keyable_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds a pointer it does not own; while it is null, shared() falls back on a controller of its
// own.
LauncherController*& installedLauncher()
{
    static LauncherController* installed = nullptr;
    return installed;
}

platform::PowerAction platformAction(LauncherView::PowerAction action)
{
    switch (action) {
    case LauncherView::PowerAction::lock:
        return platform::PowerAction::lock;
    case LauncherView::PowerAction::sleep:
        return platform::PowerAction::sleep;
    case LauncherView::PowerAction::restart:
        return platform::PowerAction::restart;
    case LauncherView::PowerAction::shutDown:
        return platform::PowerAction::shutDown;
    case LauncherView::PowerAction::logOut:
        return platform::PowerAction::logOut;
    }
    return platform::PowerAction::lock;
}

bool asksFirst(platform::PowerAction action)
{
    return action == platform::PowerAction::restart || action == platform::PowerAction::shutDown ||
           action == platform::PowerAction::logOut;
}

} // namespace

LauncherController::LauncherController() : LauncherController(PrefsStore::shared(), AppIndex::shared())
{}

LauncherController::LauncherController(PrefsStore& store, AppIndex& index, QObject* parent)
    : QObject(parent), store_(store), index_(index)
{}

LauncherController::~LauncherController()
{
    tearDown();
}

void LauncherController::tearDown()
{
    if (watching_) {
        watching_ = false;
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }
    // The panel's own destruction sends it events; by then it is no longer a panel to filter.
    if (panel_)
        panel_->removeEventFilter(this);
    // The panel goes before the model and the icons, because the view inside it was built with
    // references to both.
    delete panel_.data();
    model_.reset();
    icons_.reset();
}

LauncherController& LauncherController::shared()
{
    if (LauncherController* installed = installedLauncher())
        return *installed;
    // Built at the first call that finds nothing installed. A reference handed out earlier does
    // not change when install() is called later.
    static LauncherController controller;
    return controller;
}

void LauncherController::install(LauncherController* instance)
{
    installedLauncher() = instance;
}

void LauncherController::setNeighbours(Neighbours neighbours)
{
    neighbours_ = std::move(neighbours);
}

LauncherModel& LauncherController::model()
{
    if (!model_)
        model_ = std::make_unique<LauncherModel>(store_, index_);
    return *model_;
}

KeyablePanel* LauncherController::panel() const
{
    return panel_.data();
}

LauncherView* LauncherController::view() const
{
    return view_.data();
}

bool LauncherController::isOpen() const
{
    return panel_ && panel_->isVisible();
}

void LauncherController::toggle(bool focusSearch)
{
    if (neighbours_.revealBars)
        neighbours_.revealBars();
    if (isOpen()) {
        // Open in the same mode, the menu closes; open in the other mode, it stays up and is
        // emptied and switched in place.
        if (model().searchMode() == focusSearch) {
            close(true);
        } else {
            model().reset();
            model().setSearchMode(focusSearch);
        }
        return;
    }
    // A click that leads here can first take the focus from the panel, which closes it through
    // resigned(). Without this test the same click would open it again at once. A request for the
    // other mode is let through.
    if (resignedAt_ && resignedInSearch_ == focusSearch &&
        platform::Platform::current().clock().now() - *resignedAt_ < toggleGuard)
        return;
    open(focusSearch);
}

// With a primary screen 1080 high, a screen of that height at y 0 gets a Qt top of 1080 - (0 +
// 1080) = 0, and one placed above it, at y 1080, gets -1080.
QRectF LauncherController::panelFrame(const QRectF& screen, double primaryHeight,
                                      const BarPrefs& bar)
{
    // The screen in Qt's space: y down from the primary screen's top.
    const QRectF qtScreen(screen.x(), primaryHeight - (screen.y() + screen.height()),
                          screen.width(), screen.height());
    const double barHeight = bar.enabled ? BarGeometry::reservedHeight(bar) : 0;
    const double x = bar.centered ? qtScreen.center().x() - panelSize.width() / 2
                                  : qtScreen.left() + margin;
    // On a screen with top 0 and height 1080, a bar that reserves 48 puts the bottom edge at 1032
    // - margin; a disabled bar reserves nothing.
    const double bottom = qtScreen.top() + qtScreen.height() - barHeight - margin;
    return {x, bottom - panelSize.height(), panelSize.width(), panelSize.height()};
}

std::optional<QRectF> LauncherController::placement() const
{
    const platform::Platform& platform = platform::Platform::current();
    const QList<platform::Display> screens = platform.displays().screens();
    if (screens.isEmpty())
        return std::nullopt; // nowhere to show it: the opening does nothing
    const double primaryHeight = screens.first().frame.height();
    const QPointF pointer = platform.pointer().location();
    std::optional<platform::Display> chosen;
    for (const platform::Display& screen : screens) {
        const QRectF& frame = screen.frame;
        const QRectF qtFrame(frame.x(), primaryHeight - (frame.y() + frame.height()),
                             frame.width(), frame.height());
        // QRectF counts its edges as inside, so a pointer on the border of two screens goes to the
        // one listed first. When no screen holds it, the main screen is used, then the first.
        if (qtFrame.contains(pointer)) {
            chosen = screen;
            break;
        }
    }
    if (!chosen)
        chosen = platform.displays().mainScreen();
    if (!chosen)
        chosen = screens.first();
    return panelFrame(chosen->frame, primaryHeight, store_.config().taskbar);
}

// The panel is made once and hidden between openings. The icon cache is kept along with it, so
// pictures loaded at one opening can serve the next.
void LauncherController::ensurePanel()
{
    if (panel_)
        return;
    panel_ = new KeyablePanel(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel_->setObjectName(QStringLiteral("startMenuPanel"));
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    panel_->setWindowTitle(tr("Start"));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_->installEventFilter(this);
    icons_ = std::make_unique<LaunchIcons>(platform::Platform::current().workspace());
}

void LauncherController::open(bool search)
{
    platform::Platform& platform = platform::Platform::current();
    if (index_.isEmpty())
        index_.rebuild();
    // Asked before the model or the panel is touched, so with no screen both stay as they were.
    const std::optional<QRectF> frame = placement();
    if (!frame) {
        Log::info(QStringLiteral("Start menu: no screen to open on"));
        return;
    }
    // Read before the panel is shown and takes the focus; restoreFocus() goes back to this
    // application.
    previousApp_ = platform.workspace().frontmostApplication();
    LauncherModel& launcher = model();
    launcher.reset();
    launcher.setSearchMode(search);

    // Comes before the view, which needs the panel as its parent and the icons made with it.
    ensurePanel();
    // A fresh view at every opening: it starts on its first page with the field focused.
    if (view_)
        delete view_.data();
    view_ = new LauncherView(launcher, store_, *icons_, platform.systemInfo().loginName(), panel_);
    panel_->layout()->addWidget(view_);
    connect(view_, &LauncherView::launch, this, &LauncherController::launch);
    connect(view_, &LauncherView::powerChosen, this,
            [this](LauncherView::PowerAction action) { performPower(platformAction(action)); });

    panel_->setGeometry(frame->toAlignedRect());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Without a compositing manager X11 draws translucency black: the corners are cut.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), frame->size()), 12, 12);
        panel_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    panel_->makeKeyAndOrderFront();
    // Set after the panel is shown, so a loss of focus while it comes up is not taken for the user
    // leaving it.
    if (!watching_) {
        watching_ = true;
        qApp->installEventFilter(this);
    }
    emit opened();
}

void LauncherController::close(bool restore)
{
    // Done before hiding, because hide() can itself deactivate the panel; with watching_ still
    // set, the filter would call resigned() and close it a second time.
    if (watching_) {
        watching_ = false;
        qApp->removeEventFilter(this);
    }
    const bool wasOpen = isOpen();
    if (panel_)
        panel_->hide();
    if (restore)
        restoreFocus();
    if (wasOpen)
        emit closed();
}

void LauncherController::restoreFocus()
{
    if (previousApp_)
        platform::Platform::current().workspace().activate(previousApp_->processId);
}

// Focus is not given back here: the user has already moved to another window, and activating the
// former application would take them away from it. The time and the mode are noted for the test in
// toggle().
void LauncherController::resigned()
{
    resignedAt_ = platform::Platform::current().clock().now();
    resignedInSearch_ = model().searchMode();
    close(false);
}

bool LauncherController::eventFilter(QObject* watched, QEvent* event)
{
    // The panel has this filter directly and, while open, through the application as well. The
    // first pass clears watching_, so the second does nothing.
    if (watched == panel_ && event->type() == QEvent::WindowDeactivate && watching_ &&
        isOpen()) {
        resigned();
        return false;
    }
    // The filter is on the whole application, so it sees a key before the widget that has the
    // focus. Keys for other windows, and those handleKey() does not use, return false and go on to
    // their widget.
    if (event->type() != QEvent::KeyPress || !watching_ || !isOpen())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != panel_)
        return false;
    return handleKey(static_cast<QKeyEvent*>(event)->key());
}

bool LauncherController::handleKey(int key)
{
    LauncherModel& launcher = model();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A search waiting for its delay is run first, so Return acts on what was typed.
        launcher.flushSearch();
        const QList<LaunchItem> rows = launcher.all();
        // With no rows, or a selection outside them, Return is still consumed but launches
        // nothing.
        if (launcher.selection() >= 0 && launcher.selection() < rows.size())
            launch(rows.at(launcher.selection()));
        return true;
    }
    case Qt::Key_Escape:
        close(true);
        return true;
    case Qt::Key_Down: {
        // The selection stops at the last row without wrapping: with 3 rows, 2 stays 2. An empty
        // list would give -1, raised to 0. An arrow key also marks the selection as the user's
        // own, so late files do not move it.
        const int last = std::max(int(launcher.all().size()) - 1, 0);
        launcher.setSelection(std::min(launcher.selection() + 1, last));
        return true;
    }
    case Qt::Key_Up:
        launcher.setSelection(std::max(launcher.selection() - 1, 0));
        return true;
    default:
        return false;
    }
}

void LauncherController::rememberSearch()
{
    // Only a search made in the search mode is remembered; what is typed after the Win key in
    // the start mode is not.
    LauncherModel& launcher = model();
    if (!launcher.searchMode() || launcher.query().isEmpty())
        return;
    const QString query = launcher.query();
    store_.update([&](AppPrefs& config) {
        config.launcher.recentSearches =
            LauncherModel::remembering(query, config.launcher.recentSearches, 5);
    });
}

void LauncherController::remember(const QString& path)
{
    // Moves the path to the front and keeps eight: remembering b in {a, b, c} gives {b, a, c}. The
    // comparison is exact, as two paths can differ by letter case alone.
    store_.update([&](AppPrefs& config) {
        QStringList recent{path};
        for (const QString& entry : std::as_const(config.launcher.recent)) {
            if (entry != path)
                recent << entry;
        }
        if (recent.size() > 8)
            recent = recent.mid(0, 8);
        config.launcher.recent = recent;
    });
}

void LauncherController::launch(const LaunchItem& item)
{
    rememberSearch();
    // The focus is left to whatever opens next. A calculation opens nothing, so that case gives
    // the focus back itself.
    close(false);
    switch (item.kind) {
    case LaunchItem::Kind::path:
        openPath(item);
        return;
    case LaunchItem::Kind::calc: {
        // The row's "= 4" goes to the clipboard as "4".
        QString value = item.title;
        value.remove(QStringLiteral("= "));
        platform::Platform::current().pasteboard().setString(value);
        restoreFocus();
        return;
    }
    case LaunchItem::Kind::app:
    case LaunchItem::Kind::setting:
    case LaunchItem::Kind::file:
    case LaunchItem::Kind::web:
        openOther(item);
        return;
    }
}

bool LauncherController::runsWhenOpened(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // Judged by name first, since an application bundle is a folder and would fail the isFile()
    // test below.
    if (suffix == QLatin1String("app") || suffix == QLatin1String("pkg") ||
        suffix == QLatin1String("desktop"))
        return true;
    // An ordinary folder stops here: its execute permission lets it be entered and does not make
    // it a program.
    if (!info.isFile())
        return false;
    if (info.isExecutable())
        return true;
    // A script that some program would run, executable or not.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

void LauncherController::openPath(const LaunchItem& item)
{
    if (!item.url.isValid() || !item.url.isLocalFile())
        return;
    const QString path = item.url.toLocalFile();
    const QFileInfo info(path);
    if (!info.exists()) {
        if (neighbours_.beep)
            neighbours_.beep();
        else
            QApplication::beep();
        return;
    }
    // A typed path that would run is shown in its folder instead of started. Paths opened here do
    // not enter the recent items.
    if (runsWhenOpened(path)) {
        if (neighbours_.reveal)
            neighbours_.reveal(path);
        else
            platform::Platform::current().workspace().openFile(info.absolutePath());
        return;
    }
    platform::Platform::current().workspace().openFile(path);
}

void LauncherController::openOther(const LaunchItem& item)
{
    if (!item.url.isValid() || item.url.isEmpty())
        return;
    const QString scheme = item.url.scheme();
    // The program's own addresses, such as that of its settings window, go to the handler when one
    // is set, and are not remembered.
    if (scheme == QLatin1String("tavelin") || scheme == QLatin1String("ostrevin")) {
        if (neighbours_.handleShellUrl)
            neighbours_.handleShellUrl(item.url);
        else
            platform::Platform::current().workspace().openUrl(item.url);
        return;
    }
    // Without a browser the address would go nowhere: the user hears why.
    if (item.kind == LaunchItem::Kind::web && !SystemPrograms::hasBrowser()) {
        const QString missing = tr("This desktop has no web browser to search the web with.");
        if (neighbours_.toast)
            neighbours_.toast(missing);
        else
            CaptureToast::shared().show(missing);
        return;
    }
    platform::Workspace& workspace = platform::Platform::current().workspace();
    bool opened = false;
    if (item.kind == LaunchItem::Kind::app && item.url.isLocalFile() &&
        LaunchItem::isApplicationPath(item.url.toLocalFile())) {
        // An application starts by its own command, never through the file's default program.
        opened = workspace.openApplication(item.url.toLocalFile(), {});
    } else {
        opened = workspace.openUrl(item.url);
    }
    // The user name and password, if the address holds any, are taken out before it is written to
    // the log.
    if (!opened)
        Log::error(QStringLiteral("Start menu: could not open %1")
                         .arg(item.url.toString(QUrl::RemoveUserInfo)));
    // What failed to open stays out of the recent items, and so do addresses that are not local
    // files, such as the system's settings panes.
    if (opened && item.url.isLocalFile())
        remember(item.url.toLocalFile());
}

void LauncherController::performPower(platform::PowerAction action)
{
    // Closed first so that the panel, which stays on top of other windows, does not cover the
    // question.
    close(false);
    platform::PowerActions* actions = platform::Platform::current().powerActions();
    // A confirm function among the neighbours stands in for the dialog. Lock and sleep go ahead
    // without a question.
    if (asksFirst(action) && !(neighbours_.confirm ? neighbours_.confirm(action) : confirm(action)))
        return;
    QString reason;
    if (!actions)
        reason = tr("This computer offers no way to do that here.");
    else if (actions->perform(action, &reason))
        return;
    Log::error(QStringLiteral("Start menu: power action refused: %1").arg(reason));
    if (neighbours_.toast)
        neighbours_.toast(reason);
    else
        CaptureToast::shared().show(reason);
}

bool LauncherController::confirm(platform::PowerAction action)
{
    QString question;
    QString button;
    const bool onMac = SystemWords::onMac();
    switch (action) {
    case platform::PowerAction::restart:
        question = tr("Restart your computer now?");
        button = tr("Restart");
        break;
    case platform::PowerAction::shutDown:
        question = tr("Shut down your computer now?");
        button = onMac ? tr("Shut Down") : tr("Shut down");
        break;
    case platform::PowerAction::logOut:
        question = onMac ? tr("Log out now?") : tr("Sign out now?");
        button = onMac ? tr("Log Out") : tr("Sign out");
        break;
    case platform::PowerAction::lock:
    case platform::PowerAction::sleep:
        return true;
    }
    QMessageBox box(QMessageBox::Question, tr("Start"), question);
    box.setInformativeText(tr("Programs that are still open may lose changes that are not saved."));
    QPushButton* accept = box.addButton(button, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(accept);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec() runs its own event loop, so timers and other events of the program go on while the
    // question is up.
    box.exec();
    // Cancel and Escape leave a clicked button other than accept, so they count as a no.
    return box.clickedButton() == accept;
}
