#include "input/pointer_aids.h"

#include "input/locator_ring.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/scheduler.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace PointerHider {

namespace {

// Whether this program hid the pointer, and whether it can while another program is in front.
struct HiderState {
    bool hidden = false;
    std::optional<bool> allowed;
};

HiderState& hiderState()
{
    static HiderState state;
    return state;
}

} // namespace

void hide()
{
    HiderState& state = hiderState();
    if (state.hidden)
        return;
    platform::Pointer& pointer = platform::Platform::current().pointer();
    if (!state.allowed)
        state.allowed = pointer.setsCursorInBackground();
    if (!*state.allowed)
        return;
    pointer.hideCursor();
    state.hidden = true;
}

void showAgain()
{
    HiderState& state = hiderState();
    if (!state.hidden)
        return;
    platform::Platform::current().pointer().showCursor();
    state.hidden = false;
}

bool hidden()
{
    return hiderState().hidden;
}

void reset()
{
    hiderState() = HiderState{};
}

} // namespace PointerHider

namespace PointerLocator {

namespace {

// The side of the square the ring fills, centred on the pointer.
constexpr int ringSide = 160;
// The panel goes this long after a show, whatever showed since.
constexpr platform::Duration shownFor = platform::seconds(0.7);

QPointer<QWidget>& panelSlot()
{
    static QPointer<QWidget> shown;
    return shown;
}

// A borderless panel above everything, on every desktop, that takes no focus and lets every
// click through to what lies beneath.
QWidget* makePanel()
{
    auto* made =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::BypassWindowManagerHint | Qt::WindowTransparentForInput |
                                 Qt::WindowDoesNotAcceptFocus);
    made->setAttribute(Qt::WA_TranslucentBackground);
    made->setAttribute(Qt::WA_ShowWithoutActivating);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    made->setObjectName(QStringLiteral("PointerLocatorPanel"));
    return made;
}

} // namespace

void show()
{
    const platform::Platform& platform = platform::Platform::current();
    const QPoint centre = platform.pointer().location().toPoint();
    const QRect square(centre - QPoint(ringSide / 2, ringSide / 2), QSize(ringSide, ringSide));
    if (!panelSlot())
        panelSlot() = makePanel();
    QWidget* shown = panelSlot();
    // A fresh ring each time, so each show closes from the start.
    delete shown->findChild<LocatorRing*>(QString(), Qt::FindDirectChildrenOnly);
    auto* ring = new LocatorRing(shown);
    ring->setGeometry(0, 0, ringSide, ringSide);
    shown->setGeometry(square);
    ring->show();
    shown->show();
    shown->raise();
    platform.scheduler().after(shownFor, [] {
        if (panelSlot())
            panelSlot()->hide();
    });
}

QWidget* panel()
{
    return panelSlot();
}

void reset()
{
    delete panelSlot();
}

} // namespace PointerLocator
