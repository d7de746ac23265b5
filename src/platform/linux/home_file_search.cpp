/*
 * Runs name searches on a worker queue and hands the answers back through the event loop of
 * `context_`. `search` takes a number from a shared counter and queues a task that calls `find`
 * with it; `find` gives up once the counter has moved on, and the number is checked again just
 * before the answer is delivered. `cancel` only moves the counter, so an abandoned task ends by
 * itself and its callback is not called.
 */
#include "platform/linux/home_file_search.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <deque>

namespace platform {

namespace {

// Applications are left out, as the start menu lists them: desktop entries and AppImages.
bool isApplication(const QFileInfo& entry)
{
    const QString name = entry.fileName();
    return !entry.isDir() && (name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive) ||
                              name.endsWith(QLatin1String(".appimage"), Qt::CaseInsensitive));
}

} // namespace

HomeFileSearch::HomeFileSearch(QString home) : HomeFileSearch(std::move(home), Bounds{}) {}

HomeFileSearch::HomeFileSearch(QString home, Bounds bounds)
    : home_(std::move(home)), bounds_(bounds),
      generation_(std::make_shared<std::atomic<quint64>>(0))
{}

HomeFileSearch::~HomeFileSearch()
{
    // The queue, destroyed first, finishes its search at once and joins.
    cancel();
}

void HomeFileSearch::cancel()
{
    generation_->fetch_add(1);
}

void HomeFileSearch::search(const QString& text, int limit, Done done)
{
    // fetch_add returns the old value, hence the + 1: with the counter at 4 this search becomes 5,
    // and a running search numbered 4 ends at its next check.
    const quint64 mine = generation_->fetch_add(1) + 1;
    queue_.async(
        [this, text, limit, done = std::move(done), mine, generation = generation_]() mutable {
            std::optional<QStringList> paths = find(home_, text, limit, bounds_, *generation, mine);
            if (!paths)
                return;
            // The answer is posted to the thread `context_` lives in. The lambda holds the counter
            // by shared pointer and does not touch `this`.
            QMetaObject::invokeMethod(
                &context_,
                [paths = std::move(*paths), done = std::move(done), generation, mine] {
                    // A search started or cancelled meanwhile has the last word.
                    if (generation->load() == mine)
                        done(paths);
                },
                Qt::QueuedConnection);
        });
}

std::optional<QStringList> HomeFileSearch::find(const QString& home, const QString& text, int limit,
                                                Bounds bounds, const std::atomic<quint64>& current,
                                                quint64 generation)
{
    struct Found {
        QString path;
        qint64 modified;
    };
    const QString wanted = folded(text);
    QElapsedTimer clock;
    clock.start();
    std::vector<Found> found;
    std::deque<QString> folders{home};
    int seen = 0;
    while (!folders.empty() && seen < bounds.entries) {
        const QString folder = folders.front();
        folders.pop_front();
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        for (const QFileInfo& entry : entries) {
            if (current.load(std::memory_order_relaxed) != generation)
                return std::nullopt;
            // Hidden entries count too, as the count comes before the name check. This break
            // leaves only the inner loop: with a bound of 20,000 the 20,001st entry ends it and
            // the outer condition then fails, while running out of time is tested again below.
            if (++seen > bounds.entries || clock.elapsed() > bounds.time.count())
                break;
            const QString name = entry.fileName();
            if (name.startsWith(QLatin1Char('.')))
                continue;
            if (folded(name).contains(wanted) && !isApplication(entry))
                found.push_back({entry.filePath(), entry.lastModified().toMSecsSinceEpoch()});
            // isDir() follows links, so a link to a folder needs the second test; without it a
            // link to a parent could be walked in circles.
            if (entry.isDir() && !entry.isSymLink())
                folders.push_back(entry.filePath());
        }
        if (clock.elapsed() > bounds.time.count())
            break;
    }
    // A search that ran into its bounds still answers with what it found; only a superseded one
    // answers with nothing.
    if (current.load() != generation)
        return std::nullopt;
    // Sorting comes before the limit, so the newest of all matches are kept. Equal times stay in
    // breadth-first order, shallower folders first.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.modified > b.modified; });
    QStringList paths;
    for (const Found& item : found) {
        if (paths.size() >= limit)
            break;
        paths << item.path;
    }
    return paths;
}

} // namespace platform
