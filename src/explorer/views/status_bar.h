#pragma once

#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>

#include <optional>

class IconSizeSlider;
class PaneState;
class QLabel;
class QFrame;

// The one-line bar at the foot of a pane: the count of the folder's items, the selection with
// its size, the icon-size slider in the icons mode, and the free space of the folder's volume
// (asked in the background each time the folder changes; the last answer stays until the next
// one). Main thread only.
class StatusBar final : public QWidget {
    Q_OBJECT

public:
    explicit StatusBar(PaneState& pane, QWidget* parent = nullptr);
    ~StatusBar() override;

    // "12 items": the rows of the folder itself (not of expanded folders).
    static QString summary(const PaneState& pane);
    // "3 items selected" and, after two spaces, the size of the selected files and packages
    // when above 0; none for an empty selection.
    static std::optional<QString> selectionSummary(const PaneState& pane);

    QString summaryText() const;
    QString selectionText() const; // empty when hidden
    QString freeSpaceText() const; // empty when hidden
    const std::optional<qint64>& freeSpace() const { return freeSpace_; }
    bool showsSlider() const;

signals:
    void freeSpaceChanged();

private:
    void refresh();
    void askFreeSpace();

    QPointer<PaneState> pane_;
    QLabel* summary_ = nullptr;
    QFrame* selectionDivider_ = nullptr;
    QLabel* selection_ = nullptr;
    IconSizeSlider* slider_ = nullptr;
    QFrame* sliderDivider_ = nullptr;
    QLabel* free_ = nullptr;
    std::optional<qint64> freeSpace_;
    QFutureWatcher<std::optional<qint64>>* freeWatcher_ = nullptr;
};
