#pragma once

#include "windows/layout_picker.h"
#include "windows/ui/keyable_panel.h"

#include <QPointer>

class LayoutPickerView;

// The layout picker as this program's window: a KeyablePanel without a title bar, above
// everything else, made at the first opening and kept for the rest of the run, centred on the
// main screen's visible frame with a fresh view at each opening. With no screen at all it does
// not show. Where translucent windows blend it keeps room round its ground for a soft shadow;
// where they don't (X11 without a compositing manager, where translucency draws black) its
// rounded shape is a mask instead. Main thread.
class LayoutPickerPanel final : public LayoutPicker {
public:
    // The room kept round the ground for its shadow, where windows blend.
    static constexpr int shadowRoom = 12;

    LayoutPickerPanel();
    ~LayoutPickerPanel() override;
    Q_DISABLE_COPY_MOVE(LayoutPickerPanel)

    void toggle() override;
    void hide();

    bool isShown() const;
    // The panel once made, and its view while it has one.
    KeyablePanel* panel() const { return panel_; }
    LayoutPickerView* view() const;

private:
    QPointer<KeyablePanel> panel_;
    // Callbacks of the panel's views hold this weakly.
    std::shared_ptr<LayoutPickerPanel*> self_;
};
