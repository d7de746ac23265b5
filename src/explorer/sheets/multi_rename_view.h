#pragma once

#include "explorer/tools/batch_rename.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// The batch rename sheet: the parts of a name pattern, the preview of every item's new name as
// it is typed, the reason the rename cannot be done, and Cancel and Rename. `onDone` hears the
// new paths after a rename, and an empty list when the sheet is cancelled (Cancel, Escape or
// closing it); it hears once at most. A failed rename leaves the sheet open with its sentence.
// Main thread only.
class MultiRenameView final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetSize = 560;

    using Done = std::function<void(const QStringList& renamed)>;

    MultiRenameView(QStringList urls, Done onDone, QWidget* parent = nullptr);

    const BatchRename& model() const { return model_; }
    // What the fields say now.
    BatchRenamePattern pattern() const;

    QLineEdit* field(const char* name) const;
    QCheckBox* numberingBox() const { return numbering_; }
    QCheckBox* keepExtensionBox() const { return keepExtension_; }
    QSpinBox* startBox() const { return start_; }
    QSpinBox* digitsBox() const { return digits_; }
    QWidget* counterRow() const { return counterRow_; }
    QTreeWidget* preview() const { return preview_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* problemLabel() const { return problem_; }
    QPushButton* renameButton() const { return rename_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Renames the items (the Rename button).
    void apply();
    // Cancels, as Escape does.
    void reject() override;

private:
    QLineEdit* addField(const QString& label, const char* name, QWidget* parent);
    void refresh();
    void finish(const QStringList& renamed);

    BatchRename model_;
    Done onDone_;
    bool ended_ = false;

    QLineEdit* newBaseName_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLineEdit* suffix_ = nullptr;
    QLineEdit* separator_ = nullptr;
    QCheckBox* numbering_ = nullptr;
    QCheckBox* keepExtension_ = nullptr;
    QSpinBox* start_ = nullptr;
    QSpinBox* digits_ = nullptr;
    QWidget* counterRow_ = nullptr;
    QTreeWidget* preview_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
