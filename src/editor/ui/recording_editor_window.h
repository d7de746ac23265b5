#pragma once

#include "editor/recording_editor_model.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QMessageBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RecordingCheckerboard;
class RecordingTimelineView;
class RecordingExportSidebar;
class RecordingPlayerView;
class RecordingSidebarView;
class RecordingTransportBar;

// Where a new editor window goes: a remembered frame of that display when it is usable, else
// 1120 × 780 centred, held to 760 × 560 at least and to the visible frame at most.
namespace RecordingEditorPlacement {
QRectF frame(const QRectF& visible, const std::optional<QRectF>& saved);
std::optional<QRectF> saved(quint32 display);
void save(const QRectF& frame, quint32 display);
} // namespace RecordingEditorPlacement

// One editor window, top to bottom: the top bar (the name, renamed when its field is left;
// whether the last save failed; undo and redo; showing the package in the file manager;
// deleting the project after asking; the looks; export), the canvas bar and the preview with
// its handles and quality switch beside the 286-wide sidebar, the transport bar, and the
// timeline with the split mode's hint over it. While loading a spinner stands in the preview's
// place, after a failed load the failure with "Repair" where that helps; the canvas bar,
// sidebar and timeline show only with a project. Asks before closing while the last save
// failed.
class RecordingEditorWindow final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingEditorWindow(std::unique_ptr<RecordingEditorModel> model, QWidget* parent = nullptr);
    ~RecordingEditorWindow() override;

    RecordingEditorModel& model() const { return *model_; }
    RecordingExportSidebar& exportSidebar() const;
    RecordingSidebarView& sidebar() const { return *sidebar_; }
    // The top bar's buttons, by what they do.
    enum class TopButton { undo, redo, reveal, remove, looks, exportPanel };
    QAbstractButton* topButton(TopButton which) const;
    QLabel* splitHint() const { return splitHint_; }
    RecordingCheckerboard* checkerboard() const { return checkerboard_; }
    // The looks button's popover is open.
    bool looksShown() const { return looksShown_; }
    // The line that says which movie of the package is cut short, hidden when none is.
    QLabel* damageLabel() const { return damage_; }
    // What the close question's answer is, for tests (none: ask the user).
    enum class CloseAnswer { tryAgain, saveCopy, discard, cancel };
    void setCloseAnswerForTests(std::function<CloseAnswer()> answer) { closeAnswer_ = std::move(answer); }
    // Asks before deleting the project ("Delete project"); the open question. Its "Delete"
    // drops a waiting save and sends the package to the Trash.
    QMessageBox* askToTrash();
    // The folder for "Save a Copy…", for tests (none: ask the user).
    void setCopyFolderForTests(std::function<QString()> folder) { copyFolder_ = std::move(folder); }

signals:
    void closing(RecordingEditorWindow* window);
    // The window was moved or resized while shown.
    void frameChanged(RecordingEditorWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showName();
    void fitName();
    void toggleLooks();
    void showExport();
    CloseAnswer askBeforeClosing();

    std::unique_ptr<RecordingEditorModel> model_;
    QLineEdit* nameField_ = nullptr;
    QLabel* renameProblem_ = nullptr;
    QLabel* notSaved_ = nullptr;
    QToolButton* undo_ = nullptr;
    QToolButton* redo_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* trash_ = nullptr;
    QPushButton* looks_ = nullptr;
    QPushButton* export_ = nullptr;
    QWidget* canvasBar_ = nullptr;
    RecordingCheckerboard* checkerboard_ = nullptr;
    QLabel* splitHint_ = nullptr;
    QWidget* sidebarDivider_ = nullptr;
    RecordingSidebarView* sidebar_ = nullptr;
    QPointer<QWidget> looksMenu_;
    bool looksShown_ = false;
    QStackedWidget* centre_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* damage_ = nullptr;
    QPushButton* repair_ = nullptr;
    RecordingPlayerView* playerView_ = nullptr;
    RecordingTransportBar* transport_ = nullptr;
    RecordingTimelineView* timeline_ = nullptr;
    std::function<CloseAnswer()> closeAnswer_;
    std::function<QString()> copyFolder_;
    bool trashed_ = false;
    // A copy asked for by the close question is being written (the window stays meanwhile);
    // once written, the window closes without asking again.
    bool copying_ = false;
    bool copied_ = false;
    QPointer<QMessageBox> trashQuestion_;
};
