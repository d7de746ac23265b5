#pragma once

#include "platform/accessibility.h"
#include "platform/displays.h"
#include "windows/layout_zone.h"

#include <QObject>
#include <QtGlobal>

#include <functional>

// Steps the snapping features share: remembering a window's free frame before it takes a zone,
// offering the rest of the display after a snap, bringing a window forward, and the Escape key
// that closes a panel. Main thread.
namespace SnapSteps {

// Stores the window's frame as its restore frame (replacing any) when it can be read and the
// window sits in no zone of its display.
void rememberFreeFrame(const platform::AXElement& window, qint64 pid);
// With fill suggestions on and a zone that has a complement: offers the complement on `screen`,
// leaving the window out, in a task of its own on the main thread.
void offerRest(LayoutZone zone, const platform::Display& screen, const platform::AXElement& window);
// Unminimises the window, unhides and activates its program with all its windows, makes it
// main, raises it and makes it the program's focused window.
void bringForward(const platform::AXElement& window, qint64 pid);

} // namespace SnapSteps

// While it lives, an Escape key press anywhere in this program runs `escape` and goes no
// further; every other event passes.
class EscapeMonitor final : public QObject {
public:
    explicit EscapeMonitor(std::function<void()> escape);
    ~EscapeMonitor() override;
    Q_DISABLE_COPY_MOVE(EscapeMonitor)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> escape_;
};
