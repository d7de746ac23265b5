#pragma once

#include <QString>

#include <optional>

namespace platform {

// The desktop's general pasteboard (the clipboard), as plain text.
class Pasteboard {
public:
    Pasteboard() = default;
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;
    virtual ~Pasteboard() = default;

    // Empties the pasteboard and puts `text` on it as its one plain-text item. False when the
    // desktop has no pasteboard this process can write.
    virtual bool setString(const QString& text) = 0;
    // The plain text on the pasteboard; none when it holds no text.
    virtual std::optional<QString> string() const = 0;
    // A number that grows by one each time the pasteboard's contents change, whoever changes
    // them (this program or another); what changed is not told. Any thread.
    virtual qint64 changeCount() const = 0;
};

} // namespace platform
