#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The interface language the user chose, stored as the program's own "AppleLanguages"
// preference; the program's texts follow it from the next start.
class AppLanguage final {
public:
    enum Value : std::uint8_t { automatic, english, french };

    AppLanguage() = delete;

    static QList<Value> allCases() { return {automatic, english, french}; }
    static QString rawValue(Value language);
    static std::optional<Value> fromRawValue(const QString& rawValue);

    // Read from the domain named by the program's identifier: the first entry of
    // "AppleLanguages" starting with "fr" or "en" gives french or english, anything else
    // automatic.
    static Value current();
    // automatic removes the entry; english and french store ["en"] and ["fr"].
    static void setCurrent(Value language);

    // The choice in effect in this process: what the program loaded its texts for when it
    // started (setRunning). It does not follow later changes of current(). Before anyone said
    // (a program that loads no texts), current() as it was at the first question.
    static Value running();
    static void setRunning(Value language);

    // The language code the program's texts are loaded for: "fr", "en", or "" for the system's.
    static QString localeName(Value language);

    // Starts a new copy of the running program (same executable, an argument list, with a
    // 0.6 s start delay so this one can quit first), then quits this one. When the new copy
    // could not be started, the failure is logged and this one keeps running. Returns whether
    // the start succeeded.
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;
    static bool relaunch();
    static bool relaunch(const Starter& start, const std::function<void()>& quit);
    // The arguments the new copy gets: the start delay, then this run's own arguments
    // (without an earlier start delay).
    static QStringList relaunchArguments(const QStringList& currentArguments);
};
