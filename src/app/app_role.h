#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The role of this process, fixed from the program's identifier: the capture role when it is
// exactly the suite's capture identifier, the shell otherwise (no identifier included).
class AppRole final {
public:
    enum Value : std::uint8_t { shell, capture };

    AppRole() = delete;

    // Computed once, on first use, from platform::Bundle::main(); thread-safe.
    static Value current();
    // The role an identifier stands for (the rule above).
    static Value forIdentifier(const std::optional<QString>& identifier);
    static const char* name(Value role);
};
