#pragma once

#include "explorer/panes/file_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The files the user used lately, from the desktop's shared list of recently used files (the
// XBEL bookmark file every desktop program writes).
namespace RecentFiles {

// Files used longer ago than this are left out.
constexpr int maximumAgeDays = 30;

// One file of the list: its path and when it was last used (the newest of its dates).
struct Entry {
    QString path;
    QDateTime used;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The list's file entries in their stored order (addresses that are not local files left
// out); empty when the text is not a well-formed list.
QList<Entry> parse(const QByteArray& xbel);

// The desktop's list: "recently-used.xbel" in the user's data folder.
QString listPath();

// At most `limit` files of the list at `listFile` used within the last 30 days before `now`,
// newest first: existing items only, no folders, nothing hidden or inside a hidden folder.
// Never fails: an unreadable list gives none. Blocking; any thread.
QList<FileItem> fetch(const QString& listFile, const QDateTime& now, int limit);
// The same for the desktop's list, now.
QList<FileItem> fetch(int limit);

} // namespace RecentFiles
