/*
 * Keeps a window's dialogs in step with the optional fields of its state. A change signal leads to
 * the matching show method, which reads the field again, closes the dialog if the field is empty,
 * leaves it if its key still matches, and otherwise builds a new one and hands it to present().
 * The way back runs through the dialog's finished signal, which empties the field. Both directions
 * share one slot per kind of dialog, and the slot is always emptied before a dialog is closed or a
 * field cleared, so that neither direction sets off the other again.
 */
#include "explorer/window_sheets.h"

#include "explorer/panes/pane_state.h"
#include "explorer/sheets/disk_usage_view.h"
#include "explorer/sheets/folder_mirror_view.h"
#include "explorer/sheets/hash_check_view.h"
#include "explorer/sheets/multi_rename_view.h"
#include "explorer/sheets/properties_view.h"
#include "explorer/sheets/snapshot_view.h"
#include "explorer/tools/disk_usage_model.h"
#include "explorer/tools/folder_sync_model.h"
#include "explorer/tools/snapshot_store.h"
#include "explorer/window/file_basket.h"
#include "explorer/window/window_state.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// A prompt with a title, a text field and two buttons, and an optional message. The first
// button (the default) is left to the caller; Cancel rejects.
QDialog* prompt(const QString& title, const QString& placeholder, const QString& accept,
                const QString& message, QWidget* parent)
{
    // Built but not shown; present() opens it. The object names set below are how the callers find
    // the field and the accept button again.
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    // Plain text keeps a label from reading markup out of what it is given, which QLabel would
    // otherwise detect by itself.
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    if (!message.isEmpty()) {
        auto* text = new QLabel(message, dialog);
        text->setObjectName(QStringLiteral("message"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("field"));
    field->setPlaceholderText(placeholder);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* yes = buttons->addButton(accept, QDialogButtonBox::AcceptRole);
    yes->setObjectName(QStringLiteral("accept"));
    // As the default button it also answers Return pressed in the text field.
    yes->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    // Only rejection is wired to the dialog. Accepting does not close it: it stays up until the
    // state clears the field behind it, so a commit that leaves the field set leaves the prompt
    // open too.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

} // namespace

// Parented to the window and so deleted with it at the latest. The state is held by reference and
// must outlive this object.
WindowSheets::WindowSheets(WindowState& state, QWidget* window)
    : QObject(window), state_(state), window_(window)
{
    // The slots take nothing from the signals and read the state themselves, which is why the same
    // methods can also be called directly below. Renaming listens to two signals, as its prompt
    // depends on both the target and whether the name is edited inline.
    connect(&state_, &WindowState::checksumURLChanged, this, &WindowSheets::showChecksum);
    connect(&state_, &WindowState::propertiesChanged, this, &WindowSheets::showProperties);
    connect(&state_, &WindowState::diskUsageChanged, this, &WindowSheets::showDiskUsage);
    connect(&state_, &WindowState::batchRenameChanged, this, &WindowSheets::showBatchRename);
    connect(&state_, &WindowState::showSnapshotsChanged, this, &WindowSheets::showSnapshots);
    connect(&state_, &WindowState::folderSyncChanged, this, &WindowSheets::showFolderSync);
    connect(&state_, &WindowState::renameTargetChanged, this, &WindowSheets::showRename);
    connect(&state_, &WindowState::renameInlineChanged, this, &WindowSheets::showRename);
    connect(&state_, &WindowState::isNamingNewFileChanged, this, &WindowSheets::showNewFile);
    connect(&state_, &WindowState::confirmDeleteChanged, this,
            &WindowSheets::showDeleteConfirmation);
    connect(&state_, &WindowState::errorMessageChanged, this, &WindowSheets::showError);
    // Requests made before the window was there.
    showChecksum();
    showProperties();
    showDiskUsage();
    showBatchRename();
    showSnapshots();
    showFolderSync();
    showRename();
    showNewFile();
    showDeleteConfirmation();
    showError();
}

WindowSheets::~WindowSheets()
{
    // The dialogs belong to the window, not to this object, and may end after it. Their finished
    // handlers use the slots and the state, so they are cut off before the slots go.
    for (Shown* slot : {&checksum_, &properties_, &diskUsage_, &batchRename_, &snapshots_,
                        &folderSync_, &rename_, &newFile_, &confirmDelete_, &error_}) {
        if (slot->dialog)
            slot->dialog->disconnect(this);
    }
}

QString WindowSheets::deleteTitle(const URLList& request)
{
    // Any count other than one takes the plural form.
    if (request.urls.size() == 1)
        return tr("Permanently delete “%1”?").arg(QFileInfo(request.urls.first()).fileName());
    return tr("Permanently delete %1 items?").arg(request.urls.size());
}

// Reached both with new names from the sheet and with an empty list when the sheet is closed. The
// order matters: the request is cleared first, which closes the sheet through showBatchRename(),
// then the basket follows, and the pane is reloaded before the new names are selected in it.
void WindowSheets::finishBatchRename(const URLList& request, const QStringList& renamed)
{
    // Read before the request goes: it may be the state's own.
    const QStringList old = request.urls;
    const bool fromBasket = request.fromFileBasket;
    // Clearing the field empties the slot before the dialog is rejected, so the finished handler
    // does not call this method a second time.
    state_.setBatchRename(std::nullopt);
    if (fromBasket && !renamed.isEmpty())
        FileBasket::shared().replace(old, renamed);
    const std::shared_ptr<PaneState> pane = state_.activePane();
    pane->reload();
    if (!renamed.isEmpty())
        pane->setSelection(QSet<QString>(renamed.begin(), renamed.end()));
}

HashCheckView* WindowSheets::checksum() const
{
    // The slot holds a plain QDialog, so each getter casts to the kind its show method puts there.
    // The cast of an empty or already deleted dialog gives null.
    return qobject_cast<HashCheckView*>(checksum_.dialog.data());
}

PropertiesView* WindowSheets::properties() const
{
    return qobject_cast<PropertiesView*>(properties_.dialog.data());
}

DiskUsageView* WindowSheets::diskUsage() const
{
    return qobject_cast<DiskUsageView*>(diskUsage_.dialog.data());
}

MultiRenameView* WindowSheets::batchRename() const
{
    return qobject_cast<MultiRenameView*>(batchRename_.dialog.data());
}

SnapshotView* WindowSheets::snapshots() const
{
    return qobject_cast<SnapshotView*>(snapshots_.dialog.data());
}

QDialog* WindowSheets::renameAlert() const
{
    return rename_.dialog;
}

QDialog* WindowSheets::newFileAlert() const
{
    return newFile_.dialog;
}

QMessageBox* WindowSheets::deleteConfirmation() const
{
    return qobject_cast<QMessageBox*>(confirmDelete_.dialog.data());
}

QMessageBox* WindowSheets::errorAlert() const
{
    return qobject_cast<QMessageBox*>(error_.dialog.data());
}

// The single place where a dialog is put up. The slot is captured by reference, so it must be a
// member of this object; the connection has this object as its context and ends with it.
void WindowSheets::present(Shown& slot, const QString& key, QDialog* dialog,
                           std::function<void()> clear)
{
    // Empties the slot before the old dialog finishes. When error B replaces error A, the handler
    // of A finds a slot that is no longer its own and returns, so B is not cleared from the state.
    dismiss(slot);
    // Frees the dialog once it is closed; the slot's QPointer then turns null by itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    slot = {dialog, key};
    connect(dialog, &QDialog::finished, this, [&slot, dialog, clear = std::move(clear)] {
        // Only the ending of the presentation that still stands for the field clears it.
        if (slot.dialog != dialog)
            return;
        // Emptied before clear(), since clearing the field signals a change that leads to
        // dismiss() on this same slot, which then finds nothing to close.
        slot = {};
        clear();
    });
    // Returns at once, unlike exec(), so the caller goes on while the dialog is up.
    dialog->open();
}

void WindowSheets::dismiss(Shown& slot)
{
    // A copy, because the slot has to be empty by the time reject() emits finished.
    QPointer<QDialog> dialog = slot.dialog;
    slot = {};
    if (dialog)
        dialog->reject();
}

void WindowSheets::showChecksum()
{
    const std::optional<QString>& url = state_.checksumURL();
    if (!url) {
        dismiss(checksum_);
        return;
    }
    // The path itself is the key here, so asking again for the file already shown keeps the dialog
    // and its progress.
    if (checksum_.dialog && checksum_.key == *url)
        return;
    present(checksum_, *url, new HashCheckView(*url, window_),
            [this] { state_.setChecksumURL(std::nullopt); });
}

void WindowSheets::showProperties()
{
    const std::optional<URLList>& request = state_.properties();
    // A request without items counts as none and closes what is shown.
    if (!request || request->urls.isEmpty()) {
        dismiss(properties_);
        return;
    }
    // The key is the request's id, not its paths: a new request for the same items replaces the
    // sheet.
    const QString key = request->id.toString();
    if (properties_.dialog && properties_.key == key)
        return;
    auto* view = new PropertiesView(
        request->urls, [this] { state_.reloadAll(); }, window_);
    present(properties_, key, view, [this] { state_.setProperties(std::nullopt); });
}

void WindowSheets::showDiskUsage()
{
    const std::optional<DiskUsageSeed>& seed = state_.diskUsage();
    if (!seed) {
        dismiss(diskUsage_);
        return;
    }
    const QString key = seed->id.toString();
    if (diskUsage_.dialog && diskUsage_.key == key)
        return;
    auto* view = new DiskUsageView(
        new DiskUsageModel(seed->url), [this](const QString& url) { showInPane(url); }, window_);
    present(diskUsage_, key, view, [this] { state_.setDiskUsage(std::nullopt); });
}

void WindowSheets::showBatchRename()
{
    const std::optional<URLList>& request = state_.batchRename();
    if (!request || request->urls.isEmpty()) {
        dismiss(batchRename_);
        return;
    }
    const QString key = request->id.toString();
    if (batchRename_.dialog && batchRename_.key == key)
        return;
    // A copy, because the callbacks outlive this call and the state's field may be cleared or
    // replaced before they run.
    const URLList shown = *request;
    // Only the request still standing is ended: a sheet closed because the state moved on has
    // nothing more to say.
    auto* view = new MultiRenameView(
        shown.urls,
        [this, shown](const QStringList& renamed) {
            if (state_.batchRename() && state_.batchRename()->id == shown.id)
                finishBatchRename(shown, renamed);
        },
        window_);
    // Closing the sheet without renaming ends here, with an empty list: the basket and the
    // selection stay as they are and the pane is only reloaded.
    present(batchRename_, key, view, [this, shown] {
        if (state_.batchRename() && state_.batchRename()->id == shown.id)
            finishBatchRename(shown, {});
    });
}

void WindowSheets::showSnapshots()
{
    if (!state_.showSnapshots()) {
        dismiss(snapshots_);
        return;
    }
    // There is no key to compare, as the request is just on or off; a sheet already up is kept
    // even if the active pane has changed folder since.
    if (snapshots_.dialog)
        return;
    SnapshotStore& store = snapshotStore_ ? *snapshotStore_ : SnapshotStore::shared();
    // A folder is shown in a new tab after the selected one.
    auto* view = new SnapshotView(
        store, state_.activePane()->currentURL(),
        [this](const QString& url) { state_.newTab(url); }, window_);
    present(snapshots_, QString(), view, [this] { state_.setShowSnapshots(false); });
}

FolderMirrorView* WindowSheets::folderSync() const
{
    return qobject_cast<FolderMirrorView*>(folderSync_.dialog.data());
}

void WindowSheets::showFolderSync()
{
    // Does not go through the usual dismiss(), which would only call reject(); the window is ended
    // with done() instead.
    const std::optional<FolderSyncSeed>& seed = state_.folderSync();
    const QString key = seed ? seed->id.toString() : QString();
    if (seed && folderSync_.dialog && folderSync_.key == key)
        return;
    // The window refuses to close while its work runs; a request that goes or changes closes
    // it all the same (a scan stops; a sync under way runs to its end).
    if (FolderMirrorView* shown = folderSync()) {
        // Emptied first, so the finished handler leaves the state's new request alone. That
        // handler's reload is skipped with it, which is why the panes are reloaded here.
        folderSync_ = {};
        shown->done(QDialog::Rejected);
        state_.reloadAll();
    }
    if (!seed)
        return;
    auto* view = new FolderMirrorView(new FolderSyncModel(*seed), window_);
    present(folderSync_, key, view, [this] {
        state_.setFolderSync(std::nullopt);
        state_.reloadAll();
    });
}

void WindowSheets::showInPane(const QString& url)
{
    PaneState& pane = *state_.activePane();
    // isDir() follows links, so a link to a folder is opened as a folder; anything else is shown
    // as an item.
    if (QFileInfo(url).isDir())
        pane.navigate(url, true);
    else
        pane.showItem(url);
}

void WindowSheets::showRename()
{
    const std::optional<QString>& target = state_.renameTarget();
    // Switching to inline editing while the prompt is up closes it. As dismiss() does not write to
    // the state, the target stays set for the inline editor.
    if (!target || state_.renameInline()) {
        dismiss(rename_);
        return;
    }
    if (rename_.dialog && rename_.key == *target)
        return;
    QDialog* dialog = prompt(tr("Rename"), tr("Name"), tr("Rename"), QString(), window_);
    dialog->setObjectName(QStringLiteral("renameAlert"));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("field"));
    field->setText(state_.renameText());
    // textEdited is sent for the user's typing only, not for setText(), so the text set from the
    // state does not come back to it as an edit. The field is the context of the connection below,
    // which therefore ends with the prompt.
    connect(field, &QLineEdit::textEdited, &state_, &WindowState::setRenameText);
    connect(&state_, &WindowState::renameTextChanged, field, [this, field] {
        // Setting an equal text would still move the cursor to the end, in the middle of the
        // user's typing.
        if (field->text() != state_.renameText())
            field->setText(state_.renameText());
    });
    // The name is selected without its extension, ready to be typed over.
    if (const std::optional<qsizetype> base = WindowState::baseNameLength(*target))
        field->setSelection(0, int(*base));
    else
        field->selectAll();
    // The commit empties the target, which closes the prompt.
    connect(dialog->findChild<QPushButton*>(QStringLiteral("accept")), &QPushButton::clicked,
            &state_, &WindowState::commitRename);
    // Cancel and Escape come here and drop the target. After a commit the target is already empty,
    // and the slot with it, so this does not run.
    present(rename_, *target, dialog, [this] { state_.setRenameTarget(std::nullopt); });
}

void WindowSheets::showNewFile()
{
    if (!state_.isNamingNewFile()) {
        dismiss(newFile_);
        return;
    }
    if (newFile_.dialog)
        return;
    QDialog* dialog =
        prompt(tr("New File"), tr("File name"), tr("Create"),
               tr("Type a name with its extension, for example notes.yaml or index.css."), window_);
    dialog->setObjectName(QStringLiteral("newFileAlert"));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("field"));
    field->setText(state_.newFileName());
    // The whole suggested name is selected, extension included, so typing replaces all of it.
    field->selectAll();
    connect(field, &QLineEdit::textEdited, &state_, &WindowState::setNewFileName);
    connect(dialog->findChild<QPushButton*>(QStringLiteral("accept")), &QPushButton::clicked,
            &state_, &WindowState::commitNewFileName);
    present(newFile_, QString(), dialog, [this] { state_.setNamingNewFile(false); });
}

void WindowSheets::showDeleteConfirmation()
{
    const std::optional<URLList>& request = state_.confirmDelete();
    if (!request) {
        dismiss(confirmDelete_);
        return;
    }
    const QString key = request->id.toString();
    if (confirmDelete_.dialog && confirmDelete_.key == key)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, deleteTitle(*request), deleteTitle(*request),
                                QMessageBox::NoButton, window_);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(tr("This can't be undone: the items will not go to the Trash."));
    QPushButton* remove = box->addButton(tr("Delete Permanently"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("delete"));
    box->addButton(QMessageBox::Cancel);
    // Return therefore cancels; deleting takes a deliberate choice of the other button.
    box->setDefaultButton(QMessageBox::Cancel);
    // The click also ends the box, which clears the field. The copy makes the deletion work on
    // exactly the items the box named, in whichever order the two happen.
    const URLList confirmed = *request;
    connect(remove, &QPushButton::clicked, &state_,
            [this, confirmed] { state_.deletePermanently(confirmed); });
    present(confirmDelete_, key, box, [this] { state_.setConfirmDelete(std::nullopt); });
}

void WindowSheets::showError()
{
    const std::optional<QString>& message = state_.errorMessage();
    if (!message) {
        dismiss(error_);
        return;
    }
    // The text is the key: the same error reported again while its alert is up does not open a
    // second one, and a different error replaces the first.
    if (error_.dialog && error_.key == *message)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Something went wrong"),
                                tr("Something went wrong"), QMessageBox::NoButton, window_);
    box->setObjectName(QStringLiteral("errorAlert"));
    box->setTextFormat(Qt::PlainText);
    // Messages can hold file names, so the plain text format set above applies to this text as
    // well.
    box->setInformativeText(*message);
    box->addButton(tr("OK"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    present(error_, *message, box, [this] { state_.setErrorMessage(std::nullopt); });
}
