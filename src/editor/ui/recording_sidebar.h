#pragma once

#include "editor/recording_editor_model.h"
#include "editor/ui/recording_editor_panels.h"

#include <QWidget>

#include <optional>
#include <vector>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class RecordingExportSidebar;

// The strip of sidebar tabs: one segment per offered tab, picking one tells `picked`. It takes
// the first of three forms that fits its width: the names at the regular size, the names
// smaller, or the symbols alone with the current tab's name beside them.
class RecordingSidebarTabs final : public QWidget {
    Q_OBJECT

public:
    enum class Form { names, smallNames, symbols };

    explicit RecordingSidebarTabs(QWidget* parent = nullptr);

    static QString name(RecordingEditorSidebar tab);
    static QString symbol(RecordingEditorSidebar tab);

    // The segments, and the one shown as picked (none when `current` is not among them).
    void setTabs(const std::vector<RecordingEditorSidebar>& tabs, RecordingEditorSidebar current);
    const std::vector<RecordingEditorSidebar>& tabs() const { return tabs_; }
    std::optional<RecordingEditorSidebar> picked() const;
    Form form() const { return form_; }
    // Picks `tab` as a click on its segment does.
    void pick(RecordingEditorSidebar tab);

signals:
    void tabPicked(RecordingEditorSidebar tab);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void fit();
    int widthOf(Form form) const;

    std::vector<RecordingEditorSidebar> tabs_;
    RecordingEditorSidebar current_ = RecordingEditorSidebar::canvas;
    QHBoxLayout* row_ = nullptr;
    QButtonGroup* group_ = nullptr;
    QLabel* currentName_ = nullptr;
    Form form_ = Form::names;
};

// The inspector column on the right of the editor window, 286 wide: the export panel while its
// tab shows; else the inspector of the selected text, mask or image; else the tab strip over the
// panel of the current tab. It follows the model's published state.
class RecordingSidebarView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 286;

    explicit RecordingSidebarView(RecordingEditorModel& model, QWidget* parent = nullptr);

    RecordingSidebarRules::Content content() const { return content_; }
    RecordingSidebarTabs& strip() const { return *strip_; }
    RecordingExportSidebar& exportSidebar() const { return *exportSidebar_; }
    // The inspector or tab panel shown, if any.
    QWidget* shownPanel() const;

private:
    void refresh();

    RecordingEditorModel& model_;
    RecordingExportSidebar* exportSidebar_ = nullptr;
    QWidget* inspectorHost_ = nullptr;
    QWidget* inspector_ = nullptr;
    std::optional<std::pair<RecordingEditorModel::Selection, QUuid>> inspected_;
    QWidget* tabColumn_ = nullptr;
    QWidget* stripRow_ = nullptr;
    RecordingSidebarTabs* strip_ = nullptr;
    QWidget* panelHost_ = nullptr;
    QWidget* panel_ = nullptr;
    std::optional<RecordingEditorSidebar> panelTab_;
    RecordingSidebarRules::Content content_ = RecordingSidebarRules::Content::tabs;
};
