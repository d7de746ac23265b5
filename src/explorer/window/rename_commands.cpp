// Renaming in place (also after a slow second click) or through the rename prompt, and new
// folders and documents.

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/fileops/new_file.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/undo_names.h"
#include "explorer/window/window_state.h"
#include "platform/file_system.h"
#include "platform/platform.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>

namespace {

// Watches the program's own input while a slow-click rename waits: another click, a drag, a
// key or the wheel calls it off. Every event goes on unchanged.
class SlowClickMonitor final : public QObject {
public:
    explicit SlowClickMonitor(WindowState* state) : state_(state)
    {
        // Installed on the application object, so it sees events for all widgets in the main
        // thread before they do.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool cancels = false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            cancels = true;
            break;
        case QEvent::MouseMove:
            // Movement counts only with the left button held, as in a drag; just moving the
            // pointer leaves the rename waiting.
            cancels = static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton;
            break;
        default:
            break;
        }
        // The pointer is null once the window state is gone. The call gives up this monitor
        // through deleteLater(), so the object is still alive for the return below.
        if (cancels && state_)
            state_->cancelSlowClickRename();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<WindowState> state_;
};

// A link resolved where it can be; else the path as written, made clean.
QString resolvedPath(const QString& path)
{
    // canonicalFilePath() is empty for an item that does not exist, which includes a broken link.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? FileNames::absolute(path) : canonical;
}

} // namespace

// Renaming.

void WindowState::beginRename(const std::optional<QString>& url)
{
    if (refuseInArchive())
        return;
    const PaneState& pane = *activePane();
    const QStringList selected = pane.selectedURLs();
    // Several selected items go to the batch rename, but only when no url is given; a url names
    // its item whatever is selected.
    if (!url && selected.size() > 1) {
        URLList request;
        request.urls = selected;
        setBatchRename(request);
        return;
    }
    const QString target = url.value_or(selected.isEmpty() ? QString() : selected.first());
    if (target.isEmpty())
        return;
    // A slow click still waiting must not start a second rename on top of this one.
    cancelSlowClickRename();
    // A name that holds bytes which are no text is edited as the explorer shows it.
    setRenameText(platform::shownPath(FileNames::nameOf(target)));
    // An item just made shows in place too, before the listing that holds it arrives.
    const QList<FileItem>& rows = pane.displayedItems();
    const bool listed = std::any_of(rows.begin(), rows.end(),
                                    [&](const FileItem& item) { return item.url == target; });
    setRenameInline(listed || FileNames::folderOf(FileNames::absolute(target)) ==
                                  FileNames::absolute(pane.currentURL()));
    // Set last, because a present target is what marks a rename as going on; the text and the
    // choice between row and prompt are ready by then.
    setRenameTarget(target);
}

void WindowState::commitRename()
{
    if (!renameTarget_)
        return;
    const QString target = *renameTarget_;
    // Read while the target is still set, since typedName() dereferences it and the target is
    // cleared below.
    const QString text = typedName();
    const std::shared_ptr<PaneState> pane = activePane();
    // The field or prompt closes before the file is touched.
    setRenameTarget(std::nullopt);
    whenDone(QtConcurrent::run([target, text] { return FileOps::rename(target, text); }),
             [this, target, pane](const FileResult<QString>& renamed) {
                 if (!renamed) {
                     setErrorMessage(renamed.error().localizedDescription());
                     return;
                 }
                 // An unchanged name leaves nothing to undo. The pair leads from the new path to
                 // the old one: after a.txt became b.txt, undo moves b.txt back to a.txt.
                 if (renamed.value() != FileNames::absolute(target)) {
                     FileUndo::shared().record(
                         undoStepName(QT_TRANSLATE_NOOP("FileUndo", "Rename")),
                         FileUndoAction::moving({{renamed.value(), FileNames::absolute(target)}}));
                 }
                 selectWhenListed(*pane, renamed.value());
             });
}

void WindowState::cancelRename()
{
    setRenameTarget(std::nullopt);
}

std::optional<QString> WindowState::renameProblem() const
{
    if (!renameTarget_)
        return std::nullopt;
    // typedName() needs a target, which the check above ensures. Blanks at the ends are dropped,
    // so a name of blanks alone counts as empty.
    const QString name = typedName().trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return FileOps::tr("Invalid name.");
    const QString item = FileNames::absolute(*renameTarget_);
    const QString wanted = FileNames::child(FileNames::folderOf(item), name);
    // Keeping the name is no clash, and neither is a name nothing in the folder bears.
    if (wanted == item || !FileTree::exists(wanted))
        return std::nullopt;
    // Another case of its own name, on a volume that ignores case, is the item itself.
    if (wanted.toLower() == item.toLower() && FileTree::sameItem(item, wanted))
        return std::nullopt;
    // Left over are names borne by another item. Where case matters, Note.txt clashes with an
    // existing note.txt beside it; where it does not, both are one item and the test above lets
    // the change through.
    return FileOps::tr("“%1” already exists.").arg(platform::shownPath(name));
}

QString WindowState::typedName() const
{
    // A name of text is taken as typed. In one with bytes that are no text each "\xNN" the
    // field shows stands for its byte again, and the name as shown is the name itself.
    const QString name = FileNames::nameOf(*renameTarget_);
    if (!platform::hasRawBytes(name))
        return renameText_;
    // Text left as shown, apart from blanks at the ends, gives back the exact name without
    // converting it.
    if (renameText_.trimmed() == platform::shownPath(name))
        return name;
    return platform::unshownPath(renameText_);
}

bool WindowState::isRenamingInline(const QString& url, const PaneState* pane) const
{
    // The file comparison comes last: it dereferences the target and looks up links on disk, so
    // the cheaper tests rule out most calls first.
    return renameInline_ && pane == activePane().get() && renameTarget_ &&
           isSameFile(*renameTarget_, url);
}

bool WindowState::isSameFile(const QString& first, const QString& second)
{
    return resolvedPath(first) == resolvedPath(second);
}

// Counts the characters before the last dot of the name as shown: "a.tar.gz" gives 8 - 2 - 1 = 5.
// There is no result for a folder, a name without a dot, one that ends in a dot, or one whose only
// dot comes first, such as ".profile".
std::optional<qsizetype> WindowState::baseNameLength(const QString& url)
{
    if (FileTree::isFolder(url))
        return std::nullopt;
    const QString name = platform::shownPath(FileNames::nameOf(url));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype extension = dot < 0 ? 0 : name.size() - dot - 1;
    if (extension == 0 || extension + 1 >= name.size())
        return std::nullopt;
    return name.size() - extension - 1;
}

// The slow click.

void WindowState::scheduleSlowClickRename(const QString& url)
{
    // At most one slow click waits at a time; a new one calls off the one before, even when it is
    // then not scheduled itself.
    cancelSlowClickRename();
    if (renameTarget_ || activePane()->isInArchive())
        return;
    slowClickMonitor_ = std::make_unique<SlowClickMonitor>(this);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // Waiting 100 ms beyond the double-click interval leaves time for a second click to call the
    // rename off: with an interval of 400 ms it starts after 500. The guarded pointer covers a
    // window state destroyed meanwhile.
    slowClickWork_ = platform::Platform::current().scheduler().after(
        std::chrono::milliseconds(interval + 100), [self = QPointer<WindowState>(this), url] {
            if (self)
                self->slowClickElapsed(url);
        });
}

void WindowState::cancelSlowClickRename()
{
    if (slowClickWork_ != platform::TimerId::none) {
        platform::Platform::current().scheduler().cancel(slowClickWork_);
        slowClickWork_ = platform::TimerId::none;
    }
    // It may be the monitor calling: it goes once its event is through.
    if (slowClickMonitor_) {
        // Removing the filter stops further calls at once, while deleteLater() puts off the
        // deletion until the event loop runs again. release() empties the member, so a repeated
        // cancel finds nothing to do.
        QCoreApplication::instance()->removeEventFilter(slowClickMonitor_.get());
        slowClickMonitor_.release()->deleteLater();
    }
}

void WindowState::slowClickElapsed(const QString& url)
{
    // The timer has fired, so its id is cleared first; the cancel below then only takes down the
    // monitor.
    slowClickWork_ = platform::TimerId::none;
    cancelSlowClickRename();
    // Things may have changed during the wait: the item must still be the whole selection, no
    // rename may be open, and this window must be the active one.
    const bool onlyThat = activePane()->selection() == QSet<QString>{url};
    const bool inFront = window_ && window_ == QApplication::activeWindow();
    if (onlyThat && !renameTarget_ && inFront)
        beginRename(url);
}

// New items.

void WindowState::newItemMade(const FileResult<QString>& made, const QString& undoName,
                              const std::shared_ptr<PaneState>& pane, bool rename)
{
    // Shared end of the commands that make an item. A failure is shown and leaves no undo step;
    // otherwise the step is recorded before the item is selected.
    if (!made) {
        setErrorMessage(made.error().localizedDescription());
        return;
    }
    FileUndo::shared().record(undoName, FileUndoAction::trashing({made.value()}));
    selectWhenListed(*pane, made.value());
    // The url is passed on, so the rename does not depend on the new item being selected yet.
    if (rename)
        beginRename(made.value());
}

void WindowState::newFolder()
{
    if (refuseInArchive())
        return;
    const std::shared_ptr<PaneState> pane = activePane();
    // Read before the work starts, so the folder is made where the command was given even if the
    // pane moves elsewhere.
    const QString folder = pane->currentURL();
    whenDone(QtConcurrent::run([folder] { return FileOps::newFolder(folder); }),
             [this, pane](const FileResult<QString>& made) {
                 newItemMade(made, undoStepName(QT_TRANSLATE_NOOP("FileUndo", "New Folder")), pane,
                             true);
             });
}

void WindowState::newFile(NewFileKind::Value kind)
{
    if (refuseInArchive())
        return;
    const std::shared_ptr<PaneState> pane = activePane();
    const QString folder = pane->currentURL();
    whenDone(QtConcurrent::run([kind, folder] { return NewFile::createDefault(kind, folder); }),
             [this, pane](const FileResult<QString>& made) {
                 newItemMade(made, undoStepName(QT_TRANSLATE_NOOP("FileUndo", "New File")), pane,
                             true);
             });
}

void WindowState::askNewFileName()
{
    if (refuseInArchive())
        return;
    // The suggested name is in place before the flag that asks for it is raised.
    setNewFileName(tr("New File.txt"));
    setNamingNewFile(true);
}

void WindowState::commitNewFileName()
{
    // Naming ends whatever follows. The archive test is repeated, because the active pane may have
    // changed since askNewFileName().
    setNamingNewFile(false);
    if (refuseInArchive())
        return;
    const std::shared_ptr<PaneState> pane = activePane();
    const QString folder = pane->currentURL();
    const QString name = newFileName_;
    whenDone(QtConcurrent::run([name, folder] { return NewFile::create(name, folder); }),
             [this, pane](const FileResult<QString>& made) {
                 // No rename follows, as the name has just been typed.
                 newItemMade(made, undoStepName(QT_TRANSLATE_NOOP("FileUndo", "New File")), pane,
                             false);
             });
}
