#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// One document the desktop remembers as recently used.
struct RecentDocument {
    // Absolute path of a local file.
    QString path;
    // When it was last used (opened or changed); invalid when the desktop does not say.
    QDateTime used;
    // The application that opens it by default, by the identifier the workspace gives
    // applications; none when no application does.
    std::optional<QString> opener;
    bool operator==(const RecentDocument&) const = default;
};

// The documents the user worked on lately, as the desktop keeps them, and the document types
// applications declare. Reads only: nothing is opened but the desktop's own lists. Any thread;
// the calls block while they read.
class RecentDocuments {
public:
    RecentDocuments() = default;
    RecentDocuments(const RecentDocuments&) = delete;
    RecentDocuments& operator=(const RecentDocuments&) = delete;
    virtual ~RecentDocuments() = default;

    // The document types the installed application of that identifier says it opens, in its
    // own order; none when it is not installed or names none.
    virtual QStringList documentTypes(const QString& applicationIdentifier) const = 0;
    // The documents last used at or after `since` whose type is one of `types` or derives from
    // one, newest first (equal times in the desktop's order), at most `limit`, each with its
    // default opener. None when the desktop's list cannot be read whole.
    virtual QList<RecentDocument> documents(const QStringList& types, const QDateTime& since,
                                            int limit) const = 0;
};

} // namespace platform
