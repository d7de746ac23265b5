#pragma once

#include "explorer/panes/file_item.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

// The explorer's settings, kept in the program's user defaults and read afresh on every use.
// One shared object, main thread only; each change is announced by its signal.
class AppSettings final : public QObject {
    Q_OBJECT

public:
    static AppSettings& shared();

    // Whether panes list hidden items too. Key "showHidden", off by default.
    bool showHidden() const;
    void setShowHidden(bool show);
    // Whether folders come before everything else in the rows. Key "foldersFirst", on by
    // default.
    bool foldersFirst() const;
    void setFoldersFirst(bool first);
    // The folder a pane showed last, as a path. Key "lastFolder" (removed for none).
    std::optional<QString> lastFolder() const;
    void setLastFolder(const std::optional<QString>& folder);
    // The mode of folders without a saved one. Key "defaultViewMode"; a missing or unknown
    // value gives the list.
    ViewMode::Value defaultViewMode() const;
    void setDefaultViewMode(ViewMode::Value mode);
    // The mode saved for a folder (by path) in the dictionary under "viewModes", else the
    // default mode.
    ViewMode::Value viewMode(const QString& folder) const;
    // Saves the mode for the folder and writes the whole dictionary, also when it was equal.
    void setViewMode(ViewMode::Value mode, const QString& folder);

    // Whether folder rows of the Details view show their total size. Key
    // "calculateFolderSizes", off by default.
    bool calculateFolderSizes() const;
    void setCalculateFolderSizes(bool calculate);
    // Whether the user showed or hid a column of the Details view (by its identifier:
    // "dimensions", "duration", "dateTaken"...); a column never touched is automatic. Kept in
    // the JSON text under "columns" beside the columns' order and widths.
    // Whether a new window starts in the last folder shown. Key "reopenLastFolder", on by
    // default.
    bool reopenLastFolder() const;
    void setReopenLastFolder(bool reopen);
    // Whether archives open like folders. Key "openArchivesAsFolders", on by default.
    bool openArchivesAsFolders() const;
    void setOpenArchivesAsFolders(bool asFolders);
    // Whether the window shows its transfers bar. Key "showTransfersBar", on by default.
    bool showTransfersBar() const;
    void setShowTransfersBar(bool show);

    enum class ColumnVisibility : std::uint8_t { automatic, visible, hidden };
    ColumnVisibility columnVisibility(const QString& column) const;
    void setColumnVisibility(const QString& column, ColumnVisibility visibility);

signals:
    void showHiddenChanged();
    void foldersFirstChanged();
    void lastFolderChanged();
    void defaultViewModeChanged();
    void viewModesChanged();
    void calculateFolderSizesChanged();
    void columnsChanged();
    void reopenLastFolderChanged();
    void openArchivesAsFoldersChanged();
    void showTransfersBarChanged();

private:
    AppSettings() = default;
};
