// A second process for the X11 input tests: taps the display named, claims the chords given as
// KEYCODE:MODIFIERS pairs, says "ready" and waits until its input closes (or it is killed).
// Usage: x11_grab_peer DISPLAY CHORD...
#include "platform/linux/x11_event_stream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    platform::X11EventStream stream(argv[1]);
    if (!stream.isAvailable())
        return 3;
    auto tap = stream.createTap(
        QStringLiteral("peer"), 0,
        [](platform::InputEventType, platform::InputEvent& event) { return &event; });
    if (!tap)
        return 4;
    std::vector<platform::KeyChord> chords;
    for (int i = 2; i < argc; ++i) {
        char* rest = nullptr;
        const long code = std::strtol(argv[i], &rest, 10);
        const unsigned long long modifiers =
            rest && *rest == ':' ? std::strtoull(rest + 1, nullptr, 0) : 0;
        chords.push_back({int(code), modifiers});
    }
    stream.setClaimedChords(chords);
    if (!stream.unavailableChords().empty())
        return 5;
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
