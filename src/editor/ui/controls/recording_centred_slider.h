#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// A small horizontal slider for values on both sides of zero: the track filled from the zero
// point to the thumb, a tick at zero, every dragged value snapped to the step. It keeps no value
// of its own: the caller sets the one shown and decides what a change does. A drag, a click or
// one accessibility increment or decrement reports each value through `changed` and finishes
// with one `ended`, so a whole drag can be one edit.
class RecordingCentredSlider final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingCentredSlider(double lower, double upper, double step, QWidget* parent = nullptr);

    double value() const { return value_; }
    // The value shown; never reported back.
    void setValue(double value);
    double lower() const { return lower_; }
    double upper() const { return upper_; }
    double step() const { return step_; }
    // The text read out for a value; the value with its sign by default.
    void setSpoken(std::function<QString(double)> spoken) { spoken_ = std::move(spoken); }
    QString spokenValue() const;

    // Where `value` lies from the left edge, and the value a pointer at `x` stands for, snapped.
    double position(double value) const;
    double valueAt(double x) const;
    // One step up or down, as an accessibility adjustment: reported, then ended.
    void increment();
    void decrement();

    QSize sizeHint() const override { return {160, 22}; }
    QSize minimumSizeHint() const override { return {30, 22}; }

signals:
    void changed(double value);
    void ended();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double usable() const;

    double lower_;
    double upper_;
    double step_;
    double value_ = 0;
    bool dragging_ = false;
    std::function<QString(double)> spoken_;
};
