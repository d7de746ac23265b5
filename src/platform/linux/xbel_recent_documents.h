#pragma once

#include "platform/linux/desktop_applications.h"
#include "platform/recent_documents.h"

#include <QByteArray>

namespace platform {

// Recent documents from the desktop's recently-used list (`recently-used.xbel` in the XDG data
// folder; the explorer's Recents reads the same list), read afresh at each question: each bookmark's location (local files only), its
// last-use time (the latest of its own and its applications' dates) and its MIME type. The
// list is outside input: a file larger than `largestList`, one that is not well-formed XML or
// not a bookmark list gives no documents at all. Types and default openers come from the
// desktop entries (`DesktopApplications`): an application's own types are its entry's
// MimeType list, a document's opener the first application for its type. Any thread.
class XbelRecentDocuments final : public RecentDocuments {
public:
    static constexpr qint64 largestList = 16 * 1024 * 1024;

    // One bookmark as the list gives it.
    struct Bookmark {
        QString path;
        QDateTime used;
        QString mimeType;
    };

    XbelRecentDocuments(QString listPath, DesktopApplications::Folders folders);

    // The bookmarks of a list's contents in its order; none when the contents are not a
    // well-formed bookmark list. Bookmarks of other schemes than "file:" are left out.
    static std::optional<QList<Bookmark>> parse(const QByteArray& contents);

    QStringList documentTypes(const QString& applicationIdentifier) const override;
    QList<RecentDocument> documents(const QStringList& types, const QDateTime& since,
                                    int limit) const override;

private:
    QString listPath_;
    DesktopApplications applications_;
};

} // namespace platform
