#pragma once

#include <QPointer>
#include <QWidget>

class RecordingMicrophoneMeter;

// The chosen microphone's live level as a row of twelve segments, lit from the left in the brand
// gradient; at most 180 points wide, 6 high. For accessibility one element, "Microphone level",
// whose value is the level in whole percent ("42 %").
class RecordingLevelMeter final : public QWidget {
    Q_OBJECT
public:
    static constexpr int segments = 12;
    static constexpr int maximumRowWidth = 180;

    // Follows `meter` when given.
    explicit RecordingLevelMeter(RecordingMicrophoneMeter* meter = nullptr,
                                 QWidget* parent = nullptr);

    double level() const { return level_; }
    void setLevel(double level);
    // The segments lit for a level in 0...1: level × 12, halves away from zero.
    static int litSegments(double level);
    // "42 %" for 0.427.
    static QString percentText(double level);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<RecordingMicrophoneMeter> meter_;
    double level_ = 0;
};
