#pragma once

#include <QFrame>
#include <QList>
#include <QMetaObject>
#include <QStringList>

#include <functional>

class FileBasket;
class QLabel;
class QMimeData;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class WindowState;

// The file basket's list under its button: the count and Clear, one row per entry (its icon,
// name and folder, a remove button, a context menu, and a drag that carries the file), or a
// notice while the basket is empty; the folder the actions work in; and Move Here, Copy Here,
// Batch Rename… and ZIP, each closing the popover. Entries whose files are gone are dropped as
// it opens; files dropped anywhere on it join the basket. Main thread only.
class FileBasketPopover final : public QFrame {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 420;

    // `close` closes the popover (the button's part).
    FileBasketPopover(WindowState& state, std::function<void()> close, FileBasket& basket,
                      QWidget* parent = nullptr);

    // The header's count: "1 item", "3 items".
    static QString countText(qsizetype count);
    // The local files that dropped data carries, in the order delivered.
    static QStringList droppedFiles(const QMimeData* data);

    // Shows the popover as a popup under `anchor`.
    void showBelow(QWidget* anchor);

    // The parts, for the button's tests.
    QLabel* count() const { return count_; }
    QPushButton* clearButton() const { return clear_; }
    QLabel* target() const { return target_; }
    QWidget* actions() const { return actions_; }
    QPushButton* action(const QString& objectName) const;
    bool showsEmptyNotice() const;
    // The rows' entries, in shown order.
    QStringList rows() const;
    // Runs an entry's row action: "remove" or "show".
    void runRowAction(const QString& url, const QString& action);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showItems();
    void followPane();
    void showTarget();
    void finish(const std::function<void()>& action);

    WindowState& state_;
    std::function<void()> close_;
    FileBasket& basket_;
    QLabel* count_ = nullptr;
    QPushButton* clear_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* target_ = nullptr;
    QWidget* actions_ = nullptr;
    QStringList shown_;
    QList<QMetaObject::Connection> paneConnections_;
};
