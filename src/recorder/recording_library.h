#pragma once

#include "recorder/recording_new_look.h"
#include "settings/recording_prefs.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace platform {
class SerialQueue;
} // namespace platform

struct RecordingProject;
class QThreadPool;

// The capture role's one list of the user's recordings: the recordings folder (project
// packages, videos and GIFs, one level) and the project packages remembered elsewhere in the
// index "Capture projects.json" (a JSON array of standardised paths, written atomically), newest
// first. Every scan and every read and write of the index runs on the library's serial queue,
// the index's only lock in this process. Thumbnails (at most 320 pixels on the longer side) and
// durations load lazily, once per item and process, off the main thread at low priority. The item operations (rename, Trash,
// import, repair) do their file work off the main thread, tell the user by toast and end with a
// refresh. Main thread, except where said.
class RecordingLibrary final : public QObject {
    Q_OBJECT
public:
    struct Item {
        enum class Kind { project, video };
        enum class State { ready, damaged, missing };

        QString url;
        Kind kind = Kind::video;
        State state = State::ready;
        // Invalid: the distant past (sorts after every dated item).
        QDateTime created;
        std::optional<double> duration;
        std::optional<qint64> size;

        // The standardised path ("." and ".." resolved, no trailing "/").
        QString id() const;
        // The file name without its extension.
        QString name() const;
        bool operator==(const Item&) const = default;
    };

    enum class RenameError { emptyName, taken, failed };
    using RenameResult = std::variant<QString, RenameError>;

    // What opens, re-keys and closes the editor of a package (the application's editor
    // controller); none: nothing happens.
    struct Editor {
        std::function<void(const QString& package, bool exportSheet)> open;
        std::function<void(const QString& from, const QString& to)> moved;
        std::function<void(const QString& package)> close;
    };

    struct Services {
        // The recordings folder, asked on the library queue at every refresh: what it reads must
        // be safe to read there (a platform's is, until its services go: the queue's work ends
        // first).
        std::function<QString()> folder;
        // The index file.
        QString indexPath;
        // Moves a file or folder to the Trash; false with the reason in `error`.
        std::function<bool(const QString& path, QString* error)> trash;
        // The recording settings as they are now (main thread).
        std::function<RecordingPrefs()> prefs;
        // Imports one video as a package; the package's path, or empty with `error` set. Off
        // the main thread. None: RecordingProjectImport.
        std::function<QString(const QString& video, const RecordingPrefs&, QString* error)> importVideo;
        // Rebuilds a damaged package's project; false with `error` set. Off the main thread.
        std::function<bool(const QString& package, QString* error)> repair;
    };

    static constexpr const char* indexFileName = "Capture projects.json";
    // Hidden working packages of imports older than this are leftovers.
    static constexpr double sweepAge = 3600;
    // The longer side of a thumbnail.
    static constexpr int thumbnailPixels = 320;

    explicit RecordingLibrary(Services services, QObject* parent = nullptr);
    ~RecordingLibrary() override;

    // The installed library, else one over the installed platform and the shared settings.
    static RecordingLibrary& shared();
    // Installs `library` (nullptr: the default again); the caller keeps it.
    static void install(RecordingLibrary* library);
    // The services over the installed platform and the shared settings store.
    static Services platformServices();

    const QList<Item>& items() const { return items_; }
    bool loaded() const { return loaded_; }
    std::optional<QImage> thumbnail(const QString& id) const;
    std::optional<double> duration(const QString& id) const;
    int busy() const { return busy_; }
    const Editor& editor() const { return editor_; }
    void setEditor(Editor editor) { editor_ = std::move(editor); }
    // The serial queue of scans and index work.
    platform::SerialQueue& queue() { return *queue_; }

    // Rebuilds the list in the background; `then` runs on the main thread after it is
    // published, unless a later refresh was asked for meanwhile.
    void refresh(std::function<void()> then = {});
    // Adds a project package to the index (anything else is ignored); no refresh.
    void remember(const QString& path);
    // Drops the item from the index, then refreshes.
    void forget(const Item& item);
    // Starts loading, once, the thumbnail and duration of a ready item.
    void loadDetails(const Item& item);
    // Whether the details of the item of that id were asked for (a repair asks again).
    bool detailsAsked(const QString& id) const { return detailsAsked_.contains(id); }

    // Renames the item's file to the cleaned name, keeping its extension; `done` gets the new
    // path (the old one when nothing changed) or the error, on the main thread.
    void rename(const QString& path, const QString& name, std::function<void(RenameResult)> done);
    // Closes its editor, moves the item to the Trash and drops it from the index.
    void moveToTrash(const QString& path, std::function<void(bool)> done = {});
    // Imports the importable videos of `paths` one after another into the recordings folder,
    // remembers the packages, and opens the editor when `openWhenSingle` and one was made.
    // `newLook`: the look the new projects get; none for the import's own.
    void importVideos(const QStringList& paths, bool openWhenSingle,
                      std::optional<RecordingNewLook> newLook = std::nullopt);
    // A plain video turned into a project and opened in the editor.
    void edit(const QString& path);
    // The look a video made into a project for editing gets: the one marked for new
    // recordings when the quick recorder made the video, else none.
    static std::optional<RecordingNewLook> newLookForEditing(const QString& video,
                                                             const RecordingPrefs& prefs);
    // Rebuilds a damaged project.
    void repair(const Item& item);
    // Opens a ready item: a project in the editor, a video with its default application.
    void open(const Item& item, bool exportSheet = false);

    // The extensions listed as videos: mp4, mov, m4v, gif.
    static const QStringList& videoExtensions();
    // The items whose name holds every space-separated word of `query`, ignoring case and
    // diacritics; every item for a query without words.
    static QList<Item> filter(const QList<Item>& items, const QString& query);
    // The folder's packages and videos, then the index's other packages (missing when gone),
    // each path once, sorted. Blocking.
    static QList<Item> scan(const QString& folder, const QStringList& index);
    static Item project(const QString& path);
    // What a ready project's item gives as its duration: the length of its edited cut, which
    // the editor works out; none: the recording's own duration. Set once, before the first
    // scan (scans read it from any thread).
    using EditedLength = std::function<double(const RecordingProject&)>;
    static void setEditedLength(EditedLength length);
    static void sort(QList<Item>& items);
    // The index's paths; empty when absent, not JSON or not an array of strings. A file that
    // exists but does not decode is kept aside once as "<index>.unreadable" when `keepAside`.
    static QStringList readIndex(const QString& path, bool keepAside = false);
    // Writes the index atomically; logs a failure.
    static bool writeIndex(const QStringList& paths, const QString& path);
    // Removes the hidden working packages of imports (exactly "." + UUID + ".tavelincapture")
    // older than `olderThan` seconds, except those of imports running in this process and those
    // whose lock an import holds.
    static void sweepUnfinishedImports(const QString& folder, double olderThan, const QDateTime& now);
    // The thumbnail and duration of one item. Blocking.
    static std::pair<std::optional<QImage>, std::optional<double>> details(const Item& item);
    // The name made safe for a file: no "/" or ":", no control characters, trimmed, no leading
    // dots, at most 200 characters; none when nothing usable is left.
    static std::optional<QString> cleanName(const QString& name);
    static QString standardised(const QString& path);

signals:
    void itemsChanged();
    void detailsChanged(const QString& id);
    void busyChanged();

private:
    void changeBusy(int by);
    void toast(const QString& message);

    Services services_;
    Editor editor_;
    std::unique_ptr<platform::SerialQueue> queue_;
    QList<Item> items_;
    bool loaded_ = false;
    QHash<QString, QImage> thumbnails_;
    QHash<QString, double> durations_;
    int busy_ = 0;
    qint64 generation_ = 0;
    QSet<QString> detailsAsked_;
    // The rows' pictures and lengths, read and scaled off the main thread. Waited for when the
    // program's loop ends, before the application (which their drawing stands on) goes.
    std::unique_ptr<QThreadPool> detailsLoads_;
    // Imports and repairs, each on a thread of its own. When the program's loop ends, the
    // imports are told to stop (leaving no package behind) and all are waited for, as they
    // log, post to the application and use the process's statics.
    std::unique_ptr<QThreadPool> fileWork_;
    std::shared_ptr<std::atomic_bool> quitting_;
};
