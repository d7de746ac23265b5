#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class ClipRow;
class ClipboardHistory;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The picker's card: the title row with "Clear all", the search field, and the history as the
// history filters it (one ClipRow each, the selected one highlighted and scrolled into view),
// or a line saying that nothing is there. It holds nothing of its own: every change of the
// history's entries, search or selection redraws it, and every choice goes to the history.
// Main thread.
class ClipboardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 14;
    static constexpr int listMargin = 12;
    static constexpr int rowSpacing = 6;

    explicit ClipboardView(ClipboardHistory& history, QWidget* parent = nullptr);

    // Starts a fresh list at the top: the panel opened again.
    void restart();

    QLineEdit* searchField() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QScrollArea* list() const { return scroll_; }
    // The rows shown, in their order; none while the empty line shows.
    QList<ClipRow*> rows() const;
    // The line shown instead of the rows; empty while rows show.
    QString emptyText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void showSelection();

    ClipboardHistory& history_;
    QPushButton* clear_ = nullptr;
    QLineEdit* search_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* empty_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> content_;
    QList<QPointer<ClipRow>> rows_;
};
