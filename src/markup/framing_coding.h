#pragma once

#include "markup/framing.h"
#include "settings/coding_fwd.h"
#include "settings/enum_names.h"

#include <array>
#include <utility>

// The stored form of a framing, in looks and markup documents: every key written and required
// when read; the background one key naming its case, its payload under "_0". Numbers read
// must lie within the bounds below, far beyond what the style panel offers, so that a damaged
// record never reaches the renderer.
template <> struct EnumNames<Framing::Corners> {
    static constexpr std::array table{
        std::pair{Framing::Corners::rounded, "rounded"},
        std::pair{Framing::Corners::smooth, "smooth"},
    };
};

template <> struct EnumNames<Framing::Format> {
    static constexpr std::array table{
        std::pair{Framing::Format::automatic, "auto"}, std::pair{Framing::Format::wide, "16:9"},
        std::pair{Framing::Format::tall, "9:16"},      std::pair{Framing::Format::square, "1:1"},
        std::pair{Framing::Format::classic, "4:3"},    std::pair{Framing::Format::portrait, "3:4"},
    };
};

namespace FramingBounds {
inline constexpr double blur = 1;
inline constexpr double padding = 1;
inline constexpr double cornerRadius = 1000;
inline constexpr double shadow = 1;
inline constexpr double border = 100;
} // namespace FramingBounds

TAVELIN_DECLARE_CODING(Framing::Background);
TAVELIN_DECLARE_CODING(Framing);
