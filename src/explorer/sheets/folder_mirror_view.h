#pragma once

#include "explorer/tools/mirror_item.h"
#include "explorer/tools/mirror_step.h"
#include "explorer/tools/sync_status.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ElidedText;
class FileIconView;
class FolderSyncModel;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;
class SyncPreviewView;

// One side's folder in the compare and sync window: its title, the folder's icon and path (or
// "No folder") and "Choose…". A dropped folder replaces it; a drop without an existing folder
// is refused.
class FolderField final : public QFrame {
    Q_OBJECT

public:
    using Getter = std::function<std::optional<QString>()>;
    using Setter = std::function<void(const std::optional<QString>&)>;

    FolderField(const QString& title, Getter get, Setter set, QWidget* parent = nullptr);

    // Shows the folder the getter gives now.
    void refresh();
    // Takes the first of `urls` that is an existing folder; false, and nothing changed, when
    // there is none.
    bool dropURLs(const QList<QUrl>& urls);
    // The other side's folder, where the panel starts while this side has none.
    void setOtherSide(Getter other) { other_ = std::move(other); }
    // Asks for a folder with the folder panel, from this side's folder, else the other side's,
    // else the home folder.
    void choose();

    QString shownPath() const;
    QPushButton* chooseButton() const { return choose_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString title_;
    Getter get_;
    Setter set_;
    Getter other_;
    FileIconView* icon_ = nullptr;
    ElidedText* path_ = nullptr;
    QLabel* none_ = nullptr;
    QPushButton* choose_ = nullptr;
};

// The compare and sync window over one FolderSyncModel, which it owns: the two folders and the
// comparison's options, the rows of the last comparison filtered by status and name, and,
// unless it compares only, the sync mode, a choice per conflict, the steps a sync would take
// (confirmed in the preview sheet) and the sync's progress and report. It scans at once when
// it opens with both folders. It cannot close while work runs. Main thread only.
class FolderMirrorView final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize minimumFrame{900, 600};
    static constexpr QSize idealFrame{980, 680};

    // The columns of the results table.
    enum Column { statusColumn, pathColumn, leftColumn, rightColumn, actionColumn };

    explicit FolderMirrorView(FolderSyncModel* model, QWidget* parent = nullptr);
    ~FolderMirrorView() override;

    // How a status shows: "Only on left", its symbol and its colour on `palette`.
    static QString statusLabel(SyncStatus::Value status);
    // What a row the comparison could not read says of itself and of that side.
    static QString unreadableLabel();
    static QString statusSymbol(SyncStatus::Value status);
    static QColor statusColor(SyncStatus::Value status, const QPalette& palette);
    // A symbol's icon; draws the window's own symbols the shared set lacks.
    static QIcon symbolIcon(const QString& name, const QColor& color);
    static QString modeLabel(MirrorMode::Value mode);
    static QString modeDescription(MirrorMode::Value mode);
    static QString choiceLabel(ConflictChoice::Value choice);
    // A side of a row: "missing", else "Folder" or the size, and the date.
    static QString infoText(const std::optional<SyncFileInfo>& info);
    // Whether a row's step changes an item that the side it changes already holds.
    static bool replaces(const MirrorItem& item, const MirrorStep& step);

    FolderSyncModel& model() const { return *model_; }
    // The steps while the preview is up.
    const std::optional<QList<MirrorStep>>& preview() const { return preview_; }
    SyncPreviewView* previewSheet() const;
    // The title of the placeholder over the table, empty when none shows.
    QString placeholder() const;
    // A row's cells as text, for tests: status, path, left, right, action.
    QStringList rowTexts(int row) const;
    QTableWidget* table() const { return table_; }
    QToolButton* filterButton(SyncStatus::Value status) const;
    FolderField* leftField() const { return leftField_; }
    FolderField* rightField() const { return rightField_; }

    // Opens the preview of the planned steps ("Sync (n)…").
    void showPreview();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showState();
    void fillTable();
    void showChoices();
    void showPlaceholder();
    void showFooter();
    QWidget* actionCell(const MirrorItem& item, int row);

    FolderSyncModel* model_;
    std::optional<QList<MirrorStep>> preview_;
    QPointer<SyncPreviewView> previewSheet_;
    bool firstShow_ = true;

    QLabel* title_ = nullptr;
    FolderField* leftField_ = nullptr;
    FolderField* rightField_ = nullptr;
    QToolButton* swap_ = nullptr;
    QCheckBox* useHash_ = nullptr;
    QCheckBox* includeHidden_ = nullptr;
    QWidget* scanning_ = nullptr;
    QLabel* scanCount_ = nullptr;
    QPushButton* compare_ = nullptr;
    QWidget* error_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* modeBox_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QLabel* modeText_ = nullptr;
    QHash<int, QToolButton*> filters_;
    QLineEdit* nameFilter_ = nullptr;
    QTableWidget* table_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QLabel* placeholderSymbol_ = nullptr;
    QLabel* placeholderTitle_ = nullptr;
    QWidget* applying_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressText_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QWidget* unreadable_ = nullptr;
    QLabel* unreadableText_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* syncThese_ = nullptr;
    QPushButton* sync_ = nullptr;
};
