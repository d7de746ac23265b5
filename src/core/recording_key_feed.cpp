/*
 * Turns key events into presses and hands them to the sink of whoever currently owns the feed.
 * `pressed` and `tapped` filter an event and build a press, then `deliver` passes it on; in the
 * capture role the key channel calls `deliver` directly. One mutex guards the owner, sink, layout
 * and callbacks, while an atomic mirrors whether a sink is set. The stored callbacks are copied
 * under the lock and called after it is released, because std::mutex is not recursive and a
 * callback that came back into the feed would deadlock.
 */
#include "core/recording_key_feed.h"

#include "core/app_role.h"
#include "core/capture_key_channel.h"
#include "platform/keyboard_layouts.h"
#include "platform/platform.h"
#include "platform/secure_input.h"

#include <algorithm>
#include <cmath>
#include <utility>

using platform::EventField;

RecordingKeyFeed::RecordingKeyFeed()
    : secureInput_([] {
          // The platform is looked up at each call, so the feed can be constructed before one is
          // installed; until then the answer is false.
          const platform::Platform* system = platform::Platform::currentIfInstalled();
          return system && system->secureInput().enabled();
      })
{}

void RecordingKeyFeed::setSecureInput(std::function<bool()> secureInput)
{
    std::lock_guard lock(mutex_);
    secureInput_ = std::move(secureInput);
}

void RecordingKeyFeed::setRecordingControl(RecordingControl isRecordingControl)
{
    std::lock_guard lock(mutex_);
    isRecordingControl_ = std::move(isRecordingControl);
}

void RecordingKeyFeed::setKeyCharacters(KeyCharacters characters)
{
    std::lock_guard lock(mutex_);
    characters_ = std::move(characters);
}

std::optional<QString> RecordingKeyFeed::currentLayout()
{
    const platform::Platform* system = platform::Platform::currentIfInstalled();
    if (!system)
        return std::nullopt;
    const QString layout = system->keyboardLayouts().currentLayout();
    return layout.isEmpty() ? std::nullopt : std::optional<QString>(layout);
}

bool RecordingKeyFeed::secure() const
{
    std::function<bool()> secureInput;
    {
        std::lock_guard lock(mutex_);
        secureInput = secureInput_;
    }
    return secureInput && secureInput();
}

RecordingKeyFeed& RecordingKeyFeed::shared()
{
    static RecordingKeyFeed feed;
    return feed;
}

void RecordingKeyFeed::start(const void* owner, Sink sink)
{
    // Read before the lock is taken, so that this platform call does not run under the mutex.
    const std::optional<QString> layout = currentLayout();
    {
        std::lock_guard lock(mutex_);
        owner_ = owner;
        // An empty sink leaves the feed owned but not running. The shared pointer keeps a sink
        // alive for a delivery in progress when `stop` or a newer `start` replaces it.
        sink_ = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
        running_.store(sink_ != nullptr, std::memory_order_release);
        leftOut_.clear();
        layout_ = layout;
    }
    // The presses that follow a switch of keyboard layouts carry the new one.
    if (const platform::Platform* system = platform::Platform::currentIfInstalled()) {
        std::lock_guard lock(mutex_);
        // A start that takes over without a stop in between finds the connection in place;
        // connecting again would handle each layout switch twice.
        if (!layoutWatch_)
            layoutWatch_ = QObject::connect(&system->keyboardLayouts(),
                                            &platform::KeyboardLayouts::currentLayoutChanged,
                                            &system->keyboardLayouts(), [this] {
                                                const std::optional<QString> now = currentLayout();
                                                std::lock_guard relock(mutex_);
                                                layout_ = now;
                                            });
    }
    if (AppRole::current() == AppRole::capture)
        CaptureKeyChannel::open([](const Press& press) { shared().deliver(press); });
}

void RecordingKeyFeed::stop(const void* owner)
{
    {
        std::lock_guard lock(mutex_);
        // The null test keeps stop(nullptr) from matching a feed whose owner is null.
        if (owner_ != owner || owner == nullptr)
            return;
        owner_ = nullptr;
        sink_.reset();
        running_.store(false, std::memory_order_release);
        leftOut_.clear();
        // The exchange leaves an empty connection behind, which the next `start` takes as its cue
        // to connect again.
        QObject::disconnect(std::exchange(layoutWatch_, QMetaObject::Connection()));
    }
    if (AppRole::current() == AppRole::capture)
        CaptureKeyChannel::close();
}

void RecordingKeyFeed::deliver(const Press& press) const
{
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    // Called outside the lock, so a sink may start or stop the feed.
    if (sink)
        (*sink)(press);
}

bool RecordingKeyFeed::isRunning() const
{
    // Pairs with the release stores in `start` and `stop`. The answer may be out of date a moment
    // later, which is harmless because `deliver` looks at the sink again under the lock.
    return running_.load(std::memory_order_acquire);
}

void RecordingKeyFeed::pressed(platform::InputEventType type,
                               const platform::InputEvent& event) const
{
    if (!isRunning())
        return;
    const bool down = type == platform::InputEventType::keyDown;
    if (down && event.integerField(EventField::keyboardEventAutorepeat) != 0)
        return;
    const std::int64_t code = event.integerField(EventField::keyboardEventKeycode);
    RecordingControl isRecordingControl;
    KeyCharacters characters;
    std::optional<QString> layout;
    {
        std::lock_guard lock(mutex_);
        // The release of a shortcut held back is held back too.
        if (!down && leftOut_.erase(code) > 0)
            return;
        isRecordingControl = isRecordingControl_;
        characters = characters_;
        layout = layout_;
    }
    // The recorder's own shortcuts are no part of what is recorded.
    if (down && isRecordingControl && isRecordingControl(code, event.flags())) {
        std::lock_guard lock(mutex_);
        // Only the key code is remembered, not the flags: if the user lets go of the modifier
        // first, the key-up arrives with other flags but the same code, and is still recognised.
        leftOut_.insert(code);
        return;
    }
    // What is typed into a password field is nobody's recording.
    if (secure())
        return;
    Press press;
    press.code = code;
    // The device-independent modifier bits, 16 to 31, alone.
    press.flags = event.flags() & 0xFFFF0000u;
    press.down = down;
    // As much of the typed text as a key event reports on the Mac: 8 UTF-16 code units.
    press.typed = event.typedText().left(8).toString();
    if (characters)
        press.characters = characters(code);
    press.layout = layout;
    // The timestamp is divided from nanoseconds to seconds: 2,500,000,000 becomes 2.5.
    press.time = double(event.timestamp()) / 1e9;
    deliver(press);
}

void RecordingKeyFeed::tapped(const platform::InputEvent& event, double held) const
{
    if (!isRunning())
        return;
    if (secure())
        return;
    const double now = double(event.timestamp()) / 1e9;
    Press press;
    {
        std::lock_guard lock(mutex_);
        press.layout = layout_;
    }
    press.code = event.integerField(EventField::keyboardEventKeycode);
    press.down = true;
    // The press is dated back by the time held: a release at 10.0 s after 0.25 s gives a press at
    // 9.75 s, and one after 3 s gives 9.0 s. The finite test comes first because std::clamp would
    // pass a NaN through; such a value puts both events at 10.0 s.
    press.time = now - (std::isfinite(held) ? std::clamp(held, 0.0, 1.0) : 0.0);
    deliver(press);
    press.down = false;
    press.time = now;
    deliver(press);
}
