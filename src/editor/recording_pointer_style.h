#pragma once

// How the recorded pointer is redrawn in the edited video.
struct RecordingPointerStyle {
    // The damped spring that pulls the drawn pointer towards the recorded one: m·a = k·(T − p) −
    // c·v. No spring means the pointer follows the recording exactly. Compared field by field,
    // exactly, so a field that is not a number never matches.
    struct Spring {
        double stiffness = 0; // k
        double damping = 0;   // c
        double mass = 1;      // m
        bool operator==(const Spring&) const = default;
    };
};
