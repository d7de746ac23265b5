/*
 * Keeps the list of recordings a user sees: the packages and videos found in the recordings
 * folder, joined with packages elsewhere that a JSON index remembers. Scans, index changes,
 * renames and moves to the Trash run one after another on a serial queue, so a read and rewrite of
 * the index needs no lock. Imports and repairs run on one thread pool, pictures and lengths load
 * on another. Results come back through onMain(), and the list, the caches and the busy count
 * change on the main thread alone. Work in flight holds a QPointer to the library and checks it
 * there, since the library may be gone by then.
 */
#include "recorder/recording_library.h"

#include "core/capture_toast.h"
#include "core/json_text.h"
#include "core/log.h"
#include "core/seam.h"
#include "media/movie_facts.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/thread_times.h"
#include "platform/trash.h"
#include "platform/unique_fd.h"
#include "recorder/recording_after_save.h"
#include "recorder/recording_package.h"
#include "recorder/recording_project.h"
#include "recorder/recording_project_import.h"
#include "recorder/recording_saver.h"
#include "recorder/recording_thumbnail.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Item = RecordingLibrary::Item;

// One function for the whole process, set by setEditedLength() and read by project() on the scan's
// threads. No lock guards it, so it has to be set before the first scan starts.
RecordingLibrary::EditedLength& editedLengthOfProjects()
{
    static RecordingLibrary::EditedLength length;
    return length;
}

// Returns a reference so that install() can assign through it. Null means that shared() falls back
// to the standard library.
RecordingLibrary*& installedLibrary()
{
    static RecordingLibrary* library = nullptr;
    return library;
}

// The libraries alive now. Main thread.
std::vector<RecordingLibrary*>& liveLibraries()
{
    static std::vector<RecordingLibrary*> libraries;
    return libraries;
}

// Looks the text up in the library's own translation context, for lambdas that may outlive the
// library they came from.
QString libraryTr(const char* text)
{
    return QCoreApplication::translate("RecordingLibrary", text);
}

// Runs `work` on the main thread, soon.
void onMain(std::function<void()> work)
{
    // The call is queued even when made on the main thread, so `work` runs after the caller has
    // returned to the event loop. Without an application object the work is dropped.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

// Judges the path's text alone: nothing is looked up on the disk, so a package that is gone still
// counts.
bool isPackagePath(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String(RecordingPackage::extension);
}

// The name of an import's hidden working package: "." + a UUID + ".tavelincapture".
bool isWorkingPackageName(const QString& name)
{
    const QString suffix = QStringLiteral(".") + QLatin1String(RecordingPackage::extension);
    if (!name.startsWith(u'.') || !name.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    // For "." + 36 characters + ".tavelincapture" the name has 52 characters and 52 - 1 - 15
    // leaves the 36. For ".tavelincapture" alone the count is -1, which mid() takes as "to the
    // end"; the 14 characters it yields fail the length test. That test also turns away a UUID in
    // braces, which fromString() would accept.
    const QString middle = name.mid(1, name.size() - 1 - suffix.size());
    return middle.size() == 36 && !QUuid::fromString(middle).isNull();
}

// Whether another holder (an import, here or in another process) has the package's lock.
bool lockIsHeld(const QString& package)
{
    const platform::UniqueFd folder(platform::openFolder(package));
    // Only EWOULDBLOCK counts as held; a folder that cannot be opened, or another lock error,
    // counts as not held. A lock won by this probe is not kept: the descriptor goes out of scope
    // on return.
    return folder.get() >= 0 && platform::tryLockExclusively(folder.get()) == EWOULDBLOCK;
}

// Makes search blind to accents and letter case: "Café" decomposes to "Cafe" plus a combining
// accent, the accent is dropped and the rest folds to "cafe". Both the query and the names must
// pass through here to match.
QString foldedForSearch(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            kept.append(c);
    return kept.toCaseFolded();
}

// Tells a file that is gone (no value) from an empty one (0); QFileInfo::size() gives 0 for both.
std::optional<qint64> fileSize(const QFileInfo& info)
{
    if (!info.exists())
        return std::nullopt;
    return info.size();
}

// Decodes the whole animation to add up its delays, and hands out the first frame on the way so
// that the caller need not open the file again. `first` is left alone when no frame decodes.
std::optional<double> gifDuration(const QString& path, std::optional<QImage>* first)
{
    QImageReader reader(path, "gif");
    if (!reader.canRead())
        return std::nullopt;
    double total = 0;
    bool firstFrame = true;
    while (reader.canRead()) {
        const QImage frame = reader.read();
        // A frame that does not decode ends the count; the time added up so far is kept.
        if (frame.isNull())
            break;
        if (firstFrame) {
            *first = frame;
            firstFrame = false;
        }
        const int delay = reader.nextImageDelay();
        // Delays are in milliseconds, and one of 0 or less counts as a tenth of a second. Delays
        // of 40, 0 and 60 give 0.04 + 0.1 + 0.06 = 0.2 seconds.
        total += delay > 0 ? delay / 1000.0 : 0.1;
    }
    return total;
}

} // namespace

// The form in which paths serve as ids in the index, the caches and the scan's duplicate check:
// absolute, without "..", doubled or trailing slashes, so "/a/b/../c/" becomes "/a/c". Symbolic
// links are not resolved, so a link and its target are two ids.
QString RecordingLibrary::standardised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString Item::id() const
{
    return RecordingLibrary::standardised(url);
}

QString Item::name() const
{
    // The path is cleaned first because a trailing slash, as a package folder may carry, would
    // leave fileName() empty.
    const QString file = QFileInfo(QDir::cleanPath(url)).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    // Only the last extension goes: "take.v2.mp4" gives "take.v2". A dot in first place starts a
    // hidden name, not an extension, so such a name stays whole.
    return dot > 0 ? file.left(dot) : file;
}

RecordingLibrary::RecordingLibrary(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      queue_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.Recording.Library"))),
      detailsLoads_(std::make_unique<QThreadPool>()), fileWork_(std::make_unique<QThreadPool>()),
      quitting_(std::make_shared<std::atomic_bool>(false))
{
    // Each import or repair starts at once, never queued behind another.
    fileWork_->setMaxThreadCount(64);
    // The queue's work reads the platform (the recordings folder, the log): what it was given
    // ends before a platform's services go.
    static const bool watching = [] {
        // The static initialiser runs once, so one callback serves all libraries. It walks the
        // list when it is called, which covers libraries made later and leaves out those already
        // destroyed.
        platform::Platform::whenDestroyed([](platform::Platform&) {
            for (RecordingLibrary* library : liveLibraries())
                library->queue_->drain();
        });
        return true;
    }();
    (void)watching;
    liveLibraries().push_back(this);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            // The flag goes up before the waits, so a running import can stop early and a batch
            // starts no further video. Waiting first would hold up the quit until the whole batch
            // was done.
            quitting_->store(true);
            fileWork_->waitForDone();
            detailsLoads_->waitForDone();
        });
}

// Leaves the live list first, so that the platform's callback cannot reach a queue being torn
// down. The flag then cuts imports short before the pools are destroyed, as a QThreadPool's
// destructor waits for its running tasks.
RecordingLibrary::~RecordingLibrary()
{
    std::erase(liveLibraries(), this);
    quitting_->store(true);
    fileWork_.reset();
    detailsLoads_.reset();
    queue_.reset();
}

RecordingLibrary& RecordingLibrary::shared()
{
    // Asked on each call, so an installed library takes over at once, and the standard one is not
    // built while another stands in. The standard one is created with new and not deleted, so its
    // destructor does not run at process exit.
    if (RecordingLibrary* library = installedLibrary())
        return *library;
    static RecordingLibrary* standard = new RecordingLibrary(platformServices());
    return *standard;
}

// Takes no ownership, and the destructor does not clear the pointer: install null or another
// library before destroying this one. Null brings the standard library back.
void RecordingLibrary::install(RecordingLibrary* library)
{
    installedLibrary() = library;
}

// Leaves `importVideo` and `repair` empty, which makes importVideos() and repair() use
// RecordingProjectImport.
RecordingLibrary::Services RecordingLibrary::platformServices()
{
    Services services;
    // The store lives for the whole process and its snapshot may be read on any thread.
    const PrefsStore& store = PrefsStore::shared();
    // Called on the serial queue by refresh(), hence the snapshot; `prefs` below is called before
    // work is handed to a pool and reads the live configuration.
    services.folder = [&store] { return RecordingFolders::destination(store.snapshot()->recording); };
    services.indexPath = QDir(PrefsStore::supportDirectory()).filePath(QLatin1String(indexFileName));
    services.trash = [](const QString& path, QString* error) {
        const platform::Trash::Trashed trashed = platform::Platform::current().trash().moveToTrash(path);
        if (!trashed.ok() && error)
            *error = QString::fromLocal8Bit(std::strerror(trashed.error));
        return trashed.ok();
    };
    services.prefs = [] { return PrefsStore::shared().config().recording; };
    return services;
}

// Empty until loadDetails() has brought a picture for this id; detailsChanged() tells when to ask
// again.
std::optional<QImage> RecordingLibrary::thumbnail(const QString& id) const
{
    const auto found = thumbnails_.constFind(id);
    if (found == thumbnails_.constEnd())
        return std::nullopt;
    return *found;
}

// Holds the lengths of videos and GIFs. A project's length is not here but in Item::duration,
// since details() gives none for projects.
std::optional<double> RecordingLibrary::duration(const QString& id) const
{
    const auto found = durations_.constFind(id);
    if (found == durations_.constEnd())
        return std::nullopt;
    return *found;
}

// ---- refresh, index and details

void RecordingLibrary::refresh(std::function<void()> then)
{
    // Numbers the request so that only the latest one lands. If refresh 2 is asked while 1 still
    // scans, the result of 1 finds generation_ at 2 and is dropped, together with its `then`.
    const qint64 asked = ++generation_;
    const QPointer<RecordingLibrary> self(this);
    // Copied on the calling thread, so that the queued work does not touch the library's members.
    const std::function<QString()> folderOf = services_.folder;
    const QString index = services_.indexPath;
    queue_->async([self, asked, folderOf, index, then = std::move(then)] {
        // With an empty folder path the sweep is skipped and the list is made from the index
        // alone.
        const QString folder = folderOf ? folderOf() : QString();
        if (!folder.isEmpty())
            sweepUnfinishedImports(folder, sweepAge, QDateTime::currentDateTimeUtc());
        QList<Item> list = scan(folder, readIndex(index));
        onMain([self, asked, list = std::move(list), then] {
            if (!self || self->generation_ != asked)
                return;
            self->items_ = list;
            self->loaded_ = true;
            emit self->itemsChanged();
            if (then)
                then();
        });
    });
}

// Changes the index but not the list shown; a caller that wants to see the package follows with
// refresh(), which the serial queue runs after this write.
void RecordingLibrary::remember(const QString& path)
{
    if (!isPackagePath(path))
        return;
    const QString id = standardised(path);
    const QString index = services_.indexPath;
    queue_->async([id, index] {
        // Asks for an unreadable index to be set aside, because the write below replaces the file
        // even when nothing could be read from it.
        QStringList paths = readIndex(index, true);
        if (paths.contains(id))
            return;
        paths << id;
        writeIndex(paths, index);
    });
}

// Drops the index entry and leaves the package on the disk. One that lies in the recordings folder
// is therefore found again by the refresh that follows.
void RecordingLibrary::forget(const Item& item)
{
    const QString id = item.id();
    const QString index = services_.indexPath;
    const QPointer<RecordingLibrary> self(this);
    queue_->async([id, index, self] {
        QStringList paths = readIndex(index, true);
        paths.removeAll(id);
        writeIndex(paths, index);
        onMain([self] {
            if (self)
                self->refresh();
        });
    });
}

// Gives an empty list for a file that is missing, does not parse, or is no array. One element that
// is not a string voids the whole list rather than being skipped.
QStringList RecordingLibrary::readIndex(const QString& path, bool keepAside)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads 64 MiB at most. A longer file is cut there, which normally makes it fail to parse
    // below.
    const QByteArray bytes = file.read(64 << 20);
    file.close();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    QStringList paths;
    bool good = error.error == QJsonParseError::NoError && document.isArray();
    if (good)
        for (const QJsonValue& value : document.array()) {
            if (!value.isString()) {
                good = false;
                break;
            }
            paths << value.toString();
        }
    if (good)
        return paths;
    // What does not decode is kept once, so a later write does not lose it for good.
    if (keepAside) {
        const QString aside = path + QStringLiteral(".unreadable");
        // A copy set aside earlier is not replaced, so the first unreadable index is the one that
        // stays.
        if (!QFileInfo::exists(aside) && platform::renameNoReplace(path, aside) == 0)
            Log::error(QStringLiteral("Capture library index unreadable, kept as ") + aside);
    }
    return {};
}

// QSaveFile writes beside the target and swaps it in on commit(), so a failed write leaves the
// previous index whole. Callers read, change and write on the serial queue; elsewhere two changes
// could overwrite each other.
bool RecordingLibrary::writeIndex(const QStringList& paths, const QString& path)
{
    const QByteArray bytes = compactJsonWithEscapedSlashes(QJsonArray::fromStringList(paths));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Log::error(QStringLiteral("Capture library index not written: ") + file.errorString());
        return false;
    }
    return true;
}

// Deletes a folder only if it passes all the checks: a working package's name, a real directory
// and no link, no import of this process running on it, older than `olderThan` seconds, and its
// lock not held elsewhere.
void RecordingLibrary::sweepUnfinishedImports(const QString& folder, double olderThan,
                                              const QDateTime& now)
{
    // Hidden entries must be asked for, as a working package's name begins with a dot.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (!isWorkingPackageName(entry.fileName()) || !entry.isDir() || entry.isSymLink())
            continue;
        if (RecordingProjectImport::isRunning(entry.filePath()))
            continue;
        // Not every file system records a birth time; the metadata change time stands in for it.
        const QDateTime created = entry.birthTime().isValid() ? entry.birthTime()
                                                               : entry.metadataChangeTime();
        // The limit itself is still kept: with 3600, a folder 3600 seconds old stays and one of
        // 3601 goes on. A date in the future gives a negative age and stays too.
        if (!created.isValid() || double(created.secsTo(now)) <= olderThan)
            continue;
        if (lockIsHeld(entry.filePath()))
            continue;
        Log::info(QStringLiteral("Capture library: an unfinished import removed"));
        QDir(entry.filePath()).removeRecursively();
    }
}

// Lower case, as callers compare a lowered suffix with it. This is what the list shows, not what
// can be imported; importVideos() asks RecordingProjectImport for that.
const QStringList& RecordingLibrary::videoExtensions()
{
    static const QStringList extensions{QStringLiteral("mp4"), QStringLiteral("mov"),
                                        QStringLiteral("m4v"), QStringLiteral("gif")};
    return extensions;
}

// Builds the row of one package from its contents. A package that cannot be read or is not
// complete still gets a row, marked damaged, so that it can be repaired; open() and loadDetails()
// pass it over.
Item RecordingLibrary::project(const QString& path)
{
    Item item;
    item.url = standardised(path);
    item.kind = Item::Kind::project;
    item.size = RecordingPackage::size(path);
    const std::optional<RecordingProject> read = RecordingPackage::read(path);
    if (read && read->isComplete()) {
        item.state = Item::State::ready;
        item.created = read->created;
        const RecordingLibrary::EditedLength& edited = editedLengthOfProjects();
        item.duration = edited ? edited(*read) : read->duration;
    } else {
        item.state = Item::State::damaged;
        const QFileInfo info(path);
        // Without a birth time the date stays invalid, and sort() then puts the row last.
        item.created = info.birthTime().isValid() ? info.birthTime() : QDateTime();
    }
    return item;
}

void RecordingLibrary::setEditedLength(EditedLength length)
{
    editedLengthOfProjects() = std::move(length);
}

// Works in two passes: the listing fixes each row's place, path and kind, then threads fill in
// what is slow to read. `packages` and `videos` hold positions in `list`, so nothing may be
// inserted, removed or sorted until the threads have joined.
QList<Item> RecordingLibrary::scan(const QString& folder, const QStringList& index)
{
    QList<Item> list;
    QSet<QString> seen;
    // The packages are read after the listing, a few at a time, and so are the videos' dates
    // (each a conversion to local time, which asks the system for its zone again).
    QList<qsizetype> packages;
    std::vector<std::pair<qsizetype, QFileInfo>> videos;
    if (!folder.isEmpty()) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& entry : entries) {
            // Also keeps out the hidden working packages of imports still running.
            if (entry.fileName().startsWith(u'.'))
                continue;
            const QString extension = entry.suffix().toLower();
            Item item;
            item.url = standardised(entry.filePath());
            if (extension == QLatin1String(RecordingPackage::extension) && entry.isDir()) {
                item.kind = Item::Kind::project;
                packages << list.size();
            } else if (videoExtensions().contains(extension) && entry.isFile()) {
                item.kind = Item::Kind::video;
                videos.emplace_back(list.size(), entry);
            } else {
                continue;
            }
            list << item;
            seen.insert(item.url);
        }
    }
    for (const QString& path : index) {
        const QString id = standardised(path);
        // `seen` drops index entries already found in the folder as well as repeated ones.
        if (seen.contains(id))
            continue;
        Item item;
        item.url = id;
        item.kind = Item::Kind::project;
        // A remembered package that is gone keeps its row as missing, and there is nothing to read
        // for it.
        if (QFileInfo::exists(id))
            packages << list.size();
        else
            item.state = Item::State::missing;
        list << item;
        seen.insert(id);
    }
    const qsizetype jobs = packages.size() + qsizetype(videos.size());
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // One worker for each 32 jobs, at least 1 and at most 8 or the number of cores: 10 jobs give 1
    // worker, 100 give 3, 1000 give 8 on a machine with 8 cores. hardware_concurrency() may return
    // 0, hence the max above.
    const int workers = int(std::clamp<qsizetype>(jobs / 32, 1, std::min(cores, 8)));
    const auto readSome = [&list, &packages, &videos, jobs, workers](int worker) {
        // Workers stride through the jobs: with 3 of them, worker 1 takes 1, 4, 7 and so on. No
        // two touch the same row, so no lock is needed. `list` must have no other copy at this
        // point, or the non-const [] would detach it inside the threads.
        for (qsizetype at = worker; at < jobs; at += workers) {
            if (at < packages.size()) {
                list[packages[at]] = project(list[packages[at]].url);
                continue;
            }
            // Job numbers run through the packages first and then the videos: with 5 packages, job
            // 7 is videos[2].
            const auto& [index, entry] = videos[size_t(at - packages.size())];
            const QDateTime born = entry.birthTime();
            list[index].created = born.isValid() ? born : QDateTime();
            list[index].size = fileSize(entry);
        }
    };
    std::vector<std::thread> helpers;
    for (int worker = 1; worker < workers; ++worker)
        helpers.emplace_back(readSome, worker);
    // The calling thread does share 0 itself, so a short list starts no thread at all.
    readSome(0);
    for (std::thread& helper : helpers)
        helper.join();
    sort(list);
    return list;
}

// Newest first; rows of the same date go by name in descending order, so "Take 3" stands before
// "Take 2". Full ties keep the order they came in.
void RecordingLibrary::sort(QList<Item>& items)
{
    // The keys once per item: the date, then the name in its composed form.
    struct Keyed {
        qint64 date;
        QList<uint> name;
        Item item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(items.size()));
    // A braced list is evaluated from left to right, so the date and the name are read before the
    // item is moved out. Items without a valid date get the lowest key and end up last.
    for (Item& item : items)
        keyed.push_back({item.created.isValid() ? item.created.toMSecsSinceEpoch()
                                                : std::numeric_limits<qint64>::min(),
                         item.name().normalized(QString::NormalizationForm_C).toUcs4(),
                         std::move(item)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.date != b.date)
            return a.date > b.date;
        return a.name > b.name;
    });
    items.clear();
    for (Keyed& entry : keyed)
        items << std::move(entry.item);
}

// An item stays when its name contains all the words, in whatever order and also inside longer
// words: "demo caf" finds "Café Demo". A query of nothing but spaces keeps the whole list, and the
// order is not changed.
QList<Item> RecordingLibrary::filter(const QList<Item>& items, const QString& query)
{
    QStringList words;
    for (const QString& word : query.split(u' ', Qt::SkipEmptyParts))
        words << foldedForSearch(word);
    if (words.isEmpty())
        return items;
    QList<Item> kept;
    for (const Item& item : items) {
        const QString name = foldedForSearch(item.name());
        if (std::all_of(words.cbegin(), words.cend(),
                        [&](const QString& word) { return name.contains(word); }))
            kept << item;
    }
    return kept;
}

// Decodes files, so loadDetails() calls it on a pool thread; it touches no library state. Either
// half may be empty without the other: a movie whose length is unknown can still have a picture.
std::pair<std::optional<QImage>, std::optional<double>> RecordingLibrary::details(const Item& item)
{
    std::optional<QImage> picture;
    std::optional<double> seconds;
    if (item.kind == Item::Kind::project) {
        if (const std::optional<QByteArray> bytes =
                RecordingPackage::readMember(item.url, QLatin1String(RecordingPackage::thumbnailFile), 16 << 20)) {
            const QImage image = QImage::fromData(*bytes);
            if (!image.isNull())
                picture = image;
        }
    } else if (QFileInfo(item.url).suffix().toLower() == QLatin1String("gif")) {
        seconds = gifDuration(item.url, &picture);
    } else {
        QString ignored;
        picture = media::firstPicture(item.url, thumbnailPixels, &ignored);
        // A length that is infinite, not a number or not above 0 is left out rather than shown.
        if (const std::optional<media::MovieFacts> facts = media::movieFacts(item.url, &ignored);
            facts && std::isfinite(facts->duration) && facts->duration > 0)
            seconds = facts->duration;
    }
    if (picture)
        picture = RecordingThumbnail::bitmap(*picture, thumbnailPixels);
    return {picture, seconds};
}

void RecordingLibrary::loadDetails(const Item& item)
{
    if (item.state != Item::State::ready)
        return;
    const QString id = item.id();
    // An id is asked for once, even if its load brings nothing. Items that are not ready return
    // above without being noted, so they can still be asked for when they become ready; repair()
    // takes the id out again.
    if (detailsAsked_.contains(id))
        return;
    detailsAsked_.insert(id);
    const QPointer<RecordingLibrary> self(this);
    detailsLoads_->start([self, item, id] {
        // The rows' pictures and lengths give way to what the user is doing.
        platform::markThreadAsWorkThatMayLag();
        auto [picture, seconds] = details(item);
        // The bindings are captured with initialisers, which moves the picture instead of copying
        // it. The signal goes out even if both are empty.
        onMain([self, id, picture = std::move(picture), seconds = seconds] {
            if (!self)
                return;
            // Kept for the life of the process, as the durations are.
            if (picture)
                self->thumbnails_.insert(id, *picture);
            if (seconds)
                self->durations_.insert(id, *seconds);
            emit self->detailsChanged(id);
        });
    });
}

// ---- item operations

std::optional<QString> RecordingLibrary::cleanName(const QString& name)
{
    const QString kept = RecordingName::cleaned(name);
    if (kept.isEmpty())
        return std::nullopt;
    return kept;
}

void RecordingLibrary::toast(const QString& message)
{
    CaptureToast::shared().show(message);
}

// Counts batches and repairs under way. Each +1 is made before the work is queued and matched by a
// -1 in its closing step on the main thread, failures included.
void RecordingLibrary::changeBusy(int by)
{
    busy_ += by;
    emit busyChanged();
}

// An empty name is answered at once, inside the call; other results arrive later on the main
// thread, even if the library is gone by then.
void RecordingLibrary::rename(const QString& path, const QString& name,
                              std::function<void(RenameResult)> done)
{
    const std::optional<QString> cleaned = cleanName(name);
    if (!cleaned) {
        done(RenameError::emptyName);
        return;
    }
    const QString index = services_.indexPath;
    const QPointer<RecordingLibrary> self(this);
    queue_->async([path, cleaned, index, self, done = std::move(done)] {
        const QFileInfo from(QDir::cleanPath(path));
        // The extension is kept whatever name is typed: "clip.v2.mp4" renamed to "demo" becomes
        // "demo.mp4". As in Item::name(), a dot in first place does not begin an extension.
        const QString extension = from.fileName().contains(u'.', Qt::CaseSensitive) &&
                                          from.fileName().lastIndexOf(u'.') > 0
                                      ? from.fileName().mid(from.fileName().lastIndexOf(u'.'))
                                      : QString();
        const QString target = standardised(from.dir().filePath(*cleaned + extension));
        const QString source = standardised(path);
        // Renaming to the present name counts as success and touches neither the disk nor the
        // index.
        RenameResult result = source;
        if (target != source) {
            const bool caseOnly = target.toLower() == source.toLower();
            QString temporary;
            int failed = 0;
            if (caseOnly) {
                // A change of letter case alone: through a free name beside it, never replacing
                // another file on a volume that tells the cases apart.
                temporary = from.dir().filePath(QStringLiteral(".rename-") +
                                                QUuid::createUuid().toString(QUuid::WithoutBraces));
                // The temporary name begins with a dot, so a scan does not list it.
                failed = platform::renameNoReplace(source, temporary);
                if (failed == 0) {
                    failed = platform::renameNoReplace(temporary, target);
                    // When the second step fails the file goes back to its old name, so that it
                    // does not stay under the hidden one.
                    if (failed != 0)
                        platform::renameNoReplace(temporary, source);
                }
            } else {
                failed = platform::renameNoReplace(source, target);
            }
            if (failed == EEXIST) {
                result = RenameError::taken;
            } else if (failed != 0) {
                Log::error(QStringLiteral("Recording not renamed: ") +
                           QString::fromLocal8Bit(std::strerror(failed)));
                result = RenameError::failed;
            } else {
                result = target;
                // No copy is set aside here: an unreadable index reads as empty, cannot contain
                // `source`, and so is not written over.
                QStringList paths = readIndex(index);
                if (paths.contains(source)) {
                    std::replace(paths.begin(), paths.end(), source, target);
                    writeIndex(paths, index);
                }
            }
        }
        onMain([self, source, result, done] {
            // The editor hears of the new path before `done` and the refresh run, so that it does
            // not go on with a path that no longer exists.
            if (const QString* moved = std::get_if<QString>(&result);
                self && moved && *moved != source && self->editor_.moved)
                self->editor_.moved(source, *moved);
            done(result);
            if (self)
                self->refresh();
        });
    });
}

void RecordingLibrary::moveToTrash(const QString& path, std::function<void(bool)> done)
{
    // The editor is told to close the recording before the move is queued, while the file is still
    // in its place.
    if (editor_.close)
        editor_.close(standardised(path));
    const QString index = services_.indexPath;
    const auto trash = services_.trash;
    const QPointer<RecordingLibrary> self(this);
    queue_->async([path, index, trash, self, done = std::move(done)] {
        QString error;
        // Without a trash service the move counts as failed. The index entry goes only after a
        // move that worked, so a failure loses nothing.
        const bool moved = trash && trash(path, &error);
        if (!moved) {
            Log::error(QStringLiteral("Recording not moved to the Trash: ") + error);
        } else {
            const QString id = standardised(path);
            QStringList paths = readIndex(index);
            if (paths.contains(id)) {
                paths.removeAll(id);
                writeIndex(paths, index);
            }
        }
        onMain([self, moved, done] {
            if (!moved)
                CaptureToast::shared().show(libraryTr("It couldn't be moved to the Trash."));
            if (done)
                done(moved);
            if (self)
                self->refresh();
        });
    });
}

// The whole selection is one task and one count of busy, its videos imported in turn. A video that
// fails is logged and shown, and the next one goes on.
void RecordingLibrary::importVideos(const QStringList& paths, bool openWhenSingle,
                                    std::optional<RecordingNewLook> newLook)
{
    QStringList kept;
    for (const QString& path : paths)
        if (RecordingProjectImport::extensions().contains(QFileInfo(path).suffix().toLower()))
            kept << path;
    if (kept.isEmpty()) {
        if (!paths.isEmpty())
            toast(libraryTr("Only MP4 and MOV videos can be imported."));
        return;
    }
    // Read before the task starts, so the whole batch uses the same preferences.
    const RecordingPrefs prefs = services_.prefs ? services_.prefs() : RecordingPrefs();
    changeBusy(1);
    const QPointer<RecordingLibrary> self(this);
    auto importer = services_.importVideo;
    fileWork_->start([self, kept, prefs, importer, openWhenSingle, newLook = std::move(newLook),
                      quitting = quitting_] {
        // The flag is shared, not reached through the library, so this thread can check it without
        // touching an object that may be gone.
        QStringList made;
        for (const QString& video : kept) {
            if (quitting->load())
                break;
            QString error;
            QString package;
            if (importer) {
                package = importer(video, prefs, &error);
            } else {
                RecordingProjectImport::ImportOptions options;
                options.newLook = newLook;
                options.stopped = [quitting] { return quitting->load(); };
                const RecordingProjectImport::Result result =
                    RecordingProjectImport::importVideo(video, prefs, options);
                // Being stopped is no failure: the batch ends without a message, and the packages
                // made so far are still handed over below.
                if (result.error == RecordingError::stopped)
                    break;
                package = result.path;
                error = result.why;
            }
            if (!package.isEmpty()) {
                made << package;
                continue;
            }
            Log::error(QStringLiteral("Video not imported: ") + error);
            const QString file = QFileInfo(video).fileName();
            onMain([file] {
                CaptureToast::shared().show(file + libraryTr(" couldn't be imported."));
            });
        }
        onMain([self, made, openWhenSingle] {
            if (!self)
                return;
            self->changeBusy(-1);
            // The index writes are queued ahead of the refresh on the same serial queue, so its
            // scan already finds these packages.
            for (const QString& package : made)
                self->remember(package);
            self->refresh();
            // Counts what was made, not what was asked for: of three videos with two failures, the
            // one package still opens.
            if (openWhenSingle && made.size() == 1 && self->editor_.open)
                self->editor_.open(made.first(), false);
        });
    });
}

std::optional<RecordingNewLook> RecordingLibrary::newLookForEditing(const QString& video,
                                                                    const RecordingPrefs& prefs)
{
    // Asked of the file a link leads to, as the mark is set on the video itself.
    const QString target = QFileInfo(video).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist; such a video, like one without
    // the mark, gets no new look.
    if (target.isEmpty() ||
        !platform::extendedAttribute(target, RecordingQuickMark::attributeName()))
        return std::nullopt;
    return RecordingNewLook::current(prefs);
}

// An import of one video that opens the editor when it is done; importVideos() still turns away
// extensions it does not take.
void RecordingLibrary::edit(const QString& path)
{
    importVideos({path}, true,
                 newLookForEditing(path, services_.prefs ? services_.prefs() : RecordingPrefs()));
}

void RecordingLibrary::repair(const Item& item)
{
    changeBusy(1);
    const QPointer<RecordingLibrary> self(this);
    auto repairer = services_.repair;
    const QString path = item.url;
    const QString id = item.id();
    fileWork_->start([self, repairer, path, id] {
        QString error;
        bool repaired = false;
        if (repairer) {
            repaired = repairer(path, &error);
        } else {
            const RecordingProjectImport::Result result = RecordingProjectImport::repair(path);
            repaired = !result.error;
            error = result.why;
        }
        if (!repaired)
            Log::error(QStringLiteral("Project not recovered: ") + error);
        onMain([self, repaired, id] {
            if (!self)
                return;
            self->changeBusy(-1);
            if (!repaired)
                self->toast(libraryTr("This project can't be recovered: its recording is missing."));
            // Forgets that the details were asked for, and the old picture, so that loadDetails()
            // reads the repaired package afresh. The durations need no such step, as projects have
            // none there.
            self->detailsAsked_.remove(id);
            self->thumbnails_.remove(id);
            self->refresh();
        });
    });
}

// Projects go to the editor, videos to the desktop's opener, where `exportSheet` has no effect.
// Missing and damaged items do nothing.
void RecordingLibrary::open(const Item& item, bool exportSheet)
{
    if (item.state != Item::State::ready)
        return;
    if (item.kind == Item::Kind::project) {
        if (editor_.open)
            editor_.open(item.url, exportSheet);
        return;
    }
    // Platform::current() is reached only with a platform installed; without one, opening a video
    // does nothing.
    if (platform::Platform::isInstalled()) {
        RecordingOpener opener(platform::Platform::current().workspace());
        opener.open(QUrl::fromLocalFile(item.url));
    }
}
