#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What an interactive capture takes: a dragged rectangle, a window, a whole screen, or an area
// handed to the scrolling screenshot. The stored form is the raw value, letter case included.
enum class CaptureKind : std::uint8_t { region, window, fullScreen, scrolling };

namespace CaptureKinds {

// Every kind, in the order the toolbar offers them.
inline constexpr std::array all{CaptureKind::region, CaptureKind::window, CaptureKind::fullScreen,
                                CaptureKind::scrolling};

// "region", "window", "fullScreen", "scrolling".
QString rawValue(CaptureKind kind);
// The kind of exactly that raw value; nothing for any other text.
std::optional<CaptureKind> fromRawValue(const QString& raw);
// The title the toolbar's tooltip shows, in the user's language.
QString title(CaptureKind kind);
// The brand symbol of the kind's toolbar button.
QString symbol(CaptureKind kind);

} // namespace CaptureKinds
