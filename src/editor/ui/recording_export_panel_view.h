#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RecordingEditorModel;
class RecordingExportPanel;

// The transparency pattern behind the export's still: 8-pixel squares, grey at a quarter
// opacity where column + row is even, clear elsewhere.
class RecordingCheckerboard final : public QWidget {
public:
    using QWidget::QWidget;
    // The squares painted for a drawing of `size`: columns and rows.
    static QSize squares(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The export tab of the editor's sidebar: the still of the result, the settings of the export
// (rows by format), the captions, the folder, the estimate, and the actions of the panel's
// phase (export, progress with cancel, the result, the failure). All decisions are the
// model's (RecordingExportPanel); this view shows its state and hands it the user's choices.
class RecordingExportPanelView final : public QWidget {
    Q_OBJECT
public:
    RecordingExportPanelView(RecordingExportPanel& panel, RecordingEditorModel& editor, QWidget* parent = nullptr);

    // Asks before stopping an export; tests answer in its place (true: stop).
    void setStopAnswerForTests(std::function<bool()> answer) { stopAnswer_ = std::move(answer); }
    // The folder picked by "Change…"; tests answer in its place (empty: none picked).
    void setFolderAnswerForTests(std::function<QString()> answer) { folderAnswer_ = std::move(answer); }

private:
    void build();
    void refresh();
    void askToStop();
    void chooseFolder();
    QComboBox* addChoice(const QString& label, int row, QLabel** labelOut);

    RecordingExportPanel& panel_;
    RecordingEditorModel& editor_;
    std::function<bool()> stopAnswer_;
    std::function<QString()> folderAnswer_;

    QToolButton* close_ = nullptr;
    QWidget* previewBox_ = nullptr;
    QWidget* previewBoard_ = nullptr;
    QLabel* preview_ = nullptr;
    QWidget* form_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QButtonGroup* destination_ = nullptr;
    QComboBox* format_ = nullptr;
    QComboBox* resolution_ = nullptr;
    QComboBox* fps_ = nullptr;
    QComboBox* quality_ = nullptr;
    QComboBox* codec_ = nullptr;
    QLabel* codecText_ = nullptr;
    QLabel* sizeLine_ = nullptr;
    QCheckBox* keepTransparency_ = nullptr;
    QLabel* transparencyNote_ = nullptr;
    QComboBox* gifWidth_ = nullptr;
    QComboBox* gifFps_ = nullptr;
    QLabel* gifSizeLine_ = nullptr;
    QLabel* gifNote_ = nullptr;
    QList<QWidget*> videoRows_;
    QList<QWidget*> gifRows_;
    QList<QWidget*> qualityRow_;
    QWidget* captions_ = nullptr;
    QCheckBox* burn_ = nullptr;
    QCheckBox* srt_ = nullptr;
    QLabel* srtNote_ = nullptr;
    QWidget* folderLine_ = nullptr;
    QLabel* folderName_ = nullptr;
    QWidget* estimating_ = nullptr;
    QLabel* estimate_ = nullptr;
    QStackedWidget* actions_ = nullptr;
    QLabel* gifTooLong_ = nullptr;
    QLabel* masksNotice_ = nullptr;
    QPushButton* export_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* left_ = nullptr;
    QLabel* doneTitle_ = nullptr;
    QLabel* doneFile_ = nullptr;
    QLabel* doneSubtitles_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QLabel* failure_ = nullptr;
};

// The editor window's sidebar column while it shows the export tab: makes the export panel
// model the first time the tab opens and keeps it for the window's life, tells it about new
// edit states, and about each opening of the tab (a new export, the estimate and still made
// anew) and each closing (the estimate stops).
class RecordingExportSidebar final : public QWidget {
    Q_OBJECT
public:
    explicit RecordingExportSidebar(RecordingEditorModel& editor, QWidget* parent = nullptr);
    ~RecordingExportSidebar() override;

    RecordingExportPanel* panel() const { return panel_.get(); }
    RecordingExportPanelView* view() const { return view_; }

private:
    void follow();

    RecordingEditorModel& editor_;
    std::unique_ptr<RecordingExportPanel> panel_;
    RecordingExportPanelView* view_ = nullptr;
    bool open_ = false; // the tab shows
};
