#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class DiskUsageModel;
class ElidedText;
class FileIconView;
class HoverButton;
class QLabel;
class QStackedWidget;

namespace disk_usage_view_detail {
class EntryList;
}

// The disk usage sheet: the children of one folder, largest first, each with a bar against the
// largest and its share of the folder, filling in as the folders are measured; a click on a
// folder's chevron, or a double click on its row, walks down into it, and Back walks up again.
// "Show in Tavelin Explorer" hands the folder (or, from a row's menu, the row's item) to the
// window and closes the sheet. The sheet owns its model and stops its measuring when it closes.
// Main thread only.
class DiskUsageView final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize frame{640, 540};

    // Takes over `model`; `onShow` shows a folder or an item in the window.
    DiskUsageView(DiskUsageModel* model, std::function<void(const QString&)> onShow,
                  QWidget* parent = nullptr);

    // An entry's share of the folder, "42 %": its size over the total (at least 1), to the
    // nearest whole percent, halves away from zero.
    static QString shareText(qint64 size, qint64 total);
    // How far an entry's bar fills: its size over the largest, none when the largest is 0.
    static double barFill(qint64 size, qint64 largest);

    DiskUsageModel& model() const { return *model_; }
    // The parts, for tests.
    HoverButton* backButton() const { return back_; }
    QLabel* totalLabel() const { return total_; }
    bool showsCalculating() const;
    bool showsEmptyNotice() const;
    // The folder's name in the header.
    QString folderName() const;
    // The font of the size and share columns: digits of one width.
    QFont figuresFont() const;
    // The rows' texts, for tests: name, size and share (the last two empty while measuring).
    QStringList rowTexts(int row) const;
    // What a row's actions do: "open" (walk down), "show" (show the item and close).
    void runRowAction(int row, const QString& action);
    // Shows the folder in the window and closes (the bottom button).
    void showFolder();

    void done(int result) override;

private:
    void showModel();

    DiskUsageModel* model_ = nullptr;
    std::function<void(const QString&)> onShow_;
    HoverButton* back_ = nullptr;
    FileIconView* icon_ = nullptr;
    ElidedText* name_ = nullptr;
    QLabel* total_ = nullptr;
    QWidget* calculating_ = nullptr;
    QStackedWidget* content_ = nullptr;
    disk_usage_view_detail::EntryList* list_ = nullptr;
};
