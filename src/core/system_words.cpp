/*
 * Swaps the Mac's key signs for PC key names, one character at a time, unless onMac() holds; other
 * characters pass through unchanged.
 */
#include "core/system_words.h"

#include "platform/platform.h"
#include "platform/system_info.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace SystemWords {

bool onMac()
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    return !platform || platform->systemInfo().isMac();
}

QString keys(const QString& text)
{
    if (onMac())
        return text;
    // Each name brings its own plus sign, so signs in a row need no separator: "⌥⌘C" becomes
    // "Alt+Ctrl+C".
    static const std::pair<QChar, QLatin1String> names[] = {
        {QChar(0x2303), QLatin1String("Ctrl+")},  // ⌃
        {QChar(0x2325), QLatin1String("Alt+")},   // ⌥
        {QChar(0x21E7), QLatin1String("Shift+")}, // ⇧
        {QChar(0x2318), QLatin1String("Ctrl+")},  // ⌘
    };
    QString written;
    // Only a hint: "⌥⌘" adds 7 characters and fits, "⇧⌘" adds 9 and may grow the string.
    written.reserve(text.size() + 8);
    for (const QChar c : text) {
        const auto* found = std::find_if(std::begin(names), std::end(names),
                                         [c](const auto& name) { return name.first == c; });
        if (found == std::end(names))
            written += c;
        else
            written += found->second;
    }
    return written;
}

} // namespace SystemWords
