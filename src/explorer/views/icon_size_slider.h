#pragma once

#include <QWidget>

class HoverButton;
class QSlider;

// The icon size of the icons mode, as a slider from 32 to 512 points between a smaller and a
// bigger button (32 points a step). It edits the shared setting, so every pane's slider
// follows.
class IconSizeSlider final : public QWidget {
    Q_OBJECT

public:
    explicit IconSizeSlider(QWidget* parent = nullptr);

    static double smaller(double size); // 32 less, not below 32
    static double bigger(double size);  // 32 more, not above 512

    QSlider* slider() const { return slider_; }
    HoverButton* smallerButton() const { return smaller_; }
    HoverButton* biggerButton() const { return bigger_; }

private:
    void follow();

    HoverButton* smaller_ = nullptr;
    QSlider* slider_ = nullptr;
    HoverButton* bigger_ = nullptr;
};
