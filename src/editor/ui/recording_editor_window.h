#pragma once

#include "editor/recording_editor_model.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMessageBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class RecordingClipsStrip;
class RecordingExportSidebar;
class RecordingPlayerView;
class RecordingTransportBar;

// Where a new editor window goes: a remembered frame of that display when it is usable, else
// 1120 × 780 centred, held to 760 × 560 at least and to the visible frame at most.
namespace RecordingEditorPlacement {
QRectF frame(const QRectF& visible, const std::optional<QRectF>& saved);
std::optional<QRectF> saved(quint32 display);
void save(const QRectF& frame, quint32 display);
} // namespace RecordingEditorPlacement

// One editor window: the name (renamed when its field is left), whether the last save failed,
// undo and redo, the Trash, the preview with the transport bar under it and the strip of
// clips; the project's failure message with "Repair" where that helps. Asks before closing while the
// last save failed.
class RecordingEditorWindow final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingEditorWindow(std::unique_ptr<RecordingEditorModel> model, QWidget* parent = nullptr);
    ~RecordingEditorWindow() override;

    RecordingEditorModel& model() const { return *model_; }
    RecordingExportSidebar& exportSidebar() const { return *exportSidebar_; }
    // The line that says which movie of the package is cut short, hidden when none is.
    QLabel* damageLabel() const { return damage_; }
    // What the close question's answer is, for tests (none: ask the user).
    enum class CloseAnswer { tryAgain, saveCopy, discard, cancel };
    void setCloseAnswerForTests(std::function<CloseAnswer()> answer) { closeAnswer_ = std::move(answer); }
    // Asks before moving the project to the Trash (the Trash button); the open question.
    QMessageBox* askToTrash();
    // The folder for "Save a Copy…", for tests (none: ask the user).
    void setCopyFolderForTests(std::function<QString()> folder) { copyFolder_ = std::move(folder); }

signals:
    void closing(RecordingEditorWindow* window);
    // The window was moved or resized while shown.
    void frameChanged(RecordingEditorWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    CloseAnswer askBeforeClosing();

    std::unique_ptr<RecordingEditorModel> model_;
    QLineEdit* nameField_ = nullptr;
    QLabel* renameProblem_ = nullptr;
    QLabel* notSaved_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QPushButton* trash_ = nullptr;
    QStackedWidget* centre_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* damage_ = nullptr;
    QPushButton* repair_ = nullptr;
    RecordingPlayerView* playerView_ = nullptr;
    RecordingTransportBar* transport_ = nullptr;
    RecordingClipsStrip* strip_ = nullptr;
    RecordingExportSidebar* exportSidebar_ = nullptr;
    std::function<CloseAnswer()> closeAnswer_;
    std::function<QString()> copyFolder_;
    bool trashed_ = false;
    QPointer<QMessageBox> trashQuestion_;
};
