#pragma once

#include "explorer/views/pane_commands.h"

#include <functional>
#include <memory>

class PaneState;
class QKeyEvent;
class WindowState;

// The keys of one pane that its list or grid leaves alone: Space previews, Return opens
// (Alt-Return shows the properties), Tab moves to the other pane of a two-pane tab, Backspace
// goes back or trashes as the settings say, Delete trashes (Shift-Delete asks to delete for
// good), Alt with Left, Right or Up goes back, forward or up, and in the Details view Right and
// Left expand and collapse the selected folder. Every key is declined while an item is renamed
// in place.
class PaneKeyboard final {
public:
    PaneKeyboard(std::shared_ptr<PaneState> pane, WindowState& state, PaneCommands commands,
                 std::function<void()> onSwitchPane);

    // Whether the key was used; an unused key goes on to the window.
    bool handle(const QKeyEvent& event) const;

private:
    bool isEditingName() const;
    bool expand() const;
    bool collapse() const;

    std::shared_ptr<PaneState> pane_;
    WindowState& state_;
    PaneCommands commands_;
    std::function<void()> onSwitchPane_;
};
