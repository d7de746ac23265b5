#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// One notification captured from the desktop's banners.
struct TrayNotification {
    QUuid id;
    // Display name of the application that sent it.
    QString app;
    QString title;
    QString subtitle;
    QString body;
    // When it was captured (for demonstration entries: the made-up time of the message).
    QDateTime date;
    // The banner it was read from; demonstration entries carry "tavelin-demo-<index>".
    QString key;

    bool operator==(const TrayNotification&) const = default;
};

// The entries of one application, in list order.
struct NotificationGroup {
    QString app;
    QList<TrayNotification> items;

    bool operator==(const NotificationGroup&) const = default;
};

// The entries of one application with one title, in list order; never empty.
struct NotificationStack {
    QList<TrayNotification> items;

    // The first item's app, U+001F, its title.
    QString identity() const;
    bool operator==(const NotificationStack&) const = default;
};

// The stored notification list: newest first, at most `capacity` entries, and how many arrived
// since the user last opened the list (0 <= unseen <= items).
struct NotificationList {
    static constexpr int capacity = 50;
    // A file larger than this is not read.
    static constexpr qint64 maxFileSize = 1024 * 1024;

    QList<TrayNotification> items;
    int unseen = 0;

    bool operator==(const NotificationList&) const = default;

    // Per application, in the order of each application's newest entry.
    QList<NotificationGroup> groups() const;
    // Per application and title, in the order of each stack's newest entry.
    QList<NotificationStack> stacks() const;

    // "app", U+001F, the application: the key of a group in the expanded set.
    static QString groupKey(const QString& app);
    // App, U+001F, title: the key of a stack in the expanded set.
    static QString stackKey(const TrayNotification& entry);

    // The height the notifications flyout needs for `groups`, at most `max` (90 with no
    // groups, whatever `max` is).
    static double panelHeight(const QList<NotificationGroup>& groups, const QSet<QString>& expanded,
                              double max);

    // Without left-to-right and right-to-left marks, trimmed.
    static QString clean(const QString& text);
    // The application's name in a banner's description that joins the name, the title, the
    // subtitle and the body with ", ".
    static QString appName(const QString& description, const QString& title,
                           const QString& subtitle, const QString& body);

    // Compact JSON of the file.
    QByteArray toJson() const;
    // Strict: every key present with its type, else nothing. `unseen` is clamped to the items
    // and only the newest `capacity` entries are kept.
    static std::optional<NotificationList> fromJson(const QByteArray& data);

    // Reads `path` as the program's stored files are read (no link, a regular file only, never
    // waiting on a FIFO, at most maxFileSize); nothing when it is missing, cannot be read that
    // way or is not valid. `unusable` (may be null) tells the last two apart from a missing
    // file: a file is there that this list cannot use.
    static std::optional<NotificationList> load(const QString& path, bool* unusable = nullptr);
    // Writes `path` atomically, readable by the user alone. False on failure.
    bool save(const QString& path) const;
};
