#pragma once

#include "platform/clock.h"
#include "platform/display_services.h"
#include "platform/displays.h"

#include <QWidget>

#include <functional>
#include <optional>

class FittingScroll;
class QCheckBox;

namespace platform {
class Scheduler;
} // namespace platform

// The quick settings' display page: the built-in display's brightness (while it can be read),
// dark mode (where the desktop's appearance can be switched), Night Shift and True Tone (where
// the system has them), and for every screen a menu of its display sizes; a link to the
// desktop's display settings when it has them. Written straight through to the services; the
// page keeps no settings. Main thread.
class DisplayPage final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        platform::Displays* displays = nullptr;
        platform::Brightness* brightness = nullptr;
        platform::DisplayModes* modes = nullptr;
        platform::NightLight* nightLight = nullptr;
        platform::Scheduler* scheduler = nullptr;
        // The desktop's appearance (none: it cannot be switched) and its switch.
        std::function<std::optional<bool>()> darkMode;
        std::function<void()> toggleDarkMode;
    };

    // The delay before the page reads the sizes again after one was chosen.
    static constexpr platform::Duration sizeRereadDelay = std::chrono::milliseconds(500);
    // Brightness slider steps per unit.
    static constexpr int sliderSteps = 1000;

    DisplayPage(Services services, std::function<void()> back,
                std::function<void()> openSettings = {}, QWidget* parent = nullptr);

    // The desktop's appearance changed: the dark mode switch follows it.
    void appearanceChanged();
    // How often the scrolling content was built.
    int builds() const { return builds_; }

private:
    void rebuild();
    QWidget* sizeRow(const platform::Display& display, QWidget* parent);
    void choose(const platform::Display& display, const platform::DisplayMode& mode);

    Services services_;
    FittingScroll* scroll_;
    std::optional<double> brightness_;
    bool nightShift_ = false;
    bool trueTone_ = false;
    int builds_ = 0;
};
