#pragma once

#include "editor/recording_audio_mix.h"
#include "editor/recording_editor_model.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QMenu;
class QToolButton;

// The Audio row of the timeline: the background music as one green bar in output time with its
// fade ramps, selected by a click, moved by a drag, trimmed by the handles at its
// ends and given its menu by a right click; an audio file dropped on the row is imported where
// it lands. Moves and trims show live from the gesture and change the project once, on release,
// as one undo step. It draws output time t at x = 14 + t × pps; the timeline tells it each new
// scale. Main thread.
class RecordingMusicTrackView final : public QWidget {
    Q_OBJECT

public:
    struct Trim {
        RecordingClipEdits::Edge edge = RecordingClipEdits::Edge::end;
        double dx = 0;
        bool operator==(const Trim&) const = default;
    };
    struct Frame {
        double x = 0;
        double width = 0;
    };

    explicit RecordingMusicTrackView(RecordingEditorModel& model, QWidget* parent = nullptr);

    void setScale(double pps);
    double pps() const { return pps_; }

    static constexpr double inset = 14;
    static constexpr int rowHeight = 30;
    // The bar's colour, a green.
    static QColor colour();
    // Where the bar of `music` lies in a cut of `duration` seconds, with the live gesture's
    // offsets: never reversed, never narrower than 6 points.
    static Frame frame(const RecordingMusic& music, double duration, double pps, double inset,
                       std::optional<double> moving, std::optional<Trim> trimming);
    // The bar now, none without music.
    std::optional<Frame> bar() const;

    const std::optional<double>& moving() const { return moving_; }
    const std::optional<Trim>& trimming() const { return trimming_; }
    bool dropping() const { return dropping_; }
    // The tooltip at a point of the row.
    QString toolTipAt(QPointF at) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Press { none, bar, start, end };
    // What a press at `at` takes: the bar, one of its handles, or nothing.
    Press hit(QPointF at) const;
    void follow();

    RecordingEditorModel& model_;
    double pps_ = 10;
    std::optional<double> moving_;
    std::optional<Trim> trimming_;
    bool dropping_ = false;
    Press press_ = Press::none;
    double pressX_ = 0;
};

// The Audio row's title: a note, "Audio" and the menu button of the music. Dimmed while the
// music is muted.
class RecordingMusicTrackHeader final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingMusicTrackHeader(RecordingEditorModel& model, QWidget* parent = nullptr);
    QToolButton* menuButton() const { return button_; }
    double shownOpacity() const;

private:
    RecordingEditorModel& model_;
    QToolButton* button_ = nullptr;
};

// The music's menu, for the header's button and the bar's right click: its settings, replacing
// the file, mute and removal; empty without music.
namespace RecordingMusicMenu {
void fill(QMenu& menu, RecordingEditorModel& model);
} // namespace RecordingMusicMenu
