#pragma once

#include <QObject>

#include <optional>

// The desktop's light or dark appearance. Linux has no standard switch for it: this one reads
// and writes the "color-scheme" key of "org.gnome.desktop.interface" with gsettings, and counts
// as absent where that key is not installed. The tool runs off the main thread; the answers
// come back to it. Main thread.
class DarkMode final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* tool = "/usr/bin/gsettings";

    using QObject::QObject;

    // Reads the key in the background; `changed` tells what came of it.
    void probe();
    // Whether the appearance is dark; none while the key is not known to be installed.
    std::optional<bool> isDark() const { return dark_; }
    // Switches to the other appearance, then reads it back.
    void toggle();

    // The appearance a value of the key stands for ("'prefer-dark'" is dark); none for an empty
    // answer (the key or the tool is missing).
    static std::optional<bool> fromValue(const QString& value);

signals:
    // The appearance, or whether it can be switched, changed.
    void changed();

private:
    void take(std::optional<bool> dark);

    std::optional<bool> dark_;
};
