#include "explorer/fileops/archive_reader.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "platform/character_locale.h"
#include "platform/file_system.h"

#include <QDateTime>
#include <QFile>
#include <QList>

#include <archive.h>
#include <archive_entry.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t openBlockSize = 65536;
// The first read after a seek: the library seeks to read one header (a zip's local headers,
// one per entry), so a whole block there would be copied for a few dozen bytes. Each read that
// follows without a seek doubles, back up to the whole block.
constexpr size_t seekBlockSize = 4096;
// A damaged header the library asks to read again is passed over at most this many times in
// a row (each time the library moves on by at least one block).
constexpr int maxHeaderRetries = 4096;
// A pass reads at most this many times the archive's size, plus this much: every format
// reads its file about once; more means a damaged archive that goes round in circles.
constexpr qint64 readFactor = 4;
constexpr qint64 readAllowance = qint64(64) << 20;
// Compressed archives from this size on are decompressed on a thread of their own.
constexpr qint64 decompressedApartSize = qint64(1) << 20;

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

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
qsizetype utf8Sequence(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint8(bytes[i]); };
    const quint8 lead = byte(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    quint8 low = 0x80;
    quint8 high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const quint8 next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Whether a symbolic link at `path` (normalised) pointing at `target` leads out of the folder
// the archive is written to.
bool leadsOutside(const QByteArray& path, const QByteArray& target)
{
    if (target.startsWith('/'))
        return true;
    qsizetype depth = path.count('/');
    for (const QByteArray& part : target.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        depth += part == ".." ? -1 : 1;
        if (depth < 0)
            return true;
    }
    return false;
}

} // namespace

// The archive file, read through the reader's own calls.
struct ArchiveReader::Source {
    int fd = -1;
    std::stop_token stop;
    qint64 budget = 0;
    qint64 read = 0;
    // Set by whichever thread reads (the pass, or its decompression).
    std::atomic<bool> cancelled{false};
    std::atomic<bool> runaway{false};
    std::vector<char> buffer = std::vector<char>(openBlockSize);
    size_t nextRead = openBlockSize;

    ~Source()
    {
        if (fd >= 0)
            ::close(fd);
    }

    static la_ssize_t readSome(struct archive* handle, void* data, const void** buffer)
    {
        auto* source = static_cast<Source*>(data);
        if (source->stop.stop_requested()) {
            source->cancelled = true;
            ::archive_set_error(handle, ECANCELED, "cancelled");
            return -1;
        }
        if (source->read > source->budget) {
            source->runaway = true;
            ::archive_set_error(handle, EFBIG, "read too much");
            return -1;
        }
        for (;;) {
            const ssize_t count = ::read(source->fd, source->buffer.data(), source->nextRead);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                ::archive_set_error(handle, errno, "%s", qPrintable(qt_error_string(errno)));
                return -1;
            }
            source->read += count;
            source->nextRead = std::min(source->nextRead * 2, source->buffer.size());
            *buffer = source->buffer.data();
            return count;
        }
    }

    static la_int64_t seekTo(struct archive*, void* data, la_int64_t offset, int whence)
    {
        auto* source = static_cast<Source*>(data);
        const off_t at = ::lseek(source->fd, off_t(offset), whence);
        if (at < 0)
            return la_int64_t(ARCHIVE_FATAL);
        source->nextRead = seekBlockSize;
        return la_int64_t(at);
    }

    static la_int64_t skipOver(struct archive*, void* data, la_int64_t request)
    {
        auto* source = static_cast<Source*>(data);
        const off_t from = ::lseek(source->fd, 0, SEEK_CUR);
        if (from < 0 || request <= 0)
            return 0;
        const off_t to = ::lseek(source->fd, off_t(request), SEEK_CUR);
        return to < 0 ? 0 : la_int64_t(to - from);
    }
};

void ArchiveReader::Free::operator()(struct archive* handle) const
{
    ::archive_read_free(handle);
}

// The file decompressed by the library's filters (any it reads) on a thread of its own, handed
// to the pass in pieces: while the pass reads headers and data, the next pieces are being
// decompressed.
class ArchiveReader::Decompression {
public:
    // Takes the decompressing handle, opened on the file and at its one raw entry.
    explicit Decompression(struct archive* handle, Source& source)
        : handle_(handle), source_(source), thread_([this] { run(); })
    {}

    ~Decompression()
    {
        {
            std::lock_guard guard(lock_);
            quit_ = true;
        }
        room_.notify_all();
        thread_.join();
    }

    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    // The pass's read call: the next piece (kept until the next call), 0 at the end, -1 on a
    // failure, with the decompressing handle's reason.
    static la_ssize_t readSome(struct archive* handle, void* data, const void** buffer)
    {
        auto* self = static_cast<Decompression*>(data);
        if (self->source_.stop.stop_requested()) {
            self->source_.cancelled = true;
            ::archive_set_error(handle, ECANCELED, "cancelled");
            return -1;
        }
        std::unique_lock lock(self->lock_);
        self->ready_.wait(lock, [self] { return !self->pieces_.empty() || self->ended_; });
        if (self->pieces_.empty()) {
            if (self->failure_.isEmpty())
                return 0;
            ::archive_set_error(handle, self->failureCode_, "%s", self->failure_.constData());
            return -1;
        }
        self->current_ = std::move(self->pieces_.front());
        self->pieces_.pop_front();
        self->room_.notify_one();
        *buffer = self->current_.data();
        return la_ssize_t(self->current_.size());
    }

private:
    static constexpr size_t pieceSize = 256 * 1024;
    static constexpr size_t piecesAhead = 8;

    void run()
    {
        for (;;) {
            std::vector<char> piece(pieceSize);
            const la_ssize_t length = ::archive_read_data(handle_.get(), piece.data(), piece.size());
            std::unique_lock lock(lock_);
            if (length <= 0) {
                if (length < 0) {
                    const char* reason = ::archive_error_string(handle_.get());
                    failure_ = reason && *reason ? QByteArray(reason) : QByteArray("read error");
                    failureCode_ = ::archive_errno(handle_.get());
                }
                ended_ = true;
                ready_.notify_one();
                return;
            }
            piece.resize(size_t(length));
            room_.wait(lock, [this] { return pieces_.size() < piecesAhead || quit_; });
            if (quit_)
                return;
            pieces_.push_back(std::move(piece));
            ready_.notify_one();
        }
    }

    std::unique_ptr<struct archive, Free> handle_;
    Source& source_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<std::vector<char>> pieces_;
    std::vector<char> current_;
    QByteArray failure_;
    int failureCode_ = 0;
    bool ended_ = false;
    bool quit_ = false;
    std::thread thread_;
};

ArchiveReader::ArchiveReader(const QString& path, struct archive* handle,
                             std::unique_ptr<Source> source)
    : path_(path), source_(std::move(source)), handle_(handle)
{}

ArchiveReader::~ArchiveReader() = default;

FileResult<std::unique_ptr<ArchiveReader>> ArchiveReader::open(const QString& path,
                                                               std::stop_token stop)
{
    ensureUtf8Names();
    auto source = std::make_unique<Source>();
    source->stop = std::move(stop);
    source->fd = ::open(platform::encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (source->fd < 0) {
        const int error = errno;
        return archiveError(path, qt_error_string(error));
    }
    struct stat info {};
    const qint64 size = ::fstat(source->fd, &info) == 0 ? qint64(info.st_size) : 0;
    source->budget = (size > (std::numeric_limits<qint64>::max() - readAllowance) / readFactor)
                         ? std::numeric_limits<qint64>::max()
                         : size * readFactor + readAllowance;
    const FileOpError failed{
        FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Could not read the archive."))};
    Source* data = source.get();
    std::unique_ptr<Decompression> decompression;
    if (size >= decompressedApartSize) {
        // Compressed, when the filters find more than the file as it stands.
        std::unique_ptr<struct archive, Free> raw(::archive_read_new());
        if (!raw)
            return failed;
        ::archive_read_support_filter_all(raw.get());
        ::archive_read_support_format_raw(raw.get());
        ::archive_read_set_callback_data(raw.get(), data);
        ::archive_read_set_read_callback(raw.get(), &Source::readSome);
        ::archive_read_set_skip_callback(raw.get(), &Source::skipOver);
        archive_entry* whole = nullptr;
        if (!isReadFailure(::archive_read_open1(raw.get())) &&
            ::archive_filter_count(raw.get()) > 1 &&
            !isReadFailure(::archive_read_next_header(raw.get(), &whole))) {
            decompression = std::make_unique<Decompression>(raw.release(), *data);
        } else {
            raw.reset();
            if (::lseek(data->fd, 0, SEEK_SET) != 0) {
                const int error = errno;
                return archiveError(path, qt_error_string(error));
            }
            data->read = 0;
            data->cancelled = false;
        }
    }
    struct archive* handle = ::archive_read_new();
    if (!handle)
        return failed;
    std::unique_ptr<ArchiveReader> reader(new ArchiveReader(path, handle, std::move(source)));
    ::archive_read_support_filter_all(handle);
    ::archive_read_support_format_all(handle);
    if (decompression) {
        ::archive_read_set_callback_data(handle, decompression.get());
        ::archive_read_set_read_callback(handle, &Decompression::readSome);
        reader->decompression_ = std::move(decompression);
    } else {
        ::archive_read_set_callback_data(handle, data);
        ::archive_read_set_read_callback(handle, &Source::readSome);
        ::archive_read_set_seek_callback(handle, &Source::seekTo);
        ::archive_read_set_skip_callback(handle, &Source::skipOver);
    }
    if (isReadFailure(::archive_read_open1(handle)))
        return reader->error();
    reader->opened_ = true;
    return reader;
}

FileOpError ArchiveReader::error() const
{
    if (source_->cancelled)
        return FileOpError{FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Cancelled."))};
    if (source_->runaway)
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "“%1” could not be read. It is damaged: "
                                                     "reading it never comes to an end."))
                .arg(FileNames::nameOf(path_))};
    // An archive that holds encrypted entries fails in many ways; all of them mean the same.
    // (The library can tell only once it has chosen the archive's format, on opening.)
    if ((opened_ && ::archive_read_has_encrypted_entries(handle_.get()) > 0) ||
        (entry_ && ::archive_entry_is_encrypted(entry_)))
        return archiveError(path_, QStringLiteral("encrypted"));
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
    QString reason = text.trimmed();
    if (reason.isEmpty() || reason.contains(QLatin1String("INTERNAL ERROR")) ||
        reason.contains(QLatin1String("invoked with")))
        reason = FileOps::tr(QT_TRANSLATE_NOOP(
            "FileOps", "It is damaged, or made in a way this explorer does not read."));
    return FileOpError{
        FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "“%1” could not be read. %2")).arg(name, reason)};
}

FileOpError ArchiveReader::entryError(const QString& archivePath, const QString& entry,
                                      const QString& libraryText)
{
    QString reason = libraryText.trimmed();
    if (reason.isEmpty() || reason.contains(QLatin1String("INTERNAL ERROR")) ||
        reason.contains(QLatin1String("invoked with")))
        reason = FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Its data is damaged."));
    return FileOpError{FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                     "“%1” in “%2” could not be read. %3"))
                           .arg(FileNames::nameOf(entry), FileNames::nameOf(archivePath), reason)};
}

FileResult<bool> ArchiveReader::next()
{
    for (int attempt = 0;; ++attempt) {
        entry_ = nullptr;
        dataEnd_ = 0;
        const int result = ::archive_read_next_header(handle_.get(), &entry_);
        if (result == ARCHIVE_EOF)
            return false;
        // A damaged header: the library has moved past it and reads the next one.
        if (result == ARCHIVE_RETRY && attempt < maxHeaderRetries &&
            !source_->stop.stop_requested())
            continue;
        if (result == ARCHIVE_RETRY || isReadFailure(result) || !entry_)
            return error();
        return true;
    }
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

std::optional<QByteArray> ArchiveReader::normalisedBytes(const QByteArray& raw)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : raw.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
            return std::nullopt;
        parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join('/');
}

QString ArchiveReader::shownName(const QByteArray& bytes)
{
    QString shown;
    shown.reserve(bytes.size());
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = utf8Sequence(bytes, at);
        // A backslash shows itself escaped only where it would read as an escape.
        const bool backslash = bytes[at] == '\\' && at + 1 < bytes.size() && bytes[at + 1] == 'x';
        if (length > 0 && !backslash) {
            at += length;
            continue;
        }
        shown += QString::fromUtf8(bytes.constData() + start, at - start);
        shown += QLatin1String("\\x") +
                 QString::number(uint(quint8(bytes[at])), 16).toUpper().rightJustified(2, u'0');
        ++at;
        start = at;
    }
    shown += QString::fromUtf8(bytes.constData() + start, bytes.size() - start);
    return shown;
}

QByteArray ArchiveReader::rawPath() const
{
    // The name's own bytes (or the ones of the character set the archive declares, which
    // the library converts); the library's UTF-8 form only when it has nothing else.
    if (const char* bytes = ::archive_entry_pathname(entry_))
        return QByteArray(bytes);
    if (const char* utf8 = ::archive_entry_pathname_utf8(entry_))
        return QByteArray(utf8);
    return {};
}

ArchiveReader::RawHeader ArchiveReader::raw() const
{
    RawHeader raw;
    if (!entry_)
        return raw;
    raw.path = rawPath();
    raw.type = unsigned(::archive_entry_filetype(entry_)) & 0xF000u;
    if (const char* target = ::archive_entry_symlink(entry_)) {
        raw.symlink = QByteArray(target);
        raw.symlinkSet = true;
    }
    const char* hardlink = ::archive_entry_hardlink(entry_);
    if (!hardlink)
        hardlink = ::archive_entry_hardlink_utf8(entry_);
    if (hardlink)
        raw.hardlink = QByteArray(hardlink);
    raw.permissions = unsigned(::archive_entry_perm(entry_)) & 0777u;
    raw.sizeSet = ::archive_entry_size_is_set(entry_);
    raw.size = qint64(::archive_entry_size(entry_));
    raw.modifiedSet = ::archive_entry_mtime_is_set(entry_);
    raw.modified = raw.modifiedSet ? qint64(::archive_entry_mtime(entry_)) : 0;
    return raw;
}

ArchiveReader::LeftOut ArchiveReader::leftOut() const
{
    if (!entry_)
        return LeftOut::rule;
    return leftOutOf(raw());
}

std::optional<ArchiveReader::Header> ArchiveReader::header() const
{
    if (!entry_)
        return std::nullopt;
    return headerOf(raw());
}

ArchiveReader::LeftOut ArchiveReader::leftOutOf(const RawHeader& raw)
{
    const std::optional<QByteArray> path = normalisedBytes(raw.path);
    if (!path)
        return raw.path.split('/').contains("..") ? LeftOut::outside : LeftOut::rule;
    if (raw.type == 0xA000u) {
        if (raw.symlinkSet && leadsOutside(*path, raw.symlink))
            return LeftOut::outside;
        return LeftOut::rule;
    }
    if (!raw.hardlink.isEmpty() && !normalisedBytes(raw.hardlink) &&
        raw.hardlink.split('/').contains(".."))
        return LeftOut::outside;
    return headerOf(raw) ? LeftOut::shown : LeftOut::rule;
}

std::optional<ArchiveReader::Header> ArchiveReader::headerOf(const RawHeader& raw)
{
    const std::optional<QByteArray> bytes = normalisedBytes(raw.path);
    if (!bytes)
        return std::nullopt;
    const QString path = shownName(*bytes);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QStringView last = QStringView(path).mid(slash + 1);
    if (path.startsWith(QLatin1String("__MACOSX")) &&
        (path.size() == 8 || path.at(8) == QLatin1Char('/')))
        return std::nullopt;
    if (last.startsWith(QLatin1String("._")) || last == QLatin1String(".DS_Store"))
        return std::nullopt;

    Header header;
    const bool isDirectory = raw.type == 0x4000u || raw.path.endsWith('/');
    if (!isDirectory && raw.type != 0x8000u && raw.type != 0)
        return std::nullopt;
    header.entry.path = path;
    header.entry.bytes = *bytes;
    header.entry.isDirectory = isDirectory;
    header.sizeKnown = !isDirectory && raw.sizeSet;
    header.entry.size = isDirectory ? 0 : std::max<qint64>(raw.size, 0);
    // An entry without a date takes the time it is read.
    header.entry.modified = raw.modifiedSet ? raw.modified : QDateTime::currentSecsSinceEpoch();
    header.permissions = raw.permissions;
    if (!isDirectory && header.entry.size == 0 && !raw.hardlink.isEmpty()) {
        // A hard link to nothing the explorer could reach has no data to give.
        const std::optional<QByteArray> source = normalisedBytes(raw.hardlink);
        if (!source || *source == *bytes)
            return std::nullopt;
        header.linkSource = shownName(*source);
    }
    return header;
}

bool ArchiveReader::mayLeaveHoles() const
{
    if (entry_ && ::archive_entry_sparse_count(entry_) > 0)
        return true;
    // Compressed files of a disc image leave out the blocks that hold only zeros.
    return (::archive_format(handle_.get()) & ARCHIVE_FORMAT_BASE_MASK) ==
           ARCHIVE_FORMAT_ISO9660;
}

FileResult<void> ArchiveReader::skipData()
{
    const int result = ::archive_read_data_skip(handle_.get());
    if (!isReadFailure(result) && result != ARCHIVE_RETRY)
        return {};
    return dataError();
}

FileResult<std::optional<ArchiveReader::Block>> ArchiveReader::readBlock()
{
    const void* data = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int result = ::archive_read_data_block(handle_.get(), &data, &size, &offset);
    if (result == ARCHIVE_EOF) {
        dataEnd_ = std::max<qint64>(dataEnd_, offset > 0 ? qint64(offset) : 0);
        return std::optional<Block>();
    }
    if (result >= ARCHIVE_WARN && result != ARCHIVE_RETRY && offset >= 0 &&
        size <= size_t(std::numeric_limits<qint64>::max() - offset)) {
        const qint64 end = qint64(offset) + qint64(size);
        dataEnd_ = std::max(dataEnd_, end);
        return std::optional<Block>(Block{static_cast<const char*>(data), qint64(size), offset});
    }
    return dataError();
}

FileOpError ArchiveReader::dataError() const
{
    if (!entry_ || source_->cancelled || source_->runaway)
        return error();
    const QString path = shownName(rawPath());
    if (::archive_entry_is_encrypted(entry_))
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                          "“%1” is password-protected. Tavelin "
                                          "Explorer cannot extract protected files yet."))
                .arg(FileNames::nameOf(normalisedPath(path).value_or(path)))};
    return entryError(path_, normalisedPath(path).value_or(path), libraryText(handle_.get()));
}
