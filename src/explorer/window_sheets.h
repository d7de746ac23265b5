#pragma once

#include "explorer/window/url_list.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DiskUsageView;
class FolderMirrorView;
class HashCheckView;
class MultiRenameView;
class PropertiesView;
class QLineEdit;
class QMessageBox;
class SnapshotStore;
class SnapshotView;
class WindowState;

// Presents what a window's state asks for, each while its field is set: the checksum,
// properties, disk usage, batch rename and snapshots sheets, the compare and sync window, the
// rename and new-file prompts, the confirmation of a permanent delete, and the one error alert.
// Ending a presentation by any means (a button, Escape, closing it) clears its field; a field
// cleared or replaced by the state closes what shows it without writing to it again. Each
// presentation is modal to the window alone. Main thread only.
class WindowSheets final : public QObject {
    Q_OBJECT

public:
    WindowSheets(WindowState& state, QWidget* window);
    ~WindowSheets() override;

    // The confirmation's title: "Permanently delete “Report.pdf”?" for one item, else
    // "Permanently delete 3 items?".
    static QString deleteTitle(const URLList& request);

    // The end of a batch rename of `request` (the batch rename sheet's callback): closes it,
    // lets the basket follow items that came from it, lists the active pane again and selects
    // the items under their new names. `renamed` is empty when the rename was cancelled.
    void finishBatchRename(const URLList& request, const QStringList& renamed);

    // What shows now, for tests; none while nothing does.
    HashCheckView* checksum() const;
    PropertiesView* properties() const;
    DiskUsageView* diskUsage() const;
    MultiRenameView* batchRename() const;
    SnapshotView* snapshots() const;
    FolderMirrorView* folderSync() const;
    QDialog* renameAlert() const;
    QDialog* newFileAlert() const;
    QMessageBox* deleteConfirmation() const;
    QMessageBox* errorAlert() const;

    // The store of snapshot rules the snapshots sheet works on: the program's one unless a test
    // gives its own (which must outlive the sheets).
    void setSnapshotStore(SnapshotStore& store) { snapshotStore_ = &store; }

private:
    // One presentation: the dialog up, and the request it shows.
    struct Shown {
        QPointer<QDialog> dialog;
        QString key;
    };

    // Shows `dialog` for the request `key` in `slot`, replacing what showed there; when it
    // ends, `clear` empties the field unless the field moved on meanwhile.
    void present(Shown& slot, const QString& key, QDialog* dialog, std::function<void()> clear);
    // Closes what shows in `slot` without touching its field.
    static void dismiss(Shown& slot);

    void showChecksum();
    void showProperties();
    void showDiskUsage();
    void showBatchRename();
    void showSnapshots();
    void showFolderSync();
    void showRename();
    void showNewFile();
    void showDeleteConfirmation();
    void showError();
    void showInPane(const QString& url);

    WindowState& state_;
    QPointer<QWidget> window_;
    Shown checksum_;
    Shown properties_;
    Shown diskUsage_;
    Shown batchRename_;
    Shown snapshots_;
    SnapshotStore* snapshotStore_ = nullptr;
    Shown folderSync_;
    Shown rename_;
    Shown newFile_;
    Shown confirmDelete_;
    Shown error_;
};
