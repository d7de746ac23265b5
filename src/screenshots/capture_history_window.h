#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class CaptureHistory;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QThreadPool;

// The grid's rows: the shown pictures' paths with their labels and thumbnails. Thumbnails are
// read off the main thread, one per path and file change, and kept while the window lives; a
// file that cannot be read as a picture (damaged, empty, too large, gone) gets a placeholder.
class CaptureHistoryModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { pathRole = Qt::UserRole + 1, pictureRole, unreadableRole, ownRole };
    // The picture part of a cell, in pixels at a ratio of 1.
    static constexpr QSize pictureSize{164, 110};

    explicit CaptureHistoryModel(QObject* parent = nullptr);
    ~CaptureHistoryModel() override;

    void setPaths(const QStringList& paths);
    const QStringList& paths() const { return paths_; }
    // The pixel ratio thumbnails are read for.
    void setPixelRatio(qreal ratio) { ratio_ = ratio; }
    // Waits for the thumbnails being read.
    void waitForThumbnails();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The cell's label: the date in the user's short form, else the file's base name.
    static QString label(const QString& path);

private:
    struct Thumb {
        qint64 stamp = 0;
        bool loading = false;
        bool unreadable = false;
        QImage picture;
    };
    void request(const QString& path, qint64 stamp) const;

    QStringList paths_;
    mutable QHash<QString, Thumb> thumbs_;
    qreal ratio_ = 1;
    QThreadPool* pool_;
};

// Draws one cell (picture, date, and on hover the copy, save, reveal and delete buttons) and
// turns clicks on its buttons into `buttonClicked`.
class CaptureHistoryDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr QSize cellSize{180, 152};
    enum class Button { copy, save, reveal, remove };

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The button under `point` in a cell drawn in `cell`.
    static std::optional<Button> buttonAt(const QRect& cell, const QPoint& point, bool own);

signals:
    void buttonClicked(Button button, const QString& path);
};

// The "Capture library" window: a search field, the count, import, the folder and "Delete all…"
// over a grid of the history's pictures, newest first; files dropped on it are imported (one
// alone opens in the editor). Main thread only.
class CaptureHistoryWindow final : public QWidget {
    Q_OBJECT
public:
    // Asks whether to empty the library; true to go on. Empty: a modal question.
    using Confirm = std::function<bool(QWidget* parent)>;

    explicit CaptureHistoryWindow(CaptureHistory& history, QWidget* parent = nullptr);
    ~CaptureHistoryWindow() override;

    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    // What the window shows.
    QLineEdit* searchField() const { return search_; }
    QString countText() const;
    QListView* grid() const { return grid_; }
    CaptureHistoryModel& model() const { return *model_; }
    QPushButton* deleteAllButton() const { return deleteAll_; }
    // The text shown instead of the grid, empty while the grid shows.
    QString notice() const;
    bool isDropping() const { return dropping_; }

    // The cell actions.
    void openPicture(const QString& path);
    void copyPicture(const QString& path);
    void savePicture(const QString& path);
    void deletePicture(const QString& path);
    void askDeleteAll();
    // Imports dropped files: one alone opens in the editor.
    void importDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    void setDropping(bool dropping);
    void showMenu(const QPoint& at);

    CaptureHistory& history_;
    Confirm confirm_;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* deleteAll_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* noMatch_ = nullptr;
    QListView* grid_ = nullptr;
    QWidget* dropFrame_ = nullptr;
    CaptureHistoryModel* model_ = nullptr;
    bool dropping_ = false;
};
