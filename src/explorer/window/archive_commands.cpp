// Packing the selection into an archive, and unpacking archives or the entries of the one a
// pane shows.

#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/undo_names.h"
#include "explorer/window/window_state.h"

#include <functional>

namespace {

// Records a single undo step that trashes everything one extraction placed.
void recordExtraction(const QStringList& placed)
{
    FileUndo::shared().record(undoStepName(QT_TRANSLATE_NOOP("FileUndo", "Extract")),
                              FileUndoAction::trashing(placed));
}

} // namespace

void WindowState::compress(ArchiveFormat::Value format)
{
    const QStringList urls = activePane()->selectedURLs();
    if (urls.isEmpty() || refuseInArchive())
        return;
    // Kept for the callback, because another pane may be active by the time the archive is
    // written; the result is selected in the pane that started the work.
    const std::shared_ptr<PaneState> pane = activePane();
    performAsync(tr("Compressing %n item(s)", nullptr, int(urls.size())), FileOps::compress(urls, format),
                 [pane](const QString& archive) {
                     FileUndo::shared().record(
                         undoStepName(QT_TRANSLATE_NOOP("FileUndo", "Compress")),
                         FileUndoAction::trashing({archive}));
                     selectWhenListed(*pane, archive);
                 });
}

// Inside an archive this unpacks the selected entries, or everything shown, beside the archive
// file. In an ordinary folder it unpacks each selected archive into the folder that holds it. Both
// ways open a row with startRow(), and each outcome has to close it with endRow().
void WindowState::extract()
{
    const std::shared_ptr<PaneState> pane = activePane();
    if (pane->isInArchive()) {
        const ArchiveLocation location = *pane->archiveLocation();
        const QString prefix = location.archive + QLatin1Char('/');
        const QStringList selected = pane->selectedURLs();
        QStringList paths;
        // An entry's url is the archive's path, a slash and the path inside: for the archive
        // /d/a.zip, /d/a.zip/x/y.txt becomes x/y.txt.
        for (const QString& url : selected)
            paths.append(url.mid(prefix.size()));
        const QString destination = FileNames::folderOf(location.archive);
        const QString folderName = FileNames::nameOf(destination);
        QString title;
        if (selected.isEmpty() && !location.inner.isEmpty()) {
            title = tr("Extracting the contents of “%1” to %2")
                        .arg(FileNames::nameOf(location.inner), folderName);
        } else if (selected.isEmpty()) {
            title =
                tr("Extracting “%1” to %2").arg(FileNames::nameOf(location.archive), folderName);
        } else if (selected.size() == 1) {
            title =
                tr("Extracting “%1” to %2").arg(FileNames::nameOf(selected.first()), folderName);
        } else {
            title = tr("Extracting %1 items to %2").arg(selected.size()).arg(folderName);
        }
        // Nothing selected: everything shown, wrapped in one folder only at the archive's root.
        const bool wrap = paths.isEmpty() && location.inner.isEmpty();
        // The empty path asks for everything shown. It is added only after wrap is worked out,
        // which relies on an empty list meaning that nothing is selected.
        if (paths.isEmpty())
            paths.append(QString());
        const QUuid row = startRow(title);
        // The row tells what the extraction left out, if anything.
        whenDone(FileOps::extract(location.archive, paths, location.inner, destination, wrap),
                 [this, pane, row](const FileResult<ExtractedItems>& extracted) {
                     if (!extracted) {
                         endRow(row, extracted.error());
                         return;
                     }
                     const QStringList& placed = extracted.value().items;
                     recordExtraction(placed);
                     reloadAll();
                     if (placed.size() == 1)
                         pane->showItem(placed.first());
                     endRow(row, std::nullopt, extracted.value().notice);
                 });
        return;
    }

    QStringList archives;
    // Folders and files without an archive name are passed over, so a mixed selection unpacks just
    // its archives. Lowering the name gives A.ZIP and a.zip the same answer.
    for (const FileItem& item : pane->selectedItems()) {
        if (!item.isDirectory && ArchiveBrowser::isArchiveName(item.name.toLower()))
            archives.append(item.url);
    }
    if (archives.isEmpty())
        return;
    const QString title = tr("Extracting %1 archive(s)").arg(archives.size());
    const QUuid row = startRow(title);
    // One archive after another, each its own undo step; the first failure ends the run and
    // keeps what came before.
    // The notices of the archives that left entries out are gathered for the row.
    auto notices = std::make_shared<QStringList>();
    // The function starts the next archive from the callback of the one before. It holds only a
    // weak pointer to itself, since a strong one would be a cycle that is never freed; during an
    // extraction the strong pointer in the pending callback keeps it alive.
    auto step = std::make_shared<std::function<void(qsizetype, std::optional<QString>)>>();
    *step = [this, archives, pane, row, notices,
             weak = std::weak_ptr(step)](qsizetype index, std::optional<QString> last) {
        // Reached only when every archive succeeded. The last item placed by the final archive is
        // selected, unless that archive placed nothing.
        if (index == archives.size()) {
            if (last)
                selectWhenListed(*pane, *last);
            endRow(row, std::nullopt, notices->join(QLatin1Char(' ')));
            return;
        }
        const QString archive = archives[index];
        // The empty path asks for the whole archive, and true wraps it in a folder.
        whenDone(
            FileOps::extract(archive, {QString()}, QString(), FileNames::folderOf(archive), true),
            [this, row, index, archive, notices, count = archives.size(),
             next = weak.lock()](const FileResult<ExtractedItems>& extracted) {
                if (!extracted) {
                    // Returning without calling next ends the run.
                    endRow(row, extracted.error());
                    return;
                }
                const QStringList& placed = extracted.value().items;
                recordExtraction(placed);
                // With several archives each notice is prefixed with its archive's name, because
                // all of them are joined into the text of one row.
                if (!extracted.value().notice.isEmpty())
                    notices->append(count > 1
                                        ? QStringLiteral("%1: %2").arg(FileNames::nameOf(archive),
                                                                        extracted.value().notice)
                                        : extracted.value().notice);
                (*next)(index + 1,
                        placed.isEmpty() ? std::nullopt : std::optional(placed.last()));
            });
    };
    (*step)(0, std::nullopt);
}
