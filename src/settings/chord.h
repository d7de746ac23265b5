#pragma once

#include <QString>

#include <vector>

// A typed-character chord that Ctrl/Alt character remapping can take over. The settings name
// each by its id.
struct Chord {
    QString id;

    // The fixed, ordered list of chords.
    static const std::vector<Chord>& all();
};
