#pragma once

#include "platform/input_event.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

// The process's one feed of key presses for a recording. In the shell it hands the event tap's
// key presses to a sink (the key channel's send function while a capture process listens); in
// the capture role it receives the presses of the key channel and passes them to the recording.
// One owner at a time holds the feed; the newest start wins.
class RecordingKeyFeed final {
public:
    // One key press, as it travels over the key channel.
    struct Press {
        std::int64_t code = 0;   // virtual key code
        std::uint64_t flags = 0; // device-independent modifier flags (bits 16 to 31 alone)
        bool down = false;       // key-down, or key-up
        QString typed;           // the text the key event types
        QString characters;      // what the key code types in the current layout; may be empty
        std::optional<QString> layout; // the keyboard layout in use; none when none was read
        double time = 0;               // the host clock's time of the press, in seconds

        bool operator==(const Press&) const = default;
    };
    using Sink = std::function<void(const Press&)>;

    static RecordingKeyFeed& shared();

    // Main thread. Makes `owner` and `sink` current (under the feed's lock); in the capture role
    // also opens the key channel, whose presses go to the sink.
    void start(const void* owner, Sink sink);
    // Main thread. When `owner` is current: clears the sink, and in the capture role closes the
    // key channel. Another owner's stop does nothing.
    void stop(const void* owner);

    // Any thread: hands one press to the current sink, when there is one.
    void deliver(const Press& press) const;
    // Shell, the event tap's thread: a key-down or key-up the user typed, as a press; an
    // auto-repeated key-down is no new press. Nothing happens while no sink listens.
    void pressed(platform::InputEventType type, const platform::InputEvent& event) const;
    // Shell, the event tap's thread: the release of a modifier key pressed alone for `held`
    // seconds, as a press (flags 0, held at most 1 s) and its release.
    void tapped(const platform::InputEvent& event, double held) const;

    bool isRunning() const;

    // Whether secure keyboard entry (a password field) is on: the shell's presses are not
    // passed on meanwhile. By default the installed platform's answer; none: never.
    void setSecureInput(std::function<bool()> secureInput);
    // Whether a key-down of `code` with the event's `flags` is one of the recorder's own
    // shortcuts (start, stop, pause...): the shell passes neither it nor its key-up on. Called on
    // the event tap's thread; none: no key is one.
    using RecordingControl = std::function<bool(std::int64_t code, std::uint64_t flags)>;
    void setRecordingControl(RecordingControl isRecordingControl);
    // What the key `code` types with no modifier in the current layout, from the shell's key
    // tables; empty when it types nothing. Called on the event tap's thread; none: nothing.
    using KeyCharacters = std::function<QString(std::int64_t code)>;
    void setKeyCharacters(KeyCharacters characters);

private:
    RecordingKeyFeed();
    bool secure() const;
    // The installed platform's current keyboard layout; none without one.
    static std::optional<QString> currentLayout();

    mutable std::mutex mutex_;
    std::function<bool()> secureInput_;
    RecordingControl isRecordingControl_;
    KeyCharacters characters_;
    // The current keyboard layout's identifier, read at start and again whenever the user
    // switches layouts while the feed is owned.
    std::optional<QString> layout_;
    QMetaObject::Connection layoutWatch_;
    // The keys whose key-down was held back as a shortcut: their key-up is held back too.
    // Emptied at every start and at the owner's stop.
    mutable std::set<std::int64_t> leftOut_;
    const void* owner_ = nullptr;
    std::shared_ptr<const Sink> sink_;
    // Whether sink_ is set, for a look at each key without the lock.
    std::atomic<bool> running_{false};
};
