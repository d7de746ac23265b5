#pragma once

// What the mouse road's tests read of the simulated desktop: the program's commands, the
// events that reached the program in front, the volume and its overlay, one line each.
#include "core/action_sink.h"
#include "core/osd.h"
#include "input/event_tap.h"
#include "platform/input_event.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_output_volume.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace mouse_testing {

// The dispatcher and the volume overlay, as the application layer would install them.
class CommandLog final : public ActionSink, public OSD {
public:
    CommandLog()
    {
        ActionSink::install(this);
        OSD::install(this);
    }
    ~CommandLog() override
    {
        ActionSink::install(nullptr);
        OSD::install(nullptr);
    }
    void showVolume() override { lines << QStringLiteral("overlay"); }

    QStringList lines;

protected:
    void carryOut(const Action& action) override
    {
        lines << QString::fromLatin1(actionName(action.kind()));
    }
};

// "down 3", "up 3" for the program's own clicks, "scroll 4 -2" (vertical, horizontal pixels)
// for its scrolling, "key 33 flags 0x100000" for its key presses.
inline QString describePosted(const platform::InputEvent& event)
{
    using Type = platform::InputEventType;
    using platform::EventField;
    const qint64 button = event.integerField(EventField::mouseEventButtonNumber);
    switch (event.type()) {
    case Type::leftMouseDown:
    case Type::rightMouseDown:
    case Type::otherMouseDown:
        return QStringLiteral("down %1").arg(button);
    case Type::leftMouseUp:
    case Type::rightMouseUp:
    case Type::otherMouseUp:
        return QStringLiteral("up %1").arg(button);
    case Type::scrollWheel:
        return QStringLiteral("scroll %1 %2")
            .arg(event.integerField(EventField::scrollWheelEventPointDeltaAxis1))
            .arg(event.integerField(EventField::scrollWheelEventPointDeltaAxis2));
    case Type::keyDown:
        return QStringLiteral("key %1 flags 0x%2")
            .arg(event.integerField(EventField::keyboardEventKeycode))
            .arg(event.flags(), 0, 16);
    default:
        return QStringLiteral("event %1").arg(int(event.type()));
    }
}

// Everything since the last look: the commands first, then what the program posted (key-ups
// left out), then the volume when it changed.
class Effects {
public:
    explicit Effects(platform::SimDesktop& desktop) : desktop_(desktop) {}

    QStringList take()
    {
        platform::SimEventStream& stream = desktop_.eventStream();
        EXPECT_TRUE(stream.waitUntilDelivered());
        QStringList lines = std::exchange(log_.lines, {});
        for (const platform::SimEventStream::Delivery& delivery : stream.deliveries()) {
            if (!delivery.posted || delivery.event.type() == platform::InputEventType::keyUp)
                continue;
            lines << describePosted(delivery.event);
        }
        stream.clearDeliveries();
        const platform::SimOutputVolume& volume = desktop_.outputVolume();
        if (volume.writes() != volumeWrites_) {
            volumeWrites_ = volume.writes();
            lines << QStringLiteral("volume %1").arg(volume.level());
        }
        return lines;
    }

private:
    platform::SimDesktop& desktop_;
    CommandLog log_;
    int volumeWrites_ = 0;
};

} // namespace mouse_testing
