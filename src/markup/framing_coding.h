#pragma once

#include "markup/framing.h"
#include "settings/coding_fwd.h"
#include "settings/enum_names.h"

#include <array>
#include <utility>

// The stored form of a framing, in looks and markup documents: every key written and required
// when read; the background one key naming its case, its payload under "_0". Numbers are taken
// as stored, past what the style panel offers too (they are finite, as every real read is);
// whatever draws them holds its own sizes within what it can make.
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

TAVELIN_DECLARE_CODING(Framing::Background);
TAVELIN_DECLARE_CODING(Framing);
