#pragma once

#include "recorder/recording_catalog.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class RecordingPanelModel;

// One tile of the pickers: a preview (or a small placeholder) on a rounded 1.6:1 area, a title
// and a subtitle after an optional small icon; highlighted in the accent colour while the
// pointer is over it.
class RecordingPickerTile final : public QAbstractButton {
    Q_OBJECT
public:
    RecordingPickerTile(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setPlaceholder(const QImage& placeholder);
    void setIcon(const QImage& icon);
    const QString& subtitle() const { return subtitle_; }
    bool isHovering() const { return hovering_; }
    // Told when the pointer enters (true) or leaves (false).
    std::function<void(bool)> onHover;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString subtitle_;
    QImage image_;
    QImage placeholder_;
    QImage icon_;
    bool hovering_ = false;
};

// A picker page over the set-up panel's model: a header with a back button and a title, a
// search field bound to the model's search text, and a grid of tiles of the matching entries.
class RecordingPickerPage : public QWidget {
    Q_OBJECT
public:
    QLineEdit* searchField() const { return search_; }
    // The tiles shown now, in order.
    QList<RecordingPickerTile*> tiles() const { return tiles_; }

protected:
    // Where the search field sits: at the end of the header's row, or on a row of its own.
    enum class SearchPlace { header, ownRow };

    RecordingPickerPage(RecordingPanelModel& model, const QString& title, int columns,
                        SearchPlace searchPlace, QWidget* parent);
    void setTiles(QList<RecordingPickerTile*> tiles);
    // Puts the model's preview under `key` into the tile that shows it.
    void showThumbnail(const QString& key);

    RecordingPanelModel& model_;
    QLineEdit* search_ = nullptr;
    QStackedWidget* states_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QList<RecordingPickerTile*> tiles_;
    const int columns_;
};

// "Choose a display": one tile per matching display (search shown from five displays on);
// clicking one hands its number to `choose`.
class RecordingScreenPicker final : public RecordingPickerPage {
    Q_OBJECT
public:
    RecordingScreenPicker(RecordingPanelModel& model, std::function<void(quint32)> choose,
                          QWidget* parent = nullptr);
    void rebuild();

private:
    std::function<void(quint32)> choose_;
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
    void rebuild();
    // "Writer · 1200 × 800".
    static QString subtitle(const RecordingWindowChoice& window, double scale);
    QString message() const;

private:
    std::function<double(const QRectF&)> scaleOf_;
    QLabel* message_ = nullptr;
};
