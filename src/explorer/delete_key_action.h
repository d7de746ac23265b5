#pragma once

#include <QString>

#include <array>
#include <cstdint>

// What Backspace does while a pane has the keyboard: the selection goes to the Trash, or the
// pane goes back to the folder it showed before.
class DeleteKeyAction final {
public:
    enum Value : std::uint8_t { trash, navigateBack };
    static constexpr std::array<Value, 2> all = {trash, navigateBack};

    DeleteKeyAction() = delete;

    // "trash", "navigateBack".
    static QString rawValue(Value action);
    // Exactly "trash" is the Trash; anything else goes back.
    static Value fromRawValue(const QString& raw);
    // The label of the settings window's choice, the same in every language.
    static QString label(Value action);
};
