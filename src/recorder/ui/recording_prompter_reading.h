#pragma once

#include "platform/scheduler.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <list>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class RecordingPrompterModel;

// Where the teleprompter's panel stands on a display.
namespace RecordingPrompterPlacement {

inline constexpr double minimumWidth = 340;
inline constexpr double minimumHeight = 180;

// A saved frame that is large enough and overlaps the visible area, cut to it and moved inside;
// else 560 × 240 (narrower on small displays) centred at the top, 8 points below the edge.
// Frames are in screen space (y up).
QRectF frame(const std::optional<QRectF>& saved, const QRectF& visible);

} // namespace RecordingPrompterPlacement

// The user's text laid out once for a width and a size, and drawn in bands: each band of the
// text is painted into a picture the first time it shows, so a frame of the scroll only copies
// pictures and never lays the text out again.
class RecordingPrompterTextBlock final {
public:
    RecordingPrompterTextBlock(const QString& text, double size, double width, double scale,
                               QColor colour);

    bool matches(const QString& text, double size, double width, double scale, QColor colour) const;
    // The laid-out height, in points.
    double height() const { return height_; }
    // From one line to the next, in points.
    double linePitch() const { return pitch_; }
    // Draws the text with its top at `top`, only where `visible` (page points) shows it.
    void draw(QPainter& painter, double left, double top, const QRectF& visible);

    // The font the text is drawn in, and its line pitch, for a size.
    static QFont font(double size);
    static double linePitch(double size);

private:
    const QImage& band(int index);

    QString text_;
    double size_ = 0;
    double width_ = 0;
    double scale_ = 1;
    QColor colour_;
    double pitch_ = 0;
    double height_ = 0;
    std::unique_ptr<QTextLayout> layout_;
    struct Band {
        int index;
        QImage picture;
    };
    std::list<Band> bands_; // most recently used first
};

// The page the user reads from while recording: the text scrolls up past a fixed reading line
// as the model's scroll says, with a guide at that line, a fade over the top 18 points and, on
// request, mirrored for a glass prompter. Space plays or pauses, Up and Down step a line.
// Without a text it offers to write one.
class RecordingPrompterReading final : public QWidget {
    Q_OBJECT
public:
    RecordingPrompterReading(RecordingPrompterModel& model, platform::Scheduler& scheduler,
                             QWidget* parent = nullptr);
    ~RecordingPrompterReading() override;

    // Where the text block's top stands at offset 0, and the space left of it.
    static constexpr double inset = 18;
    // The fade's stop as a share of the page's height.
    static double fadeStop(double height);
    // The text's width for a page width.
    static double textWidth(double pageWidth);

    // The text read out to assistive tools.
    const QString& spokenText() const;
    // Laid out for the current size (tests and the benchmark).
    RecordingPrompterTextBlock* block() { return block_.get(); }
    // Paints one frame of the page: the text where the scroll stands now, the guide, the fade.
    void paintFrame(QPainter& painter);
    // A frame of a page of that size with the text at `offset`, over `background`.
    static void paintPage(QPainter& painter, RecordingPrompterTextBlock& block, QSizeF page,
                          double offset, bool mirror, QColor background);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void modelChanged();
    void relayout();
    void followClock();
    void updateAccessibility();

    RecordingPrompterModel& model_;
    platform::Scheduler& scheduler_;
    std::unique_ptr<RecordingPrompterTextBlock> block_;
    platform::TimerId frameClock_ = platform::TimerId::none;
    QWidget* empty_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QPushButton* write_ = nullptr;
};
