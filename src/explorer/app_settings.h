#pragma once

#include "explorer/accent_choice.h"
#include "explorer/app_icon_style.h"
#include "explorer/delete_key_action.h"
#include "explorer/panes/file_item.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The explorer's settings, kept in the program's user defaults and read afresh on every use.
// One shared object, main thread only. Every assignment writes its key, also when the value is
// unchanged; the property's signal goes out only when it changed.
class AppSettings final : public QObject {
    Q_OBJECT

public:
    static AppSettings& shared();

    // The key a property is kept under (its name, except "showThumbnails" for the folder
    // previews).
    static constexpr const char* quickAccessKey = "quickAccess";

    // Whether panes list hidden items too. Key "showHidden", off by default.
    bool showHidden() const;
    void setShowHidden(bool show);
    // Whether folders come before everything else in the rows. Key "foldersFirst", on by
    // default.
    bool foldersFirst() const;
    void setFoldersFirst(bool first);
    // Whether a new window starts in the last folder shown. Key "reopenLastFolder", on by
    // default.
    bool reopenLastFolder() const;
    void setReopenLastFolder(bool reopen);
    // Whether pictures, videos and documents show a thumbnail instead of their icon. Key
    // "showThumbnails", on by default.
    bool showFolderPreviews() const;
    void setShowFolderPreviews(bool show);
    // What Backspace does in a pane. Key "deleteKeyBehavior"; anything but "trash" goes back.
    DeleteKeyAction::Value deleteKeyBehavior() const;
    void setDeleteKeyBehavior(DeleteKeyAction::Value action);
    // The mode of folders without a saved one. Key "defaultViewMode"; a missing or unknown
    // value gives the list.
    ViewMode::Value defaultViewMode() const;
    void setDefaultViewMode(ViewMode::Value mode);
    // The windows' accent colour. Key "accent"; a missing or unknown value gives the system's.
    AccentChoice::Value accent() const;
    void setAccent(AccentChoice::Value choice);
    // The edge of the icons in the icon views, in points. Key "iconSize", 72 by default; any
    // value is stored (the commands that change it keep it between 32 and 512).
    double iconSize() const;
    void setIconSize(double size);
    // The range the icon size commands keep to.
    static constexpr double smallestIconSize = 32;
    static constexpr double largestIconSize = 512;

    // The folders pinned to Quick Access, as paths, in display order. Key "quickAccess"; the
    // first time it holds nothing at all it is seeded with the user's Desktop, Downloads,
    // Documents, Pictures and Movies folders (where platform::Folders has them), the home
    // folder's Music and the applications folder. A stored empty list stays empty.
    QStringList quickAccess();
    void setQuickAccess(const QStringList& folders);
    // Adds a folder at the end, unless it is pinned already (paths compared clean).
    void pin(const QString& folder);
    // Removes every entry of the folder; the list is written also when it was not pinned.
    void unpin(const QString& folder);
    // Moves a pinned folder to the place of another: after it when moving down, before it when
    // moving up. Nothing when either is not pinned or both are the same.
    void movePin(const QString& folder, const QString& target);

    // The folder a pane showed last, as a path. Key "lastFolder" (removed for none).
    std::optional<QString> lastFolder() const;
    void setLastFolder(const std::optional<QString>& folder);
    // The regions of the window. Keys "showNavigationPane" (on by default), "showDetailsPane"
    // and "showTransfers" (the transfers bar expanded; both off by default), "showTransfersBar"
    // (on by default).
    bool showNavigationPane() const;
    void setShowNavigationPane(bool show);
    bool showDetailsPane() const;
    void setShowDetailsPane(bool show);
    bool showTransfers() const;
    void setShowTransfers(bool show);
    bool showTransfersBar() const;
    void setShowTransfersBar(bool show);
    // Whether folders are drawn with yellow folder icons. Key "windowsFolderIcons", on by
    // default.
    bool windowsFolderIcons() const;
    void setWindowsFolderIcons(bool yellow);

    // The app icon's style and its two colours as six hexadecimal digits, taken as stored.
    // Keys "appIconStyle" (a missing or unknown value gives the bundle's own icon),
    // "appIconColor" ("2f7cf6") and "appIconColor2" ("1fb8c9"). Each assignment puts the icon
    // in place again 0.4 s after the last one.
    AppIconStyle::Value appIconStyle() const;
    void setAppIconStyle(AppIconStyle::Value style);
    QString appIconColor() const;
    void setAppIconColor(const QString& color);
    QString appIconColor2() const;
    void setAppIconColor2(const QString& color);
    // Puts the icon of the stored style and colours in place now.
    void applyIcon();

    // The size a new window opens at: the size of the window closed last. Key "windowSize" (a
    // list of width and height); none before the first window closed.
    std::optional<QSize> windowSize() const;
    void setWindowSize(const QSize& size);

    // Whether folder rows of the Details view show their total size. Key
    // "calculateFolderSizes", on by default.
    bool calculateFolderSizes() const;
    void setCalculateFolderSizes(bool calculate);
    // Whether archives open like folders. Key "openArchivesAsFolders", on by default.
    bool openArchivesAsFolders() const;
    void setOpenArchivesAsFolders(bool asFolders);

    // The mode saved for a folder (by path) in the dictionary under "viewModes", else the
    // default mode. A dictionary with any value that is not a text counts as empty.
    ViewMode::Value viewMode(const QString& folder) const;
    // Saves the mode for the folder and writes the whole dictionary, also when it was equal.
    void setViewMode(ViewMode::Value mode, const QString& folder);

    // Whether the user showed or hid a column of the Details view (by its identifier:
    // "dimensions", "duration", "dateTaken"...); a column never touched is automatic. Kept in
    // the JSON data under "columns" beside the columns' order and widths.
    enum class ColumnVisibility : std::uint8_t { automatic, visible, hidden };
    ColumnVisibility columnVisibility(const QString& column) const;
    void setColumnVisibility(const QString& column, ColumnVisibility visibility);
    // The order the user put the Details view's columns in (identifiers, first to last) and the
    // widths they were given, in points; both empty while never changed.
    QStringList columnOrder() const;
    QHash<QString, int> columnWidths() const;
    // Keeps the columns' order and widths beside their visibility.
    void setColumnLayout(const QStringList& order, const QHash<QString, int>& widths);

signals:
    void showHiddenChanged();
    void foldersFirstChanged();
    void reopenLastFolderChanged();
    void showFolderPreviewsChanged();
    void deleteKeyBehaviorChanged();
    void defaultViewModeChanged();
    void accentChanged();
    void iconSizeChanged();
    void quickAccessChanged();
    void lastFolderChanged();
    void showNavigationPaneChanged();
    void showDetailsPaneChanged();
    void showTransfersChanged();
    void showTransfersBarChanged();
    void windowsFolderIconsChanged();
    void appIconStyleChanged();
    void appIconColorChanged();
    void appIconColor2Changed();
    void calculateFolderSizesChanged();
    void openArchivesAsFoldersChanged();
    void viewModesChanged();
    void columnsChanged();

private:
    AppSettings() = default;
    void applyIconSoon();
    // Stores a text under a key; true when it changed.
    bool storeText(const QString& key, const QString& value, const QString& current);

    // The pending application of the icon (a timer of the platform's scheduler).
    quint64 iconWork_ = 0;
};
