#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;

// A slider row of the editor's panels: a continuous slider over `low`…`high` (in steps of `step`,
// or 1000 of them when `step` is 0) named "slider-<name>", and its value text beside it named
// "value-<name>". Each value the user moves it to is told with whether the thumb is held down
// (a drag, live) or not (a key or a click on the groove, one step at once); letting the thumb
// go is told apart.
class RecordingSliderRow final : public QWidget {
    Q_OBJECT

public:
    RecordingSliderRow(const QString& name, double low, double high, double step, QWidget* parent = nullptr);

    // Shows `value` (the thumb held within the range, left alone while dragged) and `text`;
    // tells nothing.
    void show(double value, const QString& text);
    QSlider* slider() const { return slider_; }

signals:
    void moved(double value, bool dragging);
    void released();

private:
    QSlider* slider_ = nullptr;
    QLabel* text_ = nullptr;
    double low_ = 0;
    double high_ = 1;
    int steps_ = 1000;
    bool showing_ = false;
};
