// The file basket's commands of a window: adding the selection, and moving, copying or
// zipping the whole basket into the active pane's folder.

#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/zip_writer.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/file_basket.h"
#include "explorer/window/window_state.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

void WindowState::addToFileBasket(const std::optional<QStringList>& urls)
{
    // Without a list the active pane's selection is taken; a list that is given but empty stays
    // empty. The basket is touched only in the callback, with the files withFiles() hands over.
    withFiles(urls.value_or(activePane()->selectedURLs()), nullptr, false,
              [](const QStringList& files) { FileBasket::shared().add(files); });
}

void WindowState::fileBasketTransfer(bool move)
{
    // Items, pane and destination are fixed now, because the basket or the active pane may change
    // before the transfer ends.
    const QStringList items = FileBasket::shared().items();
    const std::shared_ptr<PaneState> pane = activePane();
    const QString destination = pane->currentURL();
    if (items.isEmpty())
        return;
    whenDone(FileOps::transfer(items, destination, move),
             [this, items, pane, move](const FileResult<QStringList>& placed) {
                 // A failure leaves the basket as it was, also for a move, so the command can be
                 // given again.
                 if (!placed) {
                     setErrorMessage(placed.error().localizedDescription());
                     return;
                 }
                 // Moved entries follow their items; copies leave the basket as it was.
                 if (move)
                     FileBasket::shared().replace(items, placed.value());
                 pane->reload();
                 pane->setSelection(QSet<QString>(placed.value().begin(), placed.value().end()));
             });
}

void WindowState::fileBasketZip()
{
    const QStringList items = FileBasket::shared().items();
    const std::shared_ptr<PaneState> pane = activePane();
    const QString destination = pane->currentURL();
    if (items.isEmpty())
        return;
    // Translated before the work starts; the worker uses only its own copies and touches neither
    // the window nor the basket.
    const QString folder = tr("File Basket");
    whenDone(QtConcurrent::run([items, folder, destination] {
                 return ZipWriter::zipInto(items, folder, destination);
             }),
             [this, pane](const FileResult<QString>& archive) {
                 if (!archive) {
                     setErrorMessage(archive.error().localizedDescription());
                     return;
                 }
                 // The basket keeps its items after zipping.
                 selectWhenListed(*pane, archive.value());
             });
}
