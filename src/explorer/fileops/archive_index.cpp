#include "explorer/fileops/archive_index.h"

#include "explorer/fileops/archive_reader.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"

#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// The folder an inner path lies in ("" for the root).
QString innerParent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QByteArray innerParent(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash);
}

// Sizes add up to at most the largest one there is.
qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return sum;
}

// The part of a raw path before it first climbs out with "..", as shown.
QString placeBefore(const QByteArray& raw)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : raw.split('/')) {
        if (part == "..")
            break;
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    }
    return ArchiveReader::shownName(parts.join('/'));
}

// How many links a hard link may pass through to reach data.
constexpr int maxLinkChain = 32;

// The headers of one pass, read on a thread of their own and handed over in batches, so that
// the library's reading (and decompressing) goes on while the index is built from them.
class HeaderPipe {
public:
    using Batch = std::vector<ArchiveReader::RawHeader>;

    // With `bounded`, the reading thread waits while the taker is far behind; else (both on
    // one thread) it never waits.
    explicit HeaderPipe(bool bounded) : bounded_(bounded) {}

    // The reading thread. False once the taker wants no more.
    bool put(Batch&& batch)
    {
        std::unique_lock lock(lock_);
        room_.wait(lock,
                   [this] { return !bounded_ || batches_.size() < batchesAhead || stopped_; });
        if (stopped_)
            return false;
        batches_.push_back(std::move(batch));
        ready_.notify_one();
        return true;
    }
    // The reading thread, last: how the pass ended (none at the archive's end).
    void end(std::optional<FileOpError> failure)
    {
        std::lock_guard guard(lock_);
        ended_ = true;
        failure_ = std::move(failure);
        ready_.notify_one();
    }

    // The taking thread: the next batch; none once the pass has ended, `failure` then saying
    // how.
    std::optional<Batch> take(std::optional<FileOpError>* failure)
    {
        std::unique_lock lock(lock_);
        ready_.wait(lock, [this] { return !batches_.empty() || ended_; });
        if (batches_.empty()) {
            *failure = failure_;
            return std::nullopt;
        }
        Batch batch = std::move(batches_.front());
        batches_.pop_front();
        room_.notify_one();
        return batch;
    }
    // The taking thread: no more batches are wanted.
    void stop()
    {
        std::lock_guard guard(lock_);
        stopped_ = true;
        room_.notify_one();
    }

    static constexpr size_t batchSize = 256;

private:
    static constexpr size_t batchesAhead = 8;

    std::mutex lock_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<Batch> batches_;
    std::optional<FileOpError> failure_;
    const bool bounded_;
    bool ended_ = false;
    bool stopped_ = false;
};

// Reads every header of `reader` into `pipe`, skipping the data.
void readHeaders(ArchiveReader& reader, HeaderPipe& pipe)
{
    HeaderPipe::Batch batch;
    for (;;) {
        const FileResult<bool> step = reader.next();
        if (!step) {
            if (pipe.put(std::move(batch)))
                pipe.end(step.error());
            return;
        }
        if (!step.value())
            break;
        batch.push_back(reader.raw());
        if (const FileResult<void> skipped = reader.skipData(); !skipped) {
            if (pipe.put(std::move(batch)))
                pipe.end(skipped.error());
            return;
        }
        if (batch.size() == HeaderPipe::batchSize) {
            if (!pipe.put(std::move(batch)))
                return;
            batch = {};
            batch.reserve(HeaderPipe::batchSize);
        }
    }
    if (pipe.put(std::move(batch)))
        pipe.end(std::nullopt);
}

// Archives smaller than this are read on the calling thread alone.
constexpr qint64 pipedArchiveSize = 1 << 20;

} // namespace

FileResult<std::shared_ptr<const ArchiveIndex>> ArchiveIndex::read(const QString& path,
                                                                   std::stop_token stop,
                                                                   const Limits& limits)
{
    auto opened = ArchiveReader::open(path, stop);
    if (!opened)
        return opened.error();
    ArchiveReader& reader = *opened.value();
    const bool piped = QFileInfo(path).size() >= pipedArchiveSize;
    HeaderPipe pipe(piped);
    std::thread reading;
    if (piped)
        reading = std::thread([&reader, &pipe] { readHeaders(reader, pipe); });
    else
        readHeaders(reader, pipe);
    // The reading thread ends before anything it uses goes, however the index ends.
    const auto joined = qScopeGuard([&] {
        pipe.stop();
        if (reading.joinable())
            reading.join();
    });

    auto index = std::make_shared<ArchiveIndex>();
    const QString name = FileNames::nameOf(path);
    qint64 declared = 0;
    qint64 nameBytes = 0;
    qint64 header = 0;
    for (;;) {
        std::optional<FileOpError> failure;
        const std::optional<HeaderPipe::Batch> batch = pipe.take(&failure);
        if (!batch) {
            if (stop.stop_requested())
                return FileOpError{FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Cancelled."))};
            if (failure)
                return *failure;
            break;
        }
        for (const ArchiveReader::RawHeader& raw : *batch) {
            if (stop.stop_requested())
                return FileOpError{FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Cancelled."))};
            if (header >= limits.headers)
                return FileOpError{
                    FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                  "“%1” could not be read. It holds more than %2 "
                                                  "entries, more than this explorer opens."))
                        .arg(name, QLocale().toString(limits.headers))};
            if (std::optional<ArchiveReader::Header> parsed = ArchiveReader::headerOf(raw)) {
                declared = saturatingSum(declared, parsed->entry.size);
                nameBytes = saturatingSum(nameBytes, 2 * parsed->entry.path.size() +
                                                         parsed->entry.bytes.size() +
                                                         2 * parsed->linkSource.size());
                if (declared > limits.declaredBytes)
                    return FileOpError{
                        FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                      "“%1” could not be read. Its entries claim "
                                                      "more than %2, more than any disk holds."))
                            .arg(name, ByteCount::fileText(limits.declaredBytes))};
                if (nameBytes > limits.nameBytes)
                    return FileOpError{
                        FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                      "“%1” could not be read. Its entries' names "
                                                      "take more than %2, more than this explorer "
                                                      "keeps."))
                            .arg(name, ByteCount::fileText(limits.nameBytes))};
                index->add(std::move(parsed->entry), parsed->linkSource, header);
            } else if (ArchiveReader::leftOutOf(raw) == ArchiveReader::LeftOut::outside) {
                index->skipped_.push_back({placeBefore(raw.path), Skipped::Reason::outside});
            }
            ++header;
        }
    }
    index->complete();
    return std::shared_ptr<const ArchiveIndex>(std::move(index));
}

void ArchiveIndex::add(ArchiveEntry entry, const QString& linkSource, qint64 header)
{
    const QString path = entry.path;
    if (const auto found = positions_.constFind(path); found != positions_.cend()) {
        ArchiveEntry& earlier = all_[size_t(*found)];
        if (earlier.bytes != entry.bytes)
            skipped_.push_back({path, Skipped::Reason::namedTwice});
        earlier = std::move(entry);
    } else {
        positions_.insert(path, int(all_.size()));
        all_.push_back(std::move(entry));
    }
    headerOf_.insert(path, header);
    if (linkSource.isEmpty())
        linkSources_.remove(path);
    else
        linkSources_.insert(path, linkSource);
}

void ArchiveIndex::complete()
{
    // A hard link shows the size of the file whose data it has; one that reaches no file
    // (outside the archive, a folder, a loop) has nothing to give and is left out. Every
    // link is followed in the links as the archive gives them, before any is left out.
    const QHash<QString, QString> links = linkSources_;
    std::vector<bool> dropped(all_.size(), false);
    bool anyDropped = false;
    for (auto link = links.cbegin(); link != links.cend(); ++link) {
        QString source = link.value();
        for (int step = 0; step < maxLinkChain && links.contains(source); ++step)
            source = links.value(source);
        const ArchiveEntry* data = entry(source);
        if (!data || data->isDirectory || links.contains(source)) {
            dropped[size_t(positions_.value(link.key()))] = true;
            anyDropped = true;
            headerOf_.remove(link.key());
            linkSources_.remove(link.key());
            skipped_.push_back({link.key(), Skipped::Reason::deadLink});
            continue;
        }
        all_[size_t(positions_.value(link.key()))].size = data->size;
        linkSources_.insert(link.key(), source);
    }
    std::sort(skipped_.begin(), skipped_.end(), [](const Skipped& a, const Skipped& b) {
        return std::tie(a.reason, a.place) < std::tie(b.reason, b.place);
    });
    if (anyDropped) {
        std::vector<ArchiveEntry> kept;
        kept.reserve(all_.size());
        positions_.clear();
        for (size_t i = 0; i < all_.size(); ++i) {
            if (dropped[i])
                continue;
            positions_.insert(all_[i].path, int(kept.size()));
            kept.push_back(std::move(all_[i]));
        }
        all_ = std::move(kept);
    }

    // Folders that only the paths below them name.
    const size_t listed = all_.size();
    for (size_t i = 0; i < listed; ++i) {
        const qint64 modified = all_[i].modified;
        QByteArray bytes = innerParent(all_[i].bytes);
        for (QString folder = innerParent(all_[i].path);
             !folder.isEmpty() && !positions_.contains(folder);
             folder = innerParent(folder), bytes = innerParent(bytes)) {
            positions_.insert(folder, int(all_.size()));
            all_.push_back(ArchiveEntry{folder, bytes, true, 0, modified});
        }
    }

    for (size_t i = 0; i < all_.size(); ++i) {
        const ArchiveEntry& item = all_[i];
        folders_[innerParent(item.path)].push_back(int(i));
        if (item.isDirectory)
            continue;
        for (QString folder = innerParent(item.path); !folder.isEmpty();
             folder = innerParent(folder)) {
            qint64& sum = sizes_[folder];
            sum = saturatingSum(sum, item.size);
        }
    }
}

const std::vector<int>* ArchiveIndex::folder(const QString& inner) const
{
    const auto found = folders_.constFind(inner);
    return found == folders_.cend() ? nullptr : &*found;
}

bool ArchiveIndex::hasFolder(const QString& inner) const
{
    if (inner.isEmpty() || folders_.contains(inner))
        return true;
    const ArchiveEntry* item = entry(inner);
    return item && item->isDirectory;
}

std::optional<qint64> ArchiveIndex::folderSize(const QString& inner) const
{
    const auto found = sizes_.constFind(inner);
    if (found == sizes_.cend())
        return std::nullopt;
    return *found;
}

const ArchiveEntry* ArchiveIndex::entry(const QString& path) const
{
    const auto found = positions_.constFind(path);
    return found == positions_.cend() ? nullptr : &all_[size_t(*found)];
}

qint64 ArchiveIndex::dataSize(const QString& path) const
{
    const ArchiveEntry* item = entry(path);
    return item && !item->isDirectory ? item->size : 0;
}
