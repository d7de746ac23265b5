/*
 * Reads the desktop entries and association lists that a Linux desktop keeps in its data and
 * config folders, and answers which applications exist, which open a type, and what command starts
 * one. Folders are held most important first, and entryFiles() and listFiles() rely on that order.
 * entry() and applicationsFor() go through installed(), which keeps one reading behind a mutex and
 * renews it when the stamp of folders and lists changes; applications() reads the files afresh.
 * read() admits only entries whose program can be found, and commandLine() later expands such an
 * entry for a file.
 */
#include "platform/linux/desktop_applications.h"

#include "platform/file_system.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <QUrl>

#include <algorithm>
#include <mutex>
#include <sys/stat.h>
#include <time.h>

namespace platform {

namespace {

const QString desktopTerminal = QStringLiteral("/usr/bin/x-terminal-emulator");

// The groups of one key file: group name -> key -> raw value.
using KeyFile = QHash<QString, QHash<QString, QString>>;

// Reads a key file; none, with the reason, when it is too large or not UTF-8 (a missing or
// unreadable file is an empty one).
std::optional<KeyFile> readKeyFile(const QString& path, const char** skipped)
{
    // `skipped` is set only when the result is none, so callers may use it as a reason in that
    // case alone.
    KeyFile groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    // One byte more than the limit is asked for, which tells a file of exactly the limit
    // (accepted) from a longer one without reading the rest.
    const QByteArray bytes = file.read(DesktopApplications::largestFile + 1);
    if (bytes.size() > DesktopApplications::largestFile) {
        *skipped = "larger than 1 MiB";
        return std::nullopt;
    }
    // A stateless decoder also reports a character cut off at the end of the data as an error,
    // instead of holding it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        *skipped = "not valid UTF-8";
        return std::nullopt;
    }
    QString group;
    for (const QStringView raw : QStringTokenizer(text, QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of a file with Windows line ends.
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).toString();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Drops a line without "=", one with nothing before it, and one that stands before the
        // first group header.
        if (equals <= 0 || group.isEmpty())
            continue;
        const QString key = line.left(equals).trimmed().toString();
        // The first value of a key counts.
        QHash<QString, QString>& values = groups[group];
        // A group whose header appears twice goes into the same hash, so the earlier value wins
        // across both parts.
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed().toString());
    }
    return groups;
}

// A value of type string: \s, \n, \t, \r and \\ stand for their characters.
QString unescaped(const QString& raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            value += c;
            continue;
        }
        // Takes the escaped character along, so the second half of "\\" does not start another
        // escape. An unknown pair such as "\x" keeps both characters.
        const QChar next = raw[++i];
        if (next == QLatin1Char('s'))
            value += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            value += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            value += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            value += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            value += QLatin1Char('\\');
        else
            value += QLatin1Char('\\') + next;
    }
    return value;
}

// A list value: items ended by ";" ("\;" is a semicolon inside an item).
QStringList listValue(const QString& raw)
{
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Only "\;" is resolved while splitting; other escapes stay for unescaped(), which sees
        // one whole item. The value "a\;b;c;" gives "a;b" and "c".
        if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size() && raw[i + 1] == QLatin1Char(';')) {
            item += QLatin1Char(';');
            ++i;
        } else if (raw[i] == QLatin1Char(';')) {
            items << unescaped(item).trimmed();
            item.clear();
        } else {
            item += raw[i];
        }
    }
    // The last item may lack its ";". When it has one, the empty remainder added here is taken out
    // again by the next line.
    items << unescaped(item).trimmed();
    items.removeAll(QString());
    return items;
}

// A localized key's value for the user's language: Key[ll_CC], Key[ll], then Key.
QString localized(const QHash<QString, QString>& group, const QString& key)
{
    const QString locale = QLocale().name(); // "fr_FR"
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    // For "fr_FR" the key Name is looked up as Name[fr_FR], then Name[fr]. A translation that is
    // present but empty still counts as found.
    for (const QString& suffix : {locale, language}) {
        const auto found = group.find(key + QLatin1Char('[') + suffix + QLatin1Char(']'));
        if (found != group.end())
            return unescaped(*found);
    }
    return unescaped(group.value(key));
}

// A localized list key's items for the user's language, found as `localized` finds a value.
QStringList localizedList(const QHash<QString, QString>& group, const QString& key)
{
    const QString locale = QLocale().name();
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    for (const QString& suffix : {locale, language}) {
        const auto found = group.find(key + QLatin1Char('[') + suffix + QLatin1Char(']'));
        if (found != group.end())
            return listValue(*found);
    }
    return listValue(group.value(key));
}

// Only the exact lower-case word counts; "True", "1" and a missing key are all false.
bool isTrue(const QString& raw)
{
    return raw == QLatin1String("true");
}

// A MIME type as the database names it (aliases resolved).
QString canonicalType(const QString& name)
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(name);
    // A type the database does not know keeps its own name, so an entry that declares it can still
    // match a request for it.
    return type.isValid() ? type.name() : name;
}

// Gives the path to run, or an empty string. An absolute path must be an executable file (a folder
// can carry the execute bit too), a bare name is searched in PATH, and a relative path with a
// slash is refused because it would depend on the current folder.
QString findProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    if (QDir::isAbsolutePath(program))
        return QFileInfo(program).isExecutable() && QFileInfo(program).isFile() ? program
                                                                                : QString();
    if (program.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::findExecutable(program);
}

QStringList splitEnvironmentList(const QString& value, const QStringList& fallback)
{
    QStringList folders;
    for (const QString& folder : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative folders are ignored. "share:/opt/share/" gives "/opt/share" alone, and a value
        // with no absolute folder gives the fallback.
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder);
    }
    return folders.isEmpty() ? fallback : folders;
}

} // namespace

// One reading of what the desktop has installed.
struct DesktopApplications::Installed {
    // The state of the folders and lists as it was just before this reading, compared with a new
    // stamp to decide whether the reading still holds.
    QByteArray stamp;
    QHash<QString, std::optional<Entry>> entries; // every entry file by id; none when unusable
    QStringList ids;                              // the ids, sorted
    QList<KeyFile> lists;                         // the lists that exist, most important first
};

// Kept behind a pointer because a mutex cannot be moved while DesktopApplications can. The mutex
// guards the other two fields. Readings are shared and const, so a caller can go on using one
// after it has been replaced here.
struct DesktopApplications::Memory {
    std::mutex mutex;
    std::shared_ptr<const Installed> installed;
    quint64 readings = 0;
};

DesktopApplications::DesktopApplications(Folders folders)
    : folders_(std::move(folders)), memory_(std::make_unique<Memory>())
{}

// These are defined here because Memory must be a complete type where its pointer is destroyed. A
// moved-from object has no Memory, so readings() and installed() must not be called on it.
DesktopApplications::~DesktopApplications() = default;
DesktopApplications::DesktopApplications(DesktopApplications&&) noexcept = default;
DesktopApplications& DesktopApplications::operator=(DesktopApplications&&) noexcept = default;

quint64 DesktopApplications::readings() const
{
    const std::lock_guard lock(memory_->mutex);
    return memory_->readings;
}

// Joins path, modification time and size of each applications folder, its subfolders and each list
// file into one key. A folder's time moves when an entry is added, removed or replaced by
// renaming, so single entry files are not part of it.
QByteArray DesktopApplications::stamp(bool* recent) const
{
    // Times within this much of now may yet change without changing (a file system's tick).
    constexpr qint64 settled = 2'000'000'000;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    *recent = false;
    QByteArray stamp;
    const auto add = [&](const QString& path) {
        stamp += QFile::encodeName(path);
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
            // A missing path is recorded too, so its later appearance changes the stamp.
            stamp += "\n-\n";
            return;
        }
        const qint64 modified = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        // A file changed 1.5 seconds ago gives 1,500,000,000, below the limit, and marks the stamp
        // as recent. A time in the future gives a negative difference and does the same.
        if (nowNs - modified < settled)
            *recent = true;
        stamp += '\n' + QByteArray::number(modified) + '\n' +
                 QByteArray::number(qint64(info.st_size)) + '\n';
    };
    for (const QString& data : folders_.data) {
        const QString root = data + QStringLiteral("/applications");
        add(root);
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            add(it.next());
    }
    for (const QString& list : listFiles())
        add(list);
    return stamp;
}

std::shared_ptr<const DesktopApplications::Installed> DesktopApplications::installed() const
{
    bool recent = false;
    // The stamp is taken before the files are read. If something changes in between, the reading
    // is stored under the older stamp and the next call sees a difference and reads again.
    const QByteArray now = stamp(&recent);
    // Held through the whole reading, so threads that arrive together wait for one result instead
    // of each reading the folders.
    const std::lock_guard lock(memory_->mutex);
    if (memory_->installed && memory_->installed->stamp == now)
        return memory_->installed;
    auto reading = std::make_shared<Installed>();
    reading->stamp = now;
    const QHash<QString, QString> files = entryFiles();
    // An unusable entry is stored as none, not left out, so its id remains known as a file that
    // cannot be used.
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        reading->entries.insert(file.key(), read(file.key(), file.value()));
    reading->ids = files.keys();
    reading->ids.sort();
    for (const QString& list : listFiles()) {
        // Lists that do not exist are passed over, while the order of importance is kept for those
        // that do.
        if (!QFileInfo::exists(list))
            continue;
        const char* skipped = nullptr;
        if (std::optional<KeyFile> keys = readKeyFile(list, &skipped))
            reading->lists << std::move(*keys);
        else
            noteSkipped(list, skipped);
    }
    ++memory_->readings;
    // A reading that may have missed a change is used once and not kept.
    memory_->installed = recent ? nullptr : reading;
    return reading;
}

DesktopApplications::Folders DesktopApplications::environmentFolders()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = QDir::homePath();
    const auto base = [&](const char* variable, const QString& fallback) {
        const QString value = environment.value(QString::fromLatin1(variable));
        // An unset variable gives an empty value, which is not absolute, so it takes the same
        // fallback as a relative path.
        return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
    };
    Folders folders;
    // The user's own folder goes in first and the system folders follow; the lookups below take
    // the first match, so this order decides who wins.
    folders.config << base("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    folders.config << splitEnvironmentList(environment.value(QStringLiteral("XDG_CONFIG_DIRS")),
                                           {QStringLiteral("/etc/xdg")});
    folders.data << base("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    folders.data << splitEnvironmentList(
        environment.value(QStringLiteral("XDG_DATA_DIRS")),
        {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (const QString& desktop : environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                                      .split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.desktops << desktop.toLower();
    return folders;
}

DesktopApplications::Folders DesktopApplications::withProgramData(Folders folders,
                                                                  const QString& programFolder)
{
    // For a program in /opt/tool/bin this gives /opt/tool/share. It is added at the end, so an
    // entry of the same id in the folders already present takes precedence.
    const QString data = QDir::cleanPath(programFolder + QStringLiteral("/../share"));
    if (programFolder.isEmpty() || folders.data.contains(data) ||
        !QFileInfo(data + QStringLiteral("/applications")).isDir())
        return folders;
    folders.data << data;
    return folders;
}

QHash<QString, QString> DesktopApplications::entryFiles() const
{
    // A folder of greater importance hides the same id further down.
    QHash<QString, QString> files;
    for (const QString& data : folders_.data) {
        const QString root = data + QStringLiteral("/applications");
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QString id = QDir(root).relativeFilePath(file);
            // An entry in a subfolder carries the folder in its id: kde/viewer.desktop becomes
            // kde-viewer.desktop.
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!files.contains(id))
                files.insert(id, file);
        }
    }
    return files;
}

// Gives an entry only when it could really be started: it must be an application, have a name and
// a command, and its program must be found. NoDisplay does not exclude it here, since such an
// entry may still open files; callers decide about it.
std::optional<DesktopApplications::Entry> DesktopApplications::read(const QString& id,
                                                                    const QString& file) const
{
    const char* skipped = nullptr;
    const std::optional<KeyFile> keys = readKeyFile(file, &skipped);
    if (!keys) {
        noteSkipped(file, skipped);
        return std::nullopt;
    }
    const KeyFile& groups = *keys;
    const auto found = groups.find(QStringLiteral("Desktop Entry"));
    if (found == groups.end())
        return std::nullopt;
    const QHash<QString, QString>& group = *found;
    // An entry marked Hidden counts as deleted. As entryFiles() has already chosen this file for
    // the id, a user's Hidden copy also removes the system's entry of the same id.
    if (group.value(QStringLiteral("Type")) != QLatin1String("Application") ||
        isTrue(group.value(QStringLiteral("Hidden"))))
        return std::nullopt;
    Entry entry;
    entry.id = id;
    entry.file = file;
    entry.name = localized(group, QStringLiteral("Name"));
    entry.genericName = localized(group, QStringLiteral("GenericName"));
    entry.keywords = localizedList(group, QStringLiteral("Keywords"));
    entry.onlyShowIn = listValue(group.value(QStringLiteral("OnlyShowIn")));
    entry.notShowIn = listValue(group.value(QStringLiteral("NotShowIn")));
    entry.icon = localized(group, QStringLiteral("Icon"));
    entry.exec = unescaped(group.value(QStringLiteral("Exec")));
    entry.tryExec = unescaped(group.value(QStringLiteral("TryExec")));
    entry.workingFolder = unescaped(group.value(QStringLiteral("Path")));
    entry.startupWMClass = unescaped(group.value(QStringLiteral("StartupWMClass")));
    entry.terminal = isTrue(group.value(QStringLiteral("Terminal")));
    entry.noDisplay = isTrue(group.value(QStringLiteral("NoDisplay")));
    for (const QString& type : listValue(group.value(QStringLiteral("MimeType"))))
        entry.mimeTypes << canonicalType(type);
    entry.categories = listValue(group.value(QStringLiteral("Categories")));
    if (entry.name.isEmpty() || entry.exec.isEmpty())
        return std::nullopt;
    // TryExec names a program whose absence means the application is not installed, even when Exec
    // itself could run.
    if (!entry.tryExec.isEmpty() && findProgram(entry.tryExec).isEmpty())
        return std::nullopt;
    const std::optional<QStringList> arguments = splitExec(entry.exec);
    if (!arguments || arguments->isEmpty() || findProgram(arguments->first()).isEmpty())
        return std::nullopt;
    return entry;
}

std::optional<DesktopApplications::Entry> DesktopApplications::entryAt(const QString& file) const
{
    // The id is the bare file name, so a file from a subfolder does not get the folder prefix that
    // entryFiles() would give it.
    return read(QFileInfo(file).fileName(), file);
}

std::optional<DesktopApplications::Entry> DesktopApplications::entry(const QString& id) const
{
    const std::shared_ptr<const Installed> desktop = installed();
    // An unknown id and an unusable entry both come back as none.
    return desktop->entries.value(id);
}

QList<DesktopApplications::Entry> DesktopApplications::applications() const
{
    // Works from the files directly: the kept reading is neither used nor renewed, and readings()
    // does not rise. Sorting makes the order independent of the hash.
    const QHash<QString, QString> files = entryFiles();
    QStringList ids = files.keys();
    ids.sort();
    QList<Entry> entries;
    for (const QString& id : std::as_const(ids)) {
        if (std::optional<Entry> entry = read(id, files.value(id)))
            entries << std::move(*entry);
    }
    return entries;
}

QList<DesktopApplications::Entry> DesktopApplications::menuApplications() const
{
    QList<Entry> entries = applications();
    entries.removeIf([this](const Entry& entry) { return !shownOn(entry, folders_.desktops); });
    return entries;
}

// NotShowIn is tested before OnlyShowIn, so a desktop named in both does not show the entry. With
// "gnome" as the desktop, OnlyShowIn=KDE; hides it; when no desktop is known, a non-empty
// OnlyShowIn hides it as well.
bool DesktopApplications::shownOn(const Entry& entry, const QStringList& desktops)
{
    if (entry.noDisplay)
        return false;
    const auto named = [&desktops](const QStringList& names) {
        return std::any_of(names.cbegin(), names.cend(), [&desktops](const QString& name) {
            return desktops.contains(name, Qt::CaseInsensitive);
        });
    };
    if (named(entry.notShowIn))
        return false;
    return entry.onlyShowIn.isEmpty() || named(entry.onlyShowIn);
}

void DesktopApplications::noteSkipped(const QString& file, const char* reason)
{
    // Each reading makes a new reader (the start menu's index, at every change of a folder): a
    // file is said once in the process while it stays as it is. Files are read under a
    // reader's lock, so this one is apart.
    static std::mutex mutex;
    static QSet<QString> said;
    const QFileInfo info(file);
    // Size and time are part of the key, so a file that was edited and is still unusable is
    // reported once more.
    const QString key = file + QLatin1Char('\n') + QString::number(info.size()) +
                        QLatin1Char('\n') +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
    {
        const std::lock_guard lock(mutex);
        if (said.contains(key))
            return;
        said.insert(key);
    }
    qWarning("Applications: %s is skipped: %s", qPrintable(file), reason);
}

// A cheaper sign of change for callers: folder times in milliseconds, without the association
// lists that the other stamp() covers.
QList<qint64> DesktopApplications::stamp() const
{
    QList<qint64> stamp;
    for (const QString& data : folders_.data) {
        const QString root = data + QStringLiteral("/applications");
        const QFileInfo info(root);
        // The -1 marks a missing folder, so its creation changes the list.
        stamp << (info.isDir() ? info.lastModified().toMSecsSinceEpoch() : -1);
        if (!info.isDir())
            continue;
        // Entries kept in subfolders.
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            stamp << it.fileInfo().lastModified().toMSecsSinceEpoch();
        }
    }
    return stamp;
}

QString DesktopApplications::identifier(const Entry& entry)
{
    QString id = entry.id;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

// Tries the surest sign first: the entry's StartupWMClass against the window's class or instance,
// then the entry's id or program name, then the path of the executable. Each step goes through all
// entries before the next begins, so a weak match early in the order cannot beat a strong one
// further down.
std::optional<DesktopApplications::Entry>
DesktopApplications::entryForProgram(const QList<Entry>& entries, const Program& program)
{
    // Shown entries first, then by id.
    QList<const Entry*> order;
    // Pointers into `entries` avoid copying while sorting; the list must stay unchanged until the
    // function returns.
    for (const Entry& entry : entries)
        order << &entry;
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        if (a->noDisplay != b->noDisplay)
            return !a->noDisplay;
        return a->id < b->id;
    });
    const auto first = [&](const auto& matches) -> std::optional<Entry> {
        for (const Entry* entry : std::as_const(order)) {
            if (matches(*entry))
                return *entry;
        }
        return std::nullopt;
    };
    // The program an entry's command runs, when that program is the application itself: a
    // command that hands its program an operand (a script, a program to run in a terminal, a
    // jar) runs an interpreter or a launcher, whose name and executable are those of every
    // other program it runs, so nothing of it tells the entry apart.
    const auto execProgram = [](const Entry& entry) {
        const std::optional<QStringList> arguments = splitExec(entry.exec);
        if (!arguments || arguments->isEmpty())
            return QString();
        // "editor --new-window %F" gives "editor", since an option and a field code are no
        // operands. "sh /opt/tool.sh" gives an empty string, and so does a command with an
        // option's value as a separate word.
        for (qsizetype i = 1; i < arguments->size(); ++i) {
            const QString& argument = arguments->at(i);
            const bool fieldCode = argument.size() == 2 && argument.front() == QLatin1Char('%');
            if (!fieldCode && !argument.startsWith(QLatin1Char('-')))
                return QString();
        }
        return arguments->first();
    };
    const auto named = [&](const QString& name, Qt::CaseSensitivity sensitivity) {
        // An empty name never matches; otherwise an entry without StartupWMClass would fit a
        // window whose instance is empty.
        return !name.isEmpty() && (program.className.compare(name, sensitivity) == 0 ||
                                   program.instance.compare(name, sensitivity) == 0);
    };
    if (!program.className.isEmpty() || !program.instance.isEmpty()) {
        // The exact spelling is tried on all entries first, so two classes that differ in case
        // alone are still told apart.
        for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            if (auto found = first(
                    [&](const Entry& entry) { return named(entry.startupWMClass, sensitivity); }))
                return found;
        }
        if (auto found = first([&](const Entry& entry) {
                return named(identifier(entry), Qt::CaseInsensitive) ||
                       named(QFileInfo(execProgram(entry)).fileName(), Qt::CaseInsensitive);
            }))
            return found;
    }
    if (program.executable.isEmpty())
        return std::nullopt;
    // Following symbolic links lets /usr/bin/editor match a process that runs as /opt/editor/run
    // when the first is a link to the second.
    const QString executable = QFileInfo(program.executable).canonicalFilePath();
    return first([&](const Entry& entry) {
        const QString found = findProgram(execProgram(entry));
        if (found.isEmpty())
            return false;
        const QString canonical = QFileInfo(found).canonicalFilePath();
        // canonicalFilePath() is empty for a file that does not exist, so the emptiness test keeps
        // two unresolved paths from passing as equal.
        return found == program.executable || (!canonical.isEmpty() && canonical == executable);
    });
}

// Inside a folder the lists of the current desktops precede the general one, and the config
// folders precede the data folders. With "gnome" the order starts ~/.config/gnome-mimeapps.list,
// ~/.config/mimeapps.list.
QStringList DesktopApplications::listFiles() const
{
    QStringList lists;
    const auto add = [&](const QString& folder) {
        for (const QString& desktop : folders_.desktops)
            lists << folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        lists << folder + QStringLiteral("/mimeapps.list");
    };
    for (const QString& config : folders_.config)
        add(config);
    for (const QString& data : folders_.data)
        add(data + QStringLiteral("/applications"));
    return lists;
}

// The order of the result is the order of preference: for each type the default, then added
// associations, then entries that declare the type themselves. The requested type is finished
// before its parent types, so a text editor follows the programs made for a more specific text
// format.
QList<DesktopApplications::Entry>
DesktopApplications::applicationsFor(const QString& mimeType, bool parentTypes) const
{
    static const QMimeDatabase database;
    // Holding the shared pointer keeps the lists and ids referred to below alive, even if another
    // thread puts a newer reading in place.
    const std::shared_ptr<const Installed> desktop = installed();
    const auto entryOf = [&desktop](const QString& id) -> std::optional<Entry> {
        return desktop->entries.value(id);
    };
    const QList<KeyFile>& lists = desktop->lists;
    // The entries that name a type, in a stable order.
    const QStringList& ids = desktop->ids;

    QList<Entry> result;
    QSet<QString> taken;
    // Adds an entry once at most, at its first and most preferred place. Entries with NoDisplay
    // pass only when a list names them, which is what `evenHidden` says.
    const auto take = [&](const QString& id, bool evenHidden) {
        const std::optional<Entry> entry = entryOf(id);
        if (!entry || taken.contains(id) || (entry->noDisplay && !evenHidden))
            return false;
        taken.insert(id);
        result << *entry;
        return true;
    };

    QStringList types{canonicalType(mimeType)};
    const QMimeType type = database.mimeTypeForName(types.first());
    if (type.isValid() && parentTypes) {
        for (const QString& ancestor : type.allAncestors()) {
            // Nearly any file type descends from octet-stream, so following it would offer
            // programs for raw bytes with each file.
            if (ancestor != QLatin1String("application/octet-stream"))
                types << ancestor;
        }
    }
    for (const QString& name : types) {
        // The default: the first installed one the most important list names.
        for (const KeyFile& list : lists) {
            bool found = false;
            for (const QString& id :
                 listValue(list.value(QStringLiteral("Default Applications")).value(name))) {
                // Ids that are not installed are passed over, both within a list and on to the
                // next one. An entry already taken for an earlier type still counts as found here,
                // which ends the search although take() adds nothing.
                if (entryOf(id)) {
                    take(id, true);
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        // Associations added by a list hold unless a more important list removed them.
        QSet<QString> removed;
        // A list's removals are noted after its own additions, so they affect less important lists
        // and the declared types below, not the list itself. The default taken above is not
        // affected.
        for (const KeyFile& list : lists) {
            for (const QString& id :
                 listValue(list.value(QStringLiteral("Added Associations")).value(name))) {
                if (!removed.contains(id))
                    take(id, true);
            }
            for (const QString& id :
                 listValue(list.value(QStringLiteral("Removed Associations")).value(name)))
                removed.insert(id);
        }
        // The sorted ids give the same order at each call, which walking the hash would not.
        for (const QString& id : ids) {
            if (removed.contains(id) || taken.contains(id))
                continue;
            const std::optional<Entry> entry = entryOf(id);
            if (entry && entry->mimeTypes.contains(name))
                take(id, false);
        }
    }
    return result;
}

QList<DesktopApplications::Entry>
DesktopApplications::applicationsForFile(const QString& path) const
{
    static const QMimeDatabase database;
    // The type is found from the file's name and, where that is not enough, its content.
    return applicationsFor(database.mimeTypeForFile(path).name());
}

// Splits a command into arguments at spaces and tabs, with double quotes holding parts together.
// Field codes such as %f are left in place for commandLine(). Gives none for text that ends inside
// quotes.
std::optional<QStringList> DesktopApplications::splitExec(const QString& exec)
{
    QStringList arguments;
    QString argument;
    // Tracked apart from the text so that "" counts as an argument of its own, though it is empty.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\')) {
                if (i + 1 == exec.size())
                    return std::nullopt;
                // Inside quotes a backslash makes the next character literal: "a\"b" yields a"b.
                // Outside quotes it is an ordinary character.
                argument += exec[++i];
            } else {
                argument += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments << argument;
            argument.clear();
            inArgument = false;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments << argument;
    return arguments;
}

// Builds the argument list to start `entry` with one file. No shell is involved, so a path with
// spaces or quotes stays a single argument. Gives none for a malformed command, a relative path or
// a program that cannot be found.
std::optional<QStringList> DesktopApplications::commandLine(const Entry& entry, const QString& file)
{
    const std::optional<QStringList> split = splitExec(entry.exec);
    if (!split || split->isEmpty() || !QDir::isAbsolutePath(file))
        return std::nullopt;
    const QString url = fileUrlText(file);
    QStringList command;
    bool fileGiven = false;
    for (const QString& argument : *split) {
        // A file code on its own is one argument, whatever the path holds.
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F")) {
            command << file;
            fileGiven = true;
            continue;
        }
        if (argument == QLatin1String("%u") || argument == QLatin1String("%U")) {
            command << url;
            fileGiven = true;
            continue;
        }
        if (argument == QLatin1String("%i")) {
            // This code stands for two arguments or for none, so it cannot be expanded as part of
            // a longer text below.
            if (!entry.icon.isEmpty())
                command << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        // Codes inside a longer argument are replaced in place: with an entry named Editor,
        // "--title=%c" becomes "--title=Editor" and "100%%" becomes "100%". A single "%" at the
        // end is kept.
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
                expanded += argument[i];
                continue;
            }
            const QChar code = argument[++i];
            if (code == QLatin1Char('%')) {
                expanded += QLatin1Char('%');
            } else if (code == QLatin1Char('c')) {
                expanded += entry.name;
            } else if (code == QLatin1Char('k')) {
                expanded += entry.file;
            } else if (code == QLatin1Char('f')) {
                expanded += file;
                fileGiven = true;
            } else if (code == QLatin1Char('u')) {
                expanded += url;
                fileGiven = true;
            }
            // Lists inside a longer argument, the deprecated codes and unknown ones give
            // nothing.
        }
        // A code that gave nothing leaves no empty argument behind.
        if (expanded.isEmpty() && argument.size() == 2 && argument[0] == QLatin1Char('%'))
            continue;
        command << expanded;
    }
    // A command without a file code would open nothing, so the file is added as the last argument:
    // "editor" becomes "editor /tmp/a.txt".
    if (!fileGiven)
        command << file;
    // Looked up before the terminal is put in front, while the first argument is still the entry's
    // own program. The full path then replaces the bare name.
    const QString program = findProgram(command.first());
    if (program.isEmpty())
        return std::nullopt;
    command.first() = program;
    if (entry.terminal)
        command = QStringList{desktopTerminal, QStringLiteral("-e")} + command;
    return command;
}

} // namespace platform
