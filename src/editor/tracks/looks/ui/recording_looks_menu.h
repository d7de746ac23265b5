#pragma once

#include "editor/recording_editor_model.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The popover of the top bar's looks button: the saved looks of the settings, each applied by a
// click on its name, starred for new recordings, renamed or deleted; and the form that saves
// the open project's look under a name. It keeps no looks: it shows the model's published
// library, read again from the settings each time it is shown, and changes it only through the
// model. It never closes itself; Escape on a form goes back to the list.
class RecordingLooksMenu final : public QWidget {
    Q_OBJECT

public:
    enum class Page { list, saving, renaming, deleting };

    explicit RecordingLooksMenu(RecordingEditorModel& model, QWidget* parent = nullptr);

    Page page() const { return page_; }
    // The look of the rename or delete page.
    const std::optional<QUuid>& pageLook() const { return pageLook_; }
    // The name field of the save and rename pages; none on the others.
    QLineEdit* nameField() const { return nameField_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void turnTo(Page page, const std::optional<QUuid>& look = std::nullopt);
    void rebuild();
    void buildList();
    void buildForm(const QString& title, const QString& confirm);
    void buildDelete();
    // Cancel, then `confirm`, at the end of a form.
    void addButtons(QPushButton* confirm);
    void addRow(const RecordingLook& look, int index);
    void save();
    void rename();

    RecordingEditorModel& model_;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    Page page_ = Page::list;
    std::optional<QUuid> pageLook_;
    QString name_;
};
