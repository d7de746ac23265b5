#pragma once

#include "recorder/recording_catalog.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class RecordingPanelModel;

// One tile of the pickers: a preview (or a small placeholder) on a rounded 1.6:1 area, a title
// and a subtitle after an optional small icon; highlighted in the accent colour while the
// pointer is over it.
class RecordingPickerTile final : public QAbstractButton {
    Q_OBJECT
public:
    explicit RecordingPickerTile(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setImage(const QImage& image);
    void setPlaceholder(const QImage& placeholder);
    const QImage& placeholder() const { return placeholder_; }
    void setIcon(const QImage& icon);
    const QString& subtitle() const { return subtitle_; }
    bool isHovering() const { return hovering_; }
    // Told when the pointer enters (true) or leaves (false).
    std::function<void(bool)> onHover;
    // Run when the tile is clicked.
    std::function<void()> action;

    // The height of a tile `width` wide whose texts are in `font`'s family.
    static int heightFor(int width, const QFont& font);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString subtitle_;
    QImage image_;
    QImage placeholder_;
    QImage icon_;
    bool hovering_ = false;
};

// The grid of a picker page in its scroll area: columns of equal width 8 apart, rows 8 apart.
// A tile is made only once its place scrolls into view while the grid shows, so a long list
// costs no more than the tiles seen; a new list keeps the tiles made for entries it still
// holds, filled again, and drops the others.
class RecordingPickerGrid final : public QWidget {
    Q_OBJECT
public:
    // Fills a tile, new or kept, with the entry at an index of the list.
    using Fill = std::function<void(RecordingPickerTile*, int index)>;

    RecordingPickerGrid(int columns, Fill fill, QWidget* parent = nullptr);

    // The entries by their keys, unique and in order.
    void setEntries(const QStringList& keys);
    int count() const { return keys_.size(); }
    // The tile made for the entry under `key`, if any.
    RecordingPickerTile* tile(const QString& key) const { return tiles_.value(key); }
    // The tiles made, in list order.
    QList<RecordingPickerTile*> tiles() const;
    // How many tiles were ever made.
    int tilesMade() const { return made_; }
    // Where the entry at `index` sits.
    QRect place(int index) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the tiles made and makes those of the entries now in view.
    void lay();

    const int columns_;
    const Fill fill_;
    QStringList keys_;
    QHash<QString, RecordingPickerTile*> tiles_;
    int made_ = 0;
    bool laying_ = false;
};

// A picker page over the set-up panel's model: a header with a back button and a title, a
// search field bound to the model's search text, and a grid of tiles of the matching entries.
class RecordingPickerPage : public QWidget {
    Q_OBJECT
public:
    QLineEdit* searchField() const { return search_; }
    // The tiles made so far for the entries shown, in order.
    QList<RecordingPickerTile*> tiles() const { return grid_->tiles(); }
    RecordingPickerGrid* grid() const { return grid_; }

protected:
    // Where the search field sits: at the end of the header's row, or on a row of its own.
    enum class SearchPlace { header, ownRow };

    RecordingPickerPage(RecordingPanelModel& model, const QString& title, int columns,
                        SearchPlace searchPlace, RecordingPickerGrid::Fill fill, QWidget* parent);
    // Puts the model's preview under `key` into the tile that shows it.
    void showThumbnail(const QString& key);

    RecordingPanelModel& model_;
    QLineEdit* search_ = nullptr;
    QStackedWidget* states_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    RecordingPickerGrid* grid_ = nullptr;
};

// "Choose a display": one tile per matching display (search shown from five displays on);
// clicking one hands its number to `choose`.
class RecordingScreenPicker final : public RecordingPickerPage {
    Q_OBJECT
public:
    RecordingScreenPicker(RecordingPanelModel& model, std::function<void(quint32)> choose,
                          QWidget* parent = nullptr);
    // Shows the model's displays and search text again.
    void refresh();

private:
    void fill(RecordingPickerTile* tile, int index);

    std::function<void(quint32)> choose_;
    QList<RecordingDisplayChoice> shown_;
    QImage placeholder_;
};

// "Choose a window": a spinner while the list is read, then one tile per matching window (its
// title, its application and its size in pixels), or why there is none. Return in the search
// field picks the first shown window; a new search takes down any peek.
class RecordingWindowPicker final : public RecordingPickerPage {
    Q_OBJECT
public:
    // `scaleOf` gives the backing scale of the screen that holds most of a frame (default 1).
    RecordingWindowPicker(RecordingPanelModel& model, std::function<double(const QRectF&)> scaleOf,
                          QWidget* parent = nullptr);
    // Shows the model's windows, their state and the search text again.
    void refresh();
    // "Writer · 1200 × 800".
    static QString subtitle(const RecordingWindowChoice& window, double scale);
    QString message() const;

private:
    void fill(RecordingPickerTile* tile, int index);

    std::function<double(const QRectF&)> scaleOf_;
    QLabel* message_ = nullptr;
    QList<RecordingWindowChoice> shown_;
};
