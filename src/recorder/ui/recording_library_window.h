#pragma once

#include "recorder/recording_library.h"
#include "recorder/recording_library_controller.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

// One row of the library window: the thumbnail (a placeholder until the library has loaded
// it), the name, the kind badge with the duration, date and size (or the damaged or missing
// state) and the actions that fit the item, ending with the "More" menu. Main thread.
class RecordingLibraryRow final : public QWidget {
    Q_OBJECT
public:
    RecordingLibraryRow(RecordingLibrary::Item item, RecordingLibrary& library, bool selected,
                        std::function<void()> rename, std::function<void()> remove,
                        QWidget* parent = nullptr);

    const RecordingLibrary::Item& item() const { return item_; }
    // Shows the details the library has loaded since.
    void updateDetails();
    void setSelected(bool selected);
    // The texts of the detail line and of the action buttons, left to right.
    QStringList detailTexts() const;
    QStringList actionTexts() const;
    QToolButton* moreButton() const { return more_; }
    QPushButton* copyButton() const { return copy_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The first time any of the row comes in sight, it asks the library for its details.
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void restyle();

    RecordingLibrary::Item item_;
    RecordingLibrary& library_;
    bool detailsAsked_ = false;
    bool selected_ = false;
    bool hovering_ = false;
    bool copied_ = false;
    std::function<void()> rename_;
    std::function<void()> remove_;
    QLabel* thumbnail_ = nullptr;
    QWidget* details_ = nullptr;
    QLabel* duration_ = nullptr;
    QList<QLabel*> detailLabels_;
    QList<QPushButton*> actions_;
    QPushButton* copy_ = nullptr;
    QToolButton* more_ = nullptr;
};

// The menu of one library item, shown by its row's "More" button and by the list's context
// menu. Fills `menu` with the entries for the item's kind and state.
namespace RecordingLibraryMenu {
void fill(QMenu& menu, const RecordingLibrary::Item& item, RecordingLibrary& library,
          const std::function<void()>& rename, const std::function<void()>& remove);
} // namespace RecordingLibraryMenu

// The sheet in which an item gets a new name: the field starts with the item's name; Rename
// (Return) asks the library and closes on success, or shows why it could not; Cancel (Escape)
// closes it. Window-modal on the library window.
class RecordingRenameSheet final : public QDialog {
    Q_OBJECT
public:
    RecordingRenameSheet(RecordingLibrary::Item item, RecordingLibrary& library,
                         QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QLabel* problem() const { return problem_; }
    void apply();

private:
    RecordingLibrary::Item item_;
    RecordingLibrary& library_;
    QLineEdit* field_ = nullptr;
    QLabel* problem_ = nullptr;
};

// The library window's content: the search field, the count, the activity indicator while an
// import or repair runs, the import and folder buttons, and the list of rows (or the empty
// texts). Videos dropped on it are imported. Main thread.
class RecordingLibraryView final : public QWidget {
    Q_OBJECT
public:
    RecordingLibraryView(RecordingLibrary& library, std::optional<QString>& selection,
                         QWidget* parent = nullptr);

    QLineEdit* search() const { return search_; }
    QLabel* count() const { return count_; }
    QListWidget* list() const { return list_; }
    QLabel* emptyText() const { return empty_; }
    // Opens the recorder's set-up (Ctrl+N); while a recording runs it shows its time and brings
    // its controls forward.
    QPushButton* newRecordingButton() const { return newRecording_; }
    // Shows on that button whether a recording runs; called at each change the recorder
    // publishes (its phase, and the time recorded on the recorder's own clock).
    void showRecording();
    // The rows shown, in order.
    QList<RecordingLibraryRow*> rows() const;
    // Rebuilds the rows from the library and the search text.
    void rebuild();
    // The selection changed from outside.
    void selectionChanged();
    void askRename(const RecordingLibrary::Item& item);
    void askDelete(const RecordingLibrary::Item& item);
    // The sheet or question shown now, if any (tests).
    QWidget* sheet() const { return sheet_; }
    // The drop border shown while files hover.
    bool dropping() const { return dropping_; }
    // Imports what a drop brought.
    void dropPaths(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setDropping(bool dropping);
    std::optional<RecordingLibrary::Item> itemAt(const QPoint& position) const;

    RecordingLibrary& library_;
    std::optional<QString>& selection_;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* newRecording_ = nullptr;
    QWidget* border_ = nullptr;
    QPointer<QWidget> sheet_;
    bool dropping_ = false;
    bool rebuilding_ = false;
};

// The library window's owner: one window, made at the first showing and kept for the life of
// the process (closing it only hides it), with the selection it shares with its view.
class RecordingLibraryWindowController final : public RecordingLibraryController {
public:
    explicit RecordingLibraryWindowController(RecordingLibrary& library);
    ~RecordingLibraryWindowController() override;

    // Installs one controller for the shared library as the process's, unless one is already.
    static void install();

    void show(const std::optional<QString>& selecting) override;
    QWidget* window() const { return window_; }
    RecordingLibraryView* view() const { return view_; }
    const std::optional<QString>& selection() const { return selection_; }

    static constexpr QSize size{760, 540};
    static constexpr QSize smallest{560, 360};

private:
    RecordingLibrary& library_;
    std::optional<QString> selection_;
    QPointer<QWidget> window_;
    QPointer<RecordingLibraryView> view_;
};

// Lets the user choose videos (a sheet on `window` when given) and imports them, opening a
// single one in the editor.
void recordingChooseAndImport(RecordingLibrary& library, QWidget* window);
