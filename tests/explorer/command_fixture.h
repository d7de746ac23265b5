#pragma once

#include "explorer/window_fixture.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace explorer_testing {

// A test of a window's commands over real files: an empty file basket and Quick Access list
// at both ends, and helpers to select items and to wait for what a command does later.
class CommandTest : public WindowTest {
protected:
    CommandTest();
    ~CommandTest() override;

    // Selects items of the active pane by name (relative to the pane's folder).
    void select(const WindowState& state, const QStringList& names);
    // Waits until the active pane has exactly these items selected (relative to the test's
    // files), in display order.
    bool waitSelected(const WindowState& state, const QStringList& relatives);
    // Waits until the window shows no busy text and every background result arrived.
    void waitIdle(const WindowState& state);
    // Waits until an alert shows, and gives its text.
    static std::optional<QString> waitAlert(const WindowState& state);
    static std::optional<QString> undoName();
    // The paths of several test items.
    QStringList paths(const QStringList& relatives) const;

    static const QString readOnly;
};

} // namespace explorer_testing
