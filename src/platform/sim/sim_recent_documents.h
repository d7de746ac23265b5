#pragma once

#include "platform/recent_documents.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <mutex>

namespace platform {

// The simulated desktop's recent documents: the documents and the applications' types tests
// script. A document matches a type when its own type is that type (no type derives from
// another here). Counts the questions asked of it. Any thread.
class SimRecentDocuments final : public RecentDocuments {
public:
    struct Document {
        QString path;
        QDateTime used;
        QString type;
        std::optional<QString> opener;
    };

    QStringList documentTypes(const QString& applicationIdentifier) const override;
    QList<RecentDocument> documents(const QStringList& types, const QDateTime& since,
                                    int limit) const override;

    void setDocumentTypes(const QString& applicationIdentifier, const QStringList& types);
    // In the desktop's order.
    void setDocuments(QList<Document> documents);
    // Called at each question of `documents`, on the asking thread, before it answers (a test
    // holds a search there).
    void setOnQuery(std::function<void()> onQuery);
    // How many times `documents` was asked.
    int queries() const { return queries_; }
    // The types of the last question.
    QStringList lastTypes() const;

private:
    mutable std::mutex mutex_;
    QHash<QString, QStringList> types_;
    QList<Document> documents_;
    mutable QStringList lastTypes_;
    mutable std::atomic<int> queries_{0};
    std::function<void()> onQuery_;
};

} // namespace platform
