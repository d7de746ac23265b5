#pragma once

#include "settingsui/settings_pages.h"

class PickerRow;
class SegmentedRow;
class SliderRow;

// The Windows & Alt-Tab page: moving and snapping windows by keyboard and by dragging, the green
// title-bar button, the gap between snapped windows, and the Alt-Tab switcher. Every control
// is one field of the snapping or the switcher settings; the master switch is the snapping's.
// Main thread.
class WindowsPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit WindowsPage(const PageContext& context, QWidget* parent = nullptr);

    PickerRow* winArrows() const { return winArrows_; }
    // The title-bar button's choice and the quarters' caption: on the Mac only, else none.
    SegmentedRow* greenButton() const { return greenButton_; }
    SliderRow* gap() const { return gap_; }
    QLabel* quarterCaption() const { return quarters_; }

private:
    PickerRow* winArrows_ = nullptr;
    SegmentedRow* greenButton_ = nullptr;
    SliderRow* gap_ = nullptr;
    QLabel* quarters_ = nullptr;
};
