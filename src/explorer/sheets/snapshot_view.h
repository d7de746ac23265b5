#pragma once

#include "explorer/tools/snapshot_config.h"
#include "explorer/tools/snapshot_frequency.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ElidedText;
class FileIconView;
class HoverButton;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;
class SnapshotStore;

// Picks one folder: the panel's message and the folder it starts in (empty for none). Gives
// none when the panel was cancelled, an empty text when it ended with OK but no folder.
using SnapshotFolderPanel = std::function<std::optional<QString>(
    QWidget* parent, const QString& message, const QString& start)>;

// One folder of the new rule's form: its title, the folder's icon and path (or "Pick a
// folder"), and "Choose…", which runs the folder panel. Dropping file URLs on the row takes the
// first that is an existing folder. Folders are kept in their clean form.
class SnapshotFolderRow final : public QWidget {
    Q_OBJECT

public:
    SnapshotFolderRow(const QString& title, const QString& prompt, QWidget* parent = nullptr);

    const std::optional<QString>& folder() const { return folder_; }
    void setFolder(const std::optional<QString>& folder);
    void setPanel(SnapshotFolderPanel panel) { panel_ = std::move(panel); }
    // Where the panel starts while no folder is bound (where the user is).
    void setStartFolder(const QString& folder) { startFolder_ = folder; }
    // Runs the panel from the bound folder, else from the start folder when that is a folder,
    // else from the home folder; OK binds its folder (none without one), any other ending
    // changes nothing.
    void choose();
    // Binds the first of `urls` that is an existing folder; false, changing nothing, when none
    // is.
    bool takeDrop(const QList<QUrl>& urls);
    // What the row shows of its folder: the path, or "Pick a folder".
    QString shownText() const;

signals:
    void folderChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString prompt_;
    QString startFolder_;
    std::optional<QString> folder_;
    SnapshotFolderPanel panel_;
    QLabel* none_ = nullptr;
    FileIconView* icon_ = nullptr;
    ElidedText* path_ = nullptr;
};

// One rule of the sheet's list: its source's name, both folders, a frequency picker that
// changes the rule at once, when it last ran and how many snapshots it has, its last failure,
// and "Snapshot Now" (or "Backing up…" while it runs) with a menu to show its snapshots or
// delete it. The snapshots are counted again each time the row is given its rule.
class SnapshotRuleRow final : public QWidget {
    Q_OBJECT

public:
    SnapshotRuleRow(SnapshotStore& store, std::function<void(const QString&)> onShow,
                    QWidget* parent = nullptr);

    void setRule(const SnapshotConfig& config, bool isRunning);
    const SnapshotConfig& config() const { return config_; }
    bool isRunning() const { return isRunning_; }
    // The rule's snapshots as last counted, newest first.
    const QStringList& snapshots() const { return snapshots_; }

    // The menu of the row's ellipsis button, as it opens now.
    std::unique_ptr<QMenu> makeMenu();
    // Chooses a frequency in the row's picker, as a person would.
    void chooseFrequency(SnapshotFrequency::Value frequency);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SnapshotStore& store_;
    std::function<void(const QString&)> onShow_;
    SnapshotConfig config_;
    bool isRunning_ = false;
    QStringList snapshots_;
    QLabel* name_ = nullptr;
    ElidedText* folders_ = nullptr;
    QComboBox* frequency_ = nullptr;
    QLabel* lastRun_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* busy_ = nullptr;
    QPushButton* run_ = nullptr;
    HoverButton* more_ = nullptr;
};

// The snapshots sheet: the snapshot rules of the store, each with its state and actions, and a
// form that adds a rule (and may start its first snapshot). Showing a rule's folder hands it
// to the window and closes the sheet. The form starts afresh at every opening: the window's
// folder as the source, no destination, daily, keep 10. Main thread only.
class SnapshotView final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize frame{760, 600};
    static constexpr int keepLimit = 200;

    // `defaultSource` is the folder proposed to back up (empty for none); `onShow` reveals a
    // folder in the window.
    SnapshotView(SnapshotStore& store, const QString& defaultSource,
                 std::function<void(const QString&)> onShow, QWidget* parent = nullptr);

    // "Manual only", "Every hour", "Every day", "Every week".
    static QString frequencyLabel(SnapshotFrequency::Value frequency);
    // "Keep last 10", and "Keep all snapshots" for 0.
    static QString keepText(qint64 keep);
    // "Never run", else "Last: " and the time in the user's locale, date abbreviated.
    static QString lastRunText(const std::optional<QDateTime>& lastRun);
    // "1 snapshot", "0 snapshots", "12 snapshots".
    static QString countText(qsizetype count);

    // The form.
    SnapshotFolderRow* sourceRow() const { return source_; }
    SnapshotFolderRow* destinationRow() const { return destination_; }
    SnapshotFrequency::Value frequency() const;
    void setFrequency(SnapshotFrequency::Value frequency);
    QSpinBox* keepStepper() const { return keep_; }
    const std::optional<QString>& error() const { return error_; }
    // Adds a rule made from the form, and with `runNow` starts its first snapshot; a refusal
    // shows under the form. The form keeps its values either way.
    void addRule(bool runNow);
    // Replaces the folder panel of both rows (tests).
    void setFolderPanel(const SnapshotFolderPanel& panel);

    // The list, in the store's order.
    const QList<SnapshotRuleRow*>& rows() const { return rows_; }
    bool showsEmptyNotice() const;

private:
    void showForm();
    void showRules();

    SnapshotStore& store_;
    std::function<void(const QString&)> onShow_;
    std::optional<QString> error_;
    SnapshotFolderRow* source_ = nullptr;
    SnapshotFolderRow* destination_ = nullptr;
    QComboBox* frequency_ = nullptr;
    QSpinBox* keep_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* addAndRun_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QStackedWidget* rules_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QList<SnapshotRuleRow*> rows_;
};
