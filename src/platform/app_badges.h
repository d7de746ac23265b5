#pragma once

#include <QMap>
#include <QString>

namespace platform {

// The badges programs put on their launcher tiles (unread mail, pending updates): the text of
// each program's badge, by the program's identifier (as the workspace names it); programs
// without one are absent. A program asking for attention without a count shows a single dot.
class AppBadges {
public:
    AppBadges() = default;
    AppBadges(const AppBadges&) = delete;
    AppBadges& operator=(const AppBadges&) = delete;
    virtual ~AppBadges() = default;

    // The badges now. May take a while (the system's tiles are asked): called off the main
    // thread. Any thread.
    virtual QMap<QString, QString> read() = 0;

    // The text a count shows: the number, or "99+" above 99.
    static QString countText(qint64 count);
    // The badge of a program that asks for attention without a count.
    static QString attentionMark();
};

} // namespace platform
