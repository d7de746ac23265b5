/*
 * Answers queries from scripted lists under one mutex, noting the types asked for and counting the
 * question. A test's hook can run first, outside the lock, so it may block or change the script
 * before the answer is made.
 */
#include "platform/sim/sim_recent_documents.h"

#include <algorithm>

namespace platform {

QStringList SimRecentDocuments::documentTypes(const QString& applicationIdentifier) const
{
    std::lock_guard guard(mutex_);
    return types_.value(applicationIdentifier);
}

QList<RecentDocument> SimRecentDocuments::documents(const QStringList& types,
                                                    const QDateTime& since, int limit) const
{
    // Copied under the lock but called without it: the hook may call setDocuments(), which would
    // otherwise deadlock, and the lock taken afterwards sees what it changed.
    std::function<void()> onQuery;
    {
        std::lock_guard guard(mutex_);
        onQuery = onQuery_;
    }
    if (onQuery)
        onQuery();
    std::lock_guard guard(mutex_);
    ++queries_;
    lastTypes_ = types;
    QList<RecentDocument> found;
    for (const Document& document : documents_) {
        if (types.contains(document.type) && document.used.isValid() && document.used >= since)
            found.append(RecentDocument{document.path, document.used, document.opener});
    }
    // Newest first; the stable sort keeps documents of equal time in their scripted order.
    std::stable_sort(found.begin(), found.end(),
                     [](const RecentDocument& a, const RecentDocument& b) { return a.used > b.used; });
    // A negative limit counts as 0 and gives an empty list.
    if (found.size() > limit)
        found.resize(std::max(limit, 0));
    return found;
}

void SimRecentDocuments::setDocumentTypes(const QString& applicationIdentifier,
                                          const QStringList& types)
{
    std::lock_guard guard(mutex_);
    types_.insert(applicationIdentifier, types);
}

void SimRecentDocuments::setDocuments(QList<Document> documents)
{
    std::lock_guard guard(mutex_);
    documents_ = std::move(documents);
}

void SimRecentDocuments::setOnQuery(std::function<void()> onQuery)
{
    std::lock_guard guard(mutex_);
    onQuery_ = std::move(onQuery);
}

QStringList SimRecentDocuments::lastTypes() const
{
    std::lock_guard guard(mutex_);
    return lastTypes_;
}

} // namespace platform
