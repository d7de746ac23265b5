#include "explorer/fileops/archive_reader.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "platform/character_locale.h"

#include <QFile>
#include <QList>

#include <archive.h>
#include <archive_entry.h>
#include <mutex>

namespace {

constexpr size_t openBlockSize = 65536;

// Entry names decode as UTF-8 only under a UTF-8 character locale. The programs choose one
// as they start; this is the guard for a process that did not.
void ensureUtf8Names()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!platform::isUtf8CharacterLocale())
            platform::useUtf8CharacterLocale();
    });
}

QString libraryText(struct archive* handle)
{
    const char* text = handle ? ::archive_error_string(handle) : nullptr;
    return text ? QString::fromLocal8Bit(text) : QString();
}

// Results of warning level or better go on; failures end the read.
bool isReadFailure(int result)
{
    return result < ARCHIVE_WARN;
}

QString rawText(const char* utf8, const char* local)
{
    if (utf8)
        return QString::fromUtf8(utf8);
    return local ? QString::fromLocal8Bit(local) : QString();
}

} // namespace

void ArchiveReader::Free::operator()(struct archive* handle) const
{
    ::archive_read_free(handle);
}

ArchiveReader::ArchiveReader(const QString& path, struct archive* handle)
    : path_(path), handle_(handle)
{}

ArchiveReader::~ArchiveReader() = default;

FileResult<std::unique_ptr<ArchiveReader>> ArchiveReader::open(const QString& path)
{
    ensureUtf8Names();
    struct archive* handle = ::archive_read_new();
    if (!handle)
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Could not read the archive."))};
    std::unique_ptr<ArchiveReader> reader(new ArchiveReader(path, handle));
    ::archive_read_support_filter_all(handle);
    ::archive_read_support_format_all(handle);
    if (isReadFailure(::archive_read_open_filename(handle, QFile::encodeName(path).constData(),
                                                   openBlockSize)))
        return reader->error();
    return reader;
}

FileOpError ArchiveReader::error() const
{
    return archiveError(path_, libraryText(handle_.get()));
}

FileOpError ArchiveReader::archiveError(const QString& archivePath, const QString& text)
{
    const QString name = FileNames::nameOf(archivePath);
    if (text.contains(QLatin1String("passphrase"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("encrypt"), Qt::CaseInsensitive))
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                          "“%1” is password-protected. Tavelin "
                                          "Explorer cannot open protected archives yet."))
                .arg(name)};
    return FileOpError{
        FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "“%1” could not be read. %2")).arg(name, text)};
}

FileResult<bool> ArchiveReader::next()
{
    entry_ = nullptr;
    const int result = ::archive_read_next_header(handle_.get(), &entry_);
    if (result == ARCHIVE_EOF)
        return false;
    if (isReadFailure(result) || !entry_)
        return error();
    return true;
}

std::optional<QString> ArchiveReader::normalisedPath(const QString& raw)
{
    QStringList parts;
    for (const QString& part : raw.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return std::nullopt;
        parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

std::optional<ArchiveReader::Header> ArchiveReader::header() const
{
    if (!entry_)
        return std::nullopt;
    const QString raw =
        rawText(::archive_entry_pathname_utf8(entry_), ::archive_entry_pathname(entry_));
    const std::optional<QString> path = normalisedPath(raw);
    if (!path)
        return std::nullopt;
    const qsizetype slash = path->lastIndexOf(QLatin1Char('/'));
    const QStringView last = QStringView(*path).mid(slash + 1);
    if (path->startsWith(QLatin1String("__MACOSX")) &&
        (path->size() == 8 || path->at(8) == QLatin1Char('/')))
        return std::nullopt;
    if (last.startsWith(QLatin1String("._")) || last == QLatin1String(".DS_Store"))
        return std::nullopt;

    Header header;
    const unsigned type = unsigned(::archive_entry_filetype(entry_)) & 0xF000u;
    const bool isDirectory = type == 0x4000u || raw.endsWith(QLatin1Char('/'));
    if (!isDirectory && type != 0x8000u && type != 0)
        return std::nullopt;
    header.entry.path = *path;
    header.entry.isDirectory = isDirectory;
    header.entry.size = isDirectory ? 0 : std::max<qint64>(::archive_entry_size(entry_), 0);
    header.entry.modified = qint64(::archive_entry_mtime(entry_));
    header.permissions = unsigned(::archive_entry_perm(entry_)) & 0777u;
    if (!isDirectory && header.entry.size == 0) {
        const QString target =
            rawText(::archive_entry_hardlink_utf8(entry_), ::archive_entry_hardlink(entry_));
        if (!target.isEmpty()) {
            // A hard link to nothing the explorer could reach has no data to give.
            const std::optional<QString> source = normalisedPath(target);
            if (!source || *source == *path)
                return std::nullopt;
            header.linkSource = *source;
        }
    }
    return header;
}

FileResult<void> ArchiveReader::skipData()
{
    if (isReadFailure(::archive_read_data_skip(handle_.get())))
        return error();
    return {};
}

FileResult<qint64> ArchiveReader::read(char* buffer, qint64 size)
{
    const la_ssize_t count = ::archive_read_data(handle_.get(), buffer, size_t(size));
    if (count >= 0)
        return qint64(count);
    if (entry_ && ::archive_entry_is_encrypted(entry_)) {
        const QString path =
            rawText(::archive_entry_pathname_utf8(entry_), ::archive_entry_pathname(entry_));
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                          "“%1” is password-protected. Tavelin "
                                          "Explorer cannot extract protected files yet."))
                .arg(FileNames::nameOf(normalisedPath(path).value_or(path)))};
    }
    return error();
}
