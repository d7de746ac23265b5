#pragma once

#include "platform/file_system.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// How a pane shows its rows. The raw value is what the settings store.
class ViewMode final {
public:
    enum Value : std::uint8_t { icons, smallIcons, flowList, list, tiles, content };
    static constexpr std::array<Value, 6> all = {icons, smallIcons, flowList, list, tiles, content};

    ViewMode() = delete;

    // "icons", "smallIcons", "flowList", "list", "tiles", "content".
    static QString rawValue(Value mode);
    // The mode of a raw value, matched exactly (letter case counts).
    static std::optional<Value> fromRawValue(const QString& raw);
};

// One entry of the View menus: choosing it sets the icon size (when it has one), then the
// active pane's view mode.
struct ViewChoice {
    const char* title; // English source text, translated in the context "ViewChoice"
    const char* symbol;
    ViewMode::Value mode;
    std::optional<double> iconSize;

    // The title in the user's language.
    QString translatedTitle() const;
    // The eight choices in menu order.
    static const std::array<ViewChoice, 8>& all();
};

// Which pane of a two-pane tab.
enum class PaneSide : std::uint8_t { left, right };

// The list's sort keys. The raw value is the stored name.
class SortColumn final {
public:
    enum Value : std::uint8_t { name, modified, kind, size };
    static constexpr std::array<Value, 4> all = {name, modified, kind, size};

    SortColumn() = delete;

    // "name", "modified", "kind", "size".
    static QString rawValue(Value column);
    // The column of a raw value, matched exactly (letter case counts).
    static std::optional<Value> fromRawValue(const QString& raw);
};

// The sync state of an item in cloud storage; no state at all is an absent value.
enum class CloudStatus : std::uint8_t { local, cloud, syncing, excluded };

// Picture and video facts of an item, as displayed (already turned by its orientation). A value
// with every field absent is never made.
struct MediaInfo {
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<double> duration; // seconds
    std::optional<QDateTime> dateTaken;

    // The running time as "m:ss" below an hour, "h:mm:ss" from an hour on, rounded to the
    // nearest second (halves away from zero); empty without a duration above 0.
    QString durationText() const;

    friend bool operator==(const MediaInfo&, const MediaInfo&) = default;
};
size_t qHash(const MediaInfo& info, size_t seed = 0);

// One listed entry: a row of a pane, a search result, a child of an expanded folder or an
// entry inside an archive. A plain value; its identity is `url`, the entry's absolute path as it
// was given (a link keeps its own path).
struct FileItem {
    QString url;
    QString name;             // last component of `url`
    bool isDirectory = false; // for a link, whether its target is a folder
    bool isPackage = false;   // a folder shown as one document (none on this system)
    bool isHidden = false;
    bool isSymlink = false;
    qint64 size = 0; // 0 for folders
    QDateTime modified = distantPast();
    QString kind;        // human-readable type; empty when none is known
    qsizetype depth = 0; // tree level under expanded folders, 0 for the listed folder's own
    std::optional<qint64> folderSize; // total of a folder's contents once measured
    QStringList tags;                 // in stored order
    std::optional<MediaInfo> media;
    bool isVirtual = false; // an entry inside an archive, with no file of its own

    // The item at `url` (absolute), or none when it cannot be read. Hidden are names that
    // begin with a dot and those of the folder's list of hidden names.
    static std::optional<FileItem> make(const QString& url);
    // The same with the folder's list of hidden names read once by the caller
    // (`hiddenNamesIn`), for listings.
    static std::optional<FileItem> make(const QString& url, const QSet<QString>& hiddenNames);
    static QSet<QString> hiddenNamesIn(const QString& folder);
    // The item `name` at `url` from what a folder listing read of it, as `make` would give it.
    static FileItem listed(const QString& url, const QString& name,
                           const platform::FolderEntry& entry, const QSet<QString>& hiddenNames);

    // The human-readable type of an entry of that name: the folder's type for a folder, else
    // the type its extension names; empty when none is known. Safe on any thread; answers are
    // remembered per extension.
    // The kind a listed item shows: by its name, a folder's, or a link's own.
    static QString kindFor(const FileItem& item);
    static QString kindForName(const QString& name, bool isDirectory);

    // The earliest date, standing for "none".
    static const QDateTime& distantPast();

    // A folder's measured size, or -1 until measured; a file's size.
    qint64 sizeSortKey() const;
    // Width times height, a missing side counting 0.
    qint64 pixelSortKey() const;
    double durationSortKey() const;
    QDateTime dateTakenSortKey() const;
    // Whether a thumbnail is worth asking for: a picture, a video or a PDF by its extension.
    bool hasVisualPreview() const;

    friend bool operator==(const FileItem&, const FileItem&) = default;
};
size_t qHash(const FileItem& item, size_t seed = 0);
