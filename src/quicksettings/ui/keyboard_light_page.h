#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QSlider;
class QToolButton;

namespace platform {
class KeyboardLight;
} // namespace platform

// The quick settings' keyboard light page: the brightness slider (the flyout's own level,
// shared with its main page), the automatic brightness in low light where the keyboard has it,
// the turn-off-after-inactivity menu where the system has it, and a link to the keyboard
// settings. Main thread.
class KeyboardLightPage final : public QWidget {
    Q_OBJECT
public:
    // The flyout's level: read at each showing, written at each slider move.
    struct Level {
        std::function<std::optional<double>()> read;
        std::function<void(double)> write;
    };

    static constexpr int sliderSteps = 1000;

    KeyboardLightPage(platform::KeyboardLight* light, Level level, std::function<void()> back,
                      std::function<void()> openSettings = {}, QWidget* parent = nullptr);

    // The flyout's level changed elsewhere: the slider follows.
    void levelChanged();

private:
    QWidget* idleRow(QWidget* parent);
    void chooseIdle(double seconds);

    platform::KeyboardLight* light_;
    Level level_;
    QSlider* slider_ = nullptr;
    bool lowLight_ = false;
    double offAfter_ = 0;
    QToolButton* idleButton_ = nullptr;
};
