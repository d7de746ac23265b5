#pragma once

#include "settings/coding_fwd.h"

#include <QString>

#include <optional>

// A colour of four components, nominally 0 to 1, stored as its hex form.
struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    // "#RRGGBBAA" in upper case: each component times 255, rounded half away from zero and
    // held to 0...255 (a component that is not a number counts as 0).
    QString hex() const;
    // "#RRGGBB" or "#RRGGBBAA", the "#" optional, digits in either case; six digits mean an
    // opacity of 1. Nothing when the text is not a colour.
    static std::optional<RGBA> fromHex(const QString& text);

    friend bool operator==(const RGBA&, const RGBA&) = default;
};

size_t qHash(const RGBA& colour, size_t seed = 0);

// Its hex form; a string that is not a colour fails with "Expected a #RRGGBB(AA) color".
TAVELIN_DECLARE_CODING(RGBA);
