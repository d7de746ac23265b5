/*
 * Turns an in-memory list of entries into an archive file on disk through libarchive's write API.
 * The format is chosen first, then the output file is opened, then each entry goes out as a header
 * followed by its data, in list order, and closing finishes the archive. Any step that fails
 * returns libarchive's message at once, which can leave a partial file at the path. An empty
 * string means success.
 */
#include "explorer/archive_maker.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace explorer_testing {

namespace {

// One deleter serves both handle types, the overload being picked by pointer type, so early
// returns free the entry and the writer.
struct MakerFree {
    void operator()(struct archive* handle) const { ::archive_write_free(handle); }
    void operator()(struct archive_entry* entry) const { ::archive_entry_free(entry); }
};

} // namespace

QString extensionOf(MadeFormat format)
{
    switch (format) {
    case MadeFormat::zip:
        return QStringLiteral("zip");
    case MadeFormat::sevenZip:
        return QStringLiteral("7z");
    case MadeFormat::tarGz:
        return QStringLiteral("tar.gz");
    case MadeFormat::tar:
    case MadeFormat::ustar:
        return QStringLiteral("tar");
    }
    return {};
}

QString makeArchive(const QString& path, MadeFormat format, const QList<MadeEntry>& entries,
                    const QByteArray& passphrase)
{
    std::unique_ptr<struct archive, MakerFree> writer(::archive_write_new());
    // The text belongs to the writer, so it is copied into a QString before the writer is freed on
    // return.
    const auto failure = [&] {
        const char* text = ::archive_error_string(writer.get());
        return QString::fromLocal8Bit(text ? text : "failed");
    };
    int result = ARCHIVE_OK;
    switch (format) {
    case MadeFormat::zip:
        result = ::archive_write_set_format_zip(writer.get());
        // Only this branch reads the passphrase; the other formats ignore it and write plain
        // entries.
        if (result == ARCHIVE_OK && !passphrase.isEmpty()) {
            result = ::archive_write_set_options(writer.get(), "zip:encryption=zipcrypt");
            if (result == ARCHIVE_OK)
                result = ::archive_write_set_passphrase(writer.get(), passphrase.constData());
        }
        break;
    case MadeFormat::sevenZip:
        result = ::archive_write_set_format_7zip(writer.get());
        break;
    case MadeFormat::tarGz:
        result = ::archive_write_set_format_pax_restricted(writer.get());
        if (result == ARCHIVE_OK)
            result = ::archive_write_add_filter_gzip(writer.get());
        break;
    case MadeFormat::tar:
        result = ::archive_write_set_format_pax_restricted(writer.get());
        break;
    case MadeFormat::ustar:
        result = ::archive_write_set_format_ustar(writer.get());
        break;
    }
    // Format and filter must be set before the file is opened, and a failed setup skips the
    // opening, so no file is created.
    if (result != ARCHIVE_OK ||
        ::archive_write_open_filename(writer.get(), QFile::encodeName(path).constData()) !=
            ARCHIVE_OK)
        return failure();

    for (const MadeEntry& made : entries) {
        std::unique_ptr<struct archive_entry, MakerFree> entry(::archive_entry_new());
        ::archive_entry_copy_pathname(entry.get(), made.path.constData());
        ::archive_entry_set_perm(entry.get(), made.permissions);
        if (made.modified >= 0)
            ::archive_entry_set_mtime(entry.get(), time_t(made.modified), 0);
        for (const auto& [offset, length] : made.sparse)
            ::archive_entry_sparse_add_entry(entry.get(), offset, length);
        switch (made.type) {
        case MadeEntry::Type::file:
            ::archive_entry_set_filetype(entry.get(), AE_IFREG);
            ::archive_entry_set_size(entry.get(), made.data.size());
            break;
        case MadeEntry::Type::folder:
            ::archive_entry_set_filetype(entry.get(), AE_IFDIR);
            break;
        case MadeEntry::Type::symlink:
            ::archive_entry_set_filetype(entry.get(), AE_IFLNK);
            ::archive_entry_copy_symlink(entry.get(), made.target.constData());
            break;
        // A hard link carries no contents of its own: size 0 tells the writer that no data follows
        // the header.
        case MadeEntry::Type::hardlink:
            ::archive_entry_set_filetype(entry.get(), AE_IFREG);
            ::archive_entry_copy_hardlink(entry.get(), made.target.constData());
            ::archive_entry_set_size(entry.get(), 0);
            break;
        case MadeEntry::Type::device:
            ::archive_entry_set_filetype(entry.get(), AE_IFCHR);
            ::archive_entry_set_rdev(entry.get(), makedev(1, 3));
            break;
        }
        // libarchive's codes grow more negative with severity, so ARCHIVE_WARN itself passes and
        // only ARCHIVE_FAILED or ARCHIVE_FATAL stops the run.
        if (::archive_write_header(writer.get(), entry.get()) < ARCHIVE_WARN)
            return failure();
        // The call returns the bytes taken or a negative code, so for 5 bytes of data anything but
        // 5 is a failure.
        if (made.type == MadeEntry::Type::file && !made.data.isEmpty() &&
            ::archive_write_data(writer.get(), made.data.constData(), size_t(made.data.size())) !=
                la_ssize_t(made.data.size()))
            return failure();
    }
    // Closing explicitly exposes errors from the final writes, such as the zip central directory;
    // the deleter would discard them.
    if (::archive_write_close(writer.get()) != ARCHIVE_OK)
        return failure();
    return {};
}

} // namespace explorer_testing
