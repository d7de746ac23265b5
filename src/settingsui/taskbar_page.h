#pragma once

#include "settings/taskbar_preset.h"
#include "settingsui/settings_pages.h"

#include <QAbstractButton>
#include <QPointer>

class QPushButton;
class QVBoxLayout;
struct FolderAccess;

// A taskbar look's preview: a rounded 34 by 22 point swatch filled as the preset's look, outlined
// in the accent while it is the bar's look. Pressing it applies the preset.
class PresetSwatch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PresetSwatch(TaskbarPreset preset, QWidget* parent = nullptr);

    const TaskbarPreset& preset() const { return preset_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // The preview of `look` made of `color` and `color2` across `area`: a plain colour, a
    // gradient from leading to trailing edge, or for the glass looks a translucent veil.
    static QBrush fill(const TaskbarPreset& preset, const QRectF& area);

    QSize sizeHint() const override { return {34, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskbarPreset preset_;
    bool selected_ = false;
};

// The rows that ask for access to the folders whose recent files the jump lists show: the
// button (off while a probe runs), what it is for, one row per folder of the last answer, and,
// on the Mac, the way to the system's privacy pane when one is not allowed. Its answers live as
// long as it does. Main thread.
class FolderAccessRow final : public QWidget {
    Q_OBJECT
public:
    explicit FolderAccessRow(QWidget* parent = nullptr);

    QPushButton* askButton() const { return ask_; }
    bool asking() const { return asking_; }
    const QList<FolderAccess>& answers() const;
    // Null while every folder of the answer is allowed (and always off the Mac).
    QPushButton* openSettings() const;

private:
    void ask();
    void showAnswers();

    QPushButton* ask_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QPointer<QWidget> answerRows_;
    std::shared_ptr<QList<FolderAccess>> answers_;
    bool asking_ = false;
};

// The Taskbar page: the bar's behaviour and size, its look with the five presets, the tray's
// items, keeping the machine awake with the lid closed (only where there is a lid), the pinned
// applications, the icons' jump lists, and the menu bar's options. Every control is one field
// of the settings but three: the lid switch goes through the stay-awake controller, which may
// refuse it, the helper's removal too, and the folder access button through the jump lists'
// folder probe. Main thread.
class TaskbarPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit TaskbarPage(const PageContext& context, QWidget* parent = nullptr);

    // Whether the page shows "Lid closed": the system says there is a lid, else (where it does
    // not say) the machine has an internal battery.
    static bool hasLid();
    // The pinned list as its rows show it: each identifier once, at its first place.
    static QStringList shownPinned(const QStringList& stored);
    // Swaps the shown entry `index` with its neighbour `step` (-1 or +1) away, in one write of
    // the shown list; nothing when the neighbour is outside the list.
    void move(int index, int step);
    // Removes the shown entry `index` (every copy of its identifier), in one write; nothing
    // when the index is outside the list.
    void remove(int index);
    // Appends `bundleID` unless it is pinned already (exact comparison).
    void add(const QString& bundleID);

    SectionCard* lidSection() const { return lid_; }
    FolderAccessRow* folderAccess() const { return folderAccess_; }
    const QList<PresetSwatch*>& swatches() const { return swatches_; }

private:
    void addBehaviour();
    void addAppearance();
    void addTray();
    void addLid();
    void addPinned();
    void addRightClick();
    void addMenuBar();
    void rebuildPinned(const QStringList& shown);

    SectionCard* lid_ = nullptr;
    SectionCard* pinned_ = nullptr;
    QPointer<QWidget> pinnedRows_;
    QPointer<FolderAccessRow> folderAccess_;
    QList<PresetSwatch*> swatches_;
};
