/*
 * Builds the value that describes one listed entry, either by asking the file system about a path
 * or from what a folder listing already read, and derives the keys that sorting uses. Type names
 * and the preview test come from one process-wide cache in front of the MIME database, which
 * threads share. View modes and sort columns turn into stored names and back by their position in
 * tables, so those tables and the enums must keep the same order.
 */
#include "explorer/panes/file_item.h"

#include "platform/file_system.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>

#include <cmath>
#include <fnmatch.h>
#include <mutex>
#include <sys/stat.h>

namespace {

// Indexed by the enum value, so the order must match both ViewMode::Value and ViewMode::all:
// `list` is 3 and gives "list". Settings store these strings, so a renamed one no longer reads
// back.
const std::array<QString, 6> viewModeNames = {
    QStringLiteral("icons"), QStringLiteral("smallIcons"), QStringLiteral("flowList"),
    QStringLiteral("list"),  QStringLiteral("tiles"),      QStringLiteral("content"),
};

// Positions follow SortColumn::Value and SortColumn::all in the same way.
const std::array<QString, 4> sortColumnNames = {
    QStringLiteral("name"),
    QStringLiteral("modified"),
    QStringLiteral("kind"),
    QStringLiteral("size"),
};

template <typename Names>
std::optional<qsizetype> indexOfName(const Names& names, const QString& raw)
{
    for (qsizetype index = 0; index < qsizetype(names.size()); ++index) {
        if (names[index] == raw)
            return index;
    }
    return std::nullopt;
}

// The part of a name the type database decides by: from its first dot on ("x.tar.gz" gives
// ".tar.gz"), or the whole name when it has none.
QString typeKey(const QString& name)
{
    // The search starts at index 1, so the dot of a hidden name is not taken for the start of an
    // extension: ".bashrc" stays whole, while ".config.json" gives ".json".
    const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    return dot < 0 ? name : name.mid(dot);
}

// Answers of the type database remembered per type key: the database matches every glob per
// question, which a listing of many files cannot afford.
struct TypeFacts {
    QString kind;
    bool preview = false;
};

// Shared between threads: `facts_` is touched only under `mutex_`, while the folder text, the link
// text and the patterns are each built once under their own flag and only read afterwards.
class TypeCache {
public:
    TypeFacts facts(const QString& name)
    {
        const QString key = typeKey(name);
        // Most names without a dot match no pattern of the database at all, and being all
        // different they would each cost a question.
        if (!name.contains(QLatin1Char('.')) && !dotlessPatterns().mayMatch(name))
            return {};
        {
            // This lock ends before the slow question to the database, so one thread's lookup does
            // not hold up the others. Two threads may then ask about the same key, and the later
            // insert replaces the earlier one.
            std::lock_guard lock(mutex_);
            const auto found = facts_.constFind(key);
            if (found != facts_.cend())
                return *found;
        }
        const TypeFacts answer = lookUp(name);
        std::lock_guard lock(mutex_);
        // Names without a dot rarely repeat; the cache stays bounded.
        if (facts_.size() < maximumEntries)
            facts_.insert(key, answer);
        return answer;
    }

    QString folderKind()
    {
        std::call_once(folderOnce_, [this] {
            folderKind_ =
                described(QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")));
        });
        return folderKind_;
    }

    QString linkKind()
    {
        std::call_once(linkOnce_, [this] {
            linkKind_ = described(QMimeDatabase().mimeTypeForName(QStringLiteral("inode/symlink")));
        });
        return linkKind_;
    }

private:
    // At this count facts() stops inserting and evicts nothing: known keys are still answered from
    // memory, and new ones go to the database each time.
    static constexpr qsizetype maximumEntries = 4096;

    // The database's name patterns that need no dot, for a quick check of names without one.
    class DotlessPatterns {
    public:
        DotlessPatterns()
        {
            const QList<QMimeType> types = QMimeDatabase().allMimeTypes();
            for (const QMimeType& type : types) {
                for (const QString& pattern : type.globPatterns()) {
                    if (pattern.contains(QLatin1Char('.')))
                        continue; // only a name with a dot can match it
                    // Escapes and brackets are left to the database itself.
                    if (pattern.contains(QLatin1Char('[')) || pattern.contains(QLatin1Char('\\')))
                        exact_ = false;
                    // Lowered here as the name is lowered in mayMatch, so a pattern "Makefile"
                    // accepts "MAKEFILE". A match too many costs only one question to the
                    // database, whereas a missed one would leave a file without its type.
                    patterns_.push_back(pattern.toLower().toUtf8());
                }
            }
        }

        // False only when no such pattern matches `name` (which has no dot).
        bool mayMatch(const QString& name) const
        {
            if (!exact_)
                return true;
            for (const QChar c : name) {
                if (c.unicode() >= 0x80)
                    return true; // letter case beyond ASCII is the database's to judge
            }
            const QByteArray lowered = name.toLower().toUtf8();
            for (const QByteArray& pattern : patterns_) {
                if (::fnmatch(pattern.constData(), lowered.constData(), 0) == 0)
                    return true;
            }
            return false;
        }

    private:
        std::vector<QByteArray> patterns_;
        // A single pattern with a bracket or backslash turns this false, and from then on every
        // name without a dot is passed to the database.
        bool exact_ = true;
    };

    const DotlessPatterns& dotlessPatterns()
    {
        // Built at the first name without a dot, since it goes through all the types of the
        // database.
        std::call_once(patternsOnce_, [this] { dotlessPatterns_.emplace(); });
        return *dotlessPatterns_;
    }

    static QString described(const QMimeType& type)
    {
        // The database answers with its default type when nothing matches; that counts as no known
        // type and gives an empty text.
        if (!type.isValid() || type.isDefault())
            return {};
        QString text = type.comment();
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }

    static TypeFacts lookUp(const QString& name)
    {
        // MatchExtension decides by the name alone, so no file is opened and a bare name without
        // its folder is enough.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        TypeFacts answer;
        answer.kind = described(type);
        if (type.isValid() && !type.isDefault()) {
            const QString mime = type.name();
            // For PDF the test is inheritance, so types derived from it count too.
            answer.preview = mime.startsWith(QLatin1String("image/")) ||
                             mime.startsWith(QLatin1String("video/")) ||
                             type.inherits(QStringLiteral("application/pdf"));
        }
        return answer;
    }

    std::mutex mutex_;
    QHash<QString, TypeFacts> facts_;
    std::once_flag folderOnce_;
    QString folderKind_;
    std::once_flag linkOnce_;
    QString linkKind_;
    std::once_flag patternsOnce_;
    std::optional<DotlessPatterns> dotlessPatterns_;
};

TypeCache& typeCache()
{
    // Built at the first call, once even when threads arrive together.
    static TypeCache cache;
    return cache;
}

// Feeds one more value into a running hash.
template <typename T> size_t mixed(size_t seed, const T& value)
{
    // The shifted seed makes the result depend on the order of the values, so a width of 3 with a
    // height of 4 does not simply hash like 4 with 3.
    return seed ^ (qHash(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

QDateTime modificationDate(const struct stat& info)
{
    // Cut to whole milliseconds: 5 s and 1,999,999 ns give 5001. The nanoseconds count forward
    // before 1970 as well, so -1 s and 500,000,000 ns give -500.
    const qint64 milliseconds =
        qint64(info.st_mtim.tv_sec) * 1000 + qint64(info.st_mtim.tv_nsec) / 1'000'000;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

} // namespace

QString ViewMode::rawValue(Value mode)
{
    return viewModeNames[mode];
}

std::optional<ViewMode::Value> ViewMode::fromRawValue(const QString& raw)
{
    const auto index = indexOfName(viewModeNames, raw);
    return index ? std::optional(all[*index]) : std::nullopt;
}

QString ViewChoice::translatedTitle() const
{
    return QCoreApplication::translate("ViewChoice", title);
}

// Three choices share the mode `icons` and differ in icon size, so the mode alone does not
// identify a choice. The titles are only marked for translation here and stay English in the
// table; translatedTitle looks them up at each call.
const std::array<ViewChoice, 8>& ViewChoice::all()
{
    static const std::array<ViewChoice, 8> choices = {{
        {QT_TRANSLATE_NOOP("ViewChoice", "Extra large icons"), "rectangle", ViewMode::icons, 256},
        {QT_TRANSLATE_NOOP("ViewChoice", "Large icons"), "rectangle.inset.filled", ViewMode::icons,
         160},
        {QT_TRANSLATE_NOOP("ViewChoice", "Medium icons"), "square", ViewMode::icons, 96},
        {QT_TRANSLATE_NOOP("ViewChoice", "Small icons"), "square.grid.3x3", ViewMode::smallIcons,
         std::nullopt},
        {QT_TRANSLATE_NOOP("ViewChoice", "List"), "list.dash", ViewMode::flowList, std::nullopt},
        {QT_TRANSLATE_NOOP("ViewChoice", "Details"), "list.bullet", ViewMode::list, std::nullopt},
        {QT_TRANSLATE_NOOP("ViewChoice", "Tiles"), "rectangle.grid.2x2", ViewMode::tiles,
         std::nullopt},
        {QT_TRANSLATE_NOOP("ViewChoice", "Content"), "list.bullet.below.rectangle",
         ViewMode::content, std::nullopt},
    }};
    return choices;
}

QString SortColumn::rawValue(Value column)
{
    return sortColumnNames[column];
}

std::optional<SortColumn::Value> SortColumn::fromRawValue(const QString& raw)
{
    const auto index = indexOfName(sortColumnNames, raw);
    return index ? std::optional(all[*index]) : std::nullopt;
}

QString MediaInfo::durationText() const
{
    // Written as a negated comparison so that NaN is turned away too; `<= 0` would let it through.
    if (!duration || !(*duration > 0))
        return {};
    // Beyond this many seconds the hours would not fit a 64-bit count: show them as that.
    constexpr double largest = 9.0e15;
    // Rounded before it is split, so that the carry reaches the larger units: 59.6 shows as "1:00"
    // and 3599.5 as "1:00:00".
    const double rounded = std::round(std::min(*duration, largest));
    const auto seconds = qint64(rounded);
    const qint64 minutes = (seconds / 60) % 60;
    const qint64 rest = seconds % 60;
    if (seconds < 3600)
        return QString::asprintf("%lld:%02lld", static_cast<long long>(minutes),
                                 static_cast<long long>(rest));
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                             static_cast<long long>(minutes), static_cast<long long>(rest));
}

size_t qHash(const MediaInfo& info, size_t seed)
{
    const auto mixOptional = [&](const auto& value) {
        // Presence goes in before the value, which tells an absent width from a width of 0.
        seed = mixed(seed, value.has_value());
        if (value)
            seed = mixed(seed, *value);
    };
    mixOptional(info.width);
    mixOptional(info.height);
    mixOptional(info.duration);
    mixOptional(info.dateTaken);
    return seed;
}

std::optional<FileItem> FileItem::make(const QString& url)
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0 is the root itself: "/etc" lies in "/", where left(0) would give an empty
    // path. "/home/docs" gives "/home".
    const QString folder = slash <= 0 ? QStringLiteral("/") : url.left(slash);
    return make(url, hiddenNamesIn(folder));
}

std::optional<FileItem> FileItem::make(const QString& url, const QSet<QString>& hiddenNames)
{
    const QByteArray encoded = platform::encodePath(url);
    struct stat own {};
    // lstat looks at the link and not its target, so a dangling link still gives an item.
    if (::lstat(encoded.constData(), &own) != 0)
        return std::nullopt;

    FileItem item;
    item.url = url;
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    // A path ending in a slash would leave the name empty, so `url` must come without one.
    item.name = url.mid(slash + 1);
    item.isSymlink = S_ISLNK(own.st_mode);
    if (item.isSymlink) {
        // A link to a folder lists and opens as a folder; a dangling one as a file.
        struct stat target {};
        item.isDirectory = ::stat(encoded.constData(), &target) == 0 && S_ISDIR(target.st_mode);
    } else {
        item.isDirectory = S_ISDIR(own.st_mode);
    }
    item.isHidden = item.name.startsWith(QLatin1Char('.')) || hiddenNames.contains(item.name);
    // The rest describes the entry itself, a link included.
    item.size = S_ISDIR(own.st_mode) ? 0 : qint64(own.st_size);
    item.modified = modificationDate(own);
    // kindFor reads the name and the link and folder flags, so these must be set before it runs.
    item.kind = kindFor(item);
    item.tags = platform::fileTags(url);
    return item;
}

// Type, size and time come from the entry, without another stat for each row; the tags are still
// fetched item by item. Rules for hidden names and kinds must stay in step with make, or the same
// file would compare unequal depending on how its item was built.
FileItem FileItem::listed(const QString& url, const QString& name,
                          const platform::FolderEntry& entry, const QSet<QString>& hiddenNames)
{
    FileItem item;
    item.url = url;
    item.name = name;
    item.isSymlink = entry.isSymlink;
    item.isDirectory = entry.isDirectory;
    item.isHidden = name.startsWith(QLatin1Char('.')) || hiddenNames.contains(name);
    item.size = entry.size;
    item.modified = QDateTime::fromMSecsSinceEpoch(entry.modifiedMilliseconds, Qt::UTC);
    item.kind = kindFor(item);
    item.tags = platform::fileTags(url);
    return item;
}

QSet<QString> FileItem::hiddenNamesIn(const QString& folder)
{
    return platform::hiddenNames(folder);
}

QString FileItem::kindFor(const FileItem& item)
{
    // A link to a file is a link, whatever its name says (its size is its own, the target text's
    // length); a link to a folder lists as a folder.
    if (item.isSymlink && !item.isDirectory)
        return typeCache().linkKind();
    return kindForName(item.name, item.isDirectory);
}

QString FileItem::kindForName(const QString& name, bool isDirectory)
{
    // A folder's name plays no part: a folder called "photos.zip" has the folder's kind.
    return isDirectory ? typeCache().folderKind() : typeCache().facts(name).kind;
}

const QDateTime& FileItem::distantPast()
{
    static const QDateTime date(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

qint64 FileItem::sizeSortKey() const
{
    // The -1 puts unmeasured folders below measured empty ones, whose size is 0.
    if (isDirectory)
        return folderSize.value_or(-1);
    return size;
}

qint64 FileItem::pixelSortKey() const
{
    if (!media)
        return 0;
    // 4000 by 3000 gives 12,000,000; with only one side known the product is 0, the same key as an
    // item without media.
    return media->width.value_or(0) * media->height.value_or(0);
}

double FileItem::durationSortKey() const
{
    return media ? media->duration.value_or(0.0) : 0.0;
}

QDateTime FileItem::dateTakenSortKey() const
{
    if (media && media->dateTaken)
        return *media->dateTaken;
    // Undated items share one key that comes before any real picture date.
    return distantPast();
}

bool FileItem::hasVisualPreview() const
{
    // Keeps a folder named "trip.jpg" from being treated as a picture.
    if (isDirectory && !isPackage)
        return false;
    return typeCache().facts(name).preview;
}

// Mixes in the fields that the defaulted equality compares, so equal items hash alike. A field
// left out of equality must stay out of here as well.
size_t qHash(const FileItem& item, size_t seed)
{
    seed = mixed(seed, item.url);
    seed = mixed(seed, item.name);
    seed = mixed(seed, item.isDirectory);
    seed = mixed(seed, item.isPackage);
    seed = mixed(seed, item.isHidden);
    seed = mixed(seed, item.isSymlink);
    seed = mixed(seed, item.size);
    seed = mixed(seed, item.modified);
    seed = mixed(seed, item.kind);
    seed = mixed(seed, item.depth);
    seed = mixed(seed, item.folderSize.has_value());
    if (item.folderSize)
        seed = mixed(seed, *item.folderSize);
    // The count goes in before the tags and marks where the list ends, apart from the media that
    // follows.
    seed = mixed(seed, item.tags.size());
    for (const QString& tag : item.tags)
        seed = mixed(seed, tag);
    seed = mixed(seed, item.media.has_value());
    if (item.media)
        seed = qHash(*item.media, seed);
    seed = mixed(seed, item.isVirtual);
    return seed;
}
