/*
 * Creates new documents, either under a free default name (`createDefault`) or under the name the
 * user typed (`create`). Both settle on a target and hand it to `write`, which picks the starting
 * content: plain kinds go through `writeData` straight into the target, while Office kinds go
 * through `writeZip`, which packs a hidden file and renames it into place. Neither way replaces an
 * existing item. `Written` reports a name lost to someone else apart from other failures, so that
 * `createDefault` can try the next name and `create` can say that it exists.
 */
#include "explorer/fileops/new_file.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/office_templates.h"
#include "platform/file_system.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace NewFile {

namespace {

const QByteArray richTextSkeleton =
    QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                      "Helvetica;}}\\f0\\fs24 \\par}\n");

const QByteArray htmlSkeleton =
    QByteArrayLiteral("<!DOCTYPE html>\n"
                      "<html lang=\"en\">\n"
                      "<head>\n"
                      "  <meta charset=\"utf-8\">\n"
                      "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                      "  <title>New Document</title>\n"
                      "</head>\n"
                      "<body>\n"
                      "\n"
                      "</body>\n"
                      "</html>\n");

NewFileError couldNotCreate(const QString& target, const QString& reason)
{
    return NewFileError{FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Could not create “%1”: %2"))
                            .arg(FileNames::nameOf(target), reason)};
}

NewFileError alreadyExists(const QString& name)
{
    return NewFileError{
        FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "“%1” already exists.")).arg(name)};
}

// How a document's writing ended: done, its place taken meanwhile, or another failure.
struct Written {
    // Set only for EEXIST on the target, and then `error` is set as well, so a caller that does
    // not retry still has a message.
    bool taken = false;
    std::optional<NewFileError> error;
};

// Writes `data` into a new file at `target`, never over anything there.
Written writeData(const QByteArray& data, const QString& target)
{
    const QByteArray path = platform::encodePath(target);
    // O_EXCL makes the check for a taken name and the creation one step. The process's umask
    // narrows 0666.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        return {error == EEXIST, couldNotCreate(target, FileOpError::system(error).message)};
    }
    int error = 0;
    // An interrupted write matches neither branch and is simply repeated, and a short one moves
    // `done` on by what went out. Empty data skips the loop and leaves an empty file.
    for (qsizetype done = 0; done < data.size() && !error;) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno != EINTR)
            error = errno;
        else if (written > 0)
            done += written;
    }
    // An earlier write error is kept over one from closing. Past the check below, the half-written
    // file is unlinked, which is ours because O_EXCL created it.
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error)
        return {};
    ::unlink(path.constData());
    return {false, couldNotCreate(target, FileOpError::system(error).message)};
}

struct WriteArchiveFree {
    void operator()(struct archive* handle) const { ::archive_write_free(handle); }
};
struct EntryFree {
    void operator()(struct archive_entry* entry) const { ::archive_entry_free(entry); }
};

// Packs the parts, in order, into a ZIP file at the open descriptor: "" or the library's
// complaint.
QString packParts(const QList<OfficeTemplates::Part>& parts, int fd)
{
    std::unique_ptr<struct archive, WriteArchiveFree> writer(::archive_write_new());
    if (!writer)
        return QStringLiteral("out of memory");
    // Must never give an empty string, because the caller reads that as success; hence the
    // fallback when the library has no text.
    const auto complaint = [&] {
        const char* text = ::archive_error_string(writer.get());
        return text ? QString::fromLocal8Bit(text) : QStringLiteral("zip");
    };
    // The format has to be chosen before its options can be set, and both before the output is
    // opened.
    if (::archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        ::archive_write_set_options(writer.get(), "zip:compression=deflate,!zip64") != ARCHIVE_OK ||
        ::archive_write_open_fd(writer.get(), fd) != ARCHIVE_OK)
        return complaint();
    const time_t now = time_t(QDateTime::currentSecsSinceEpoch());
    for (const OfficeTemplates::Part& part : parts) {
        // Encoded first because the entry's size counts bytes, not characters: "é" is one QChar
        // but two bytes in UTF-8.
        const QByteArray data = part.xml.toUtf8();
        std::unique_ptr<struct archive_entry, EntryFree> entry(::archive_entry_new());
        ::archive_entry_copy_pathname(entry.get(), part.path.toUtf8().constData());
        ::archive_entry_set_filetype(entry.get(), AE_IFREG);
        ::archive_entry_set_perm(entry.get(), 0644);
        ::archive_entry_set_size(entry.get(), data.size());
        ::archive_entry_set_mtime(entry.get(), now, 0);
        if (::archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
            ::archive_write_data(writer.get(), data.constData(), size_t(data.size())) !=
                la_ssize_t(data.size()))
            return complaint();
    }
    // Writes the ZIP's central directory, so a full disk may show only now. Leaving it to the
    // deleter would lose that error. The descriptor stays open for the caller to close.
    if (::archive_write_close(writer.get()) != ARCHIVE_OK)
        return complaint();
    return QString();
}

// Builds an Office package under a hidden name beside `target`, then renames it there.
Written writeZip(const QList<OfficeTemplates::Part>& parts, const QString& target)
{
    // Lying in the target's folder, the work file can be renamed into place without a copy, and
    // nobody sees a half-packed document under the final name.
    const QString work = FileNames::child(FileNames::folderOf(target),
                                          QLatin1String(".quennel-new-") +
                                              QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QByteArray workPath = platform::encodePath(work);
    const int fd = ::open(workPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Not reported as `taken` even for EEXIST, since the name in question is the hidden one and
    // not the target.
    if (fd < 0)
        return {false, couldNotCreate(target, FileOpError::system(errno).message)};
    QString failure = packParts(parts, fd);
    // Closes whether or not packing worked, and keeps the packing failure when both fail.
    if (::close(fd) != 0 && failure.isEmpty())
        failure = FileOpError::system(errno).message;
    Written outcome;
    if (!failure.isEmpty()) {
        outcome.error = couldNotCreate(target, failure);
    } else if (const int error = platform::renameNoReplace(work, target)) {
        outcome.taken = error == EEXIST;
        outcome.error = error == EEXIST
                            ? alreadyExists(FileNames::nameOf(target))
                            : couldNotCreate(target, FileOpError::system(error).message);
    }
    // On any failure the hidden file still has its own name and is removed; after a successful
    // rename that name is gone.
    if (outcome.error)
        ::unlink(workPath.constData());
    return outcome;
}

Written write(NewFileKind::Value kind, const QString& target)
{
    switch (kind) {
    case NewFileKind::text:
    case NewFileKind::markdown:
    case NewFileKind::csv:
        return writeData(QByteArray(), target);
    case NewFileKind::richText:
        return writeData(richTextSkeleton, target);
    case NewFileKind::html:
        return writeData(htmlSkeleton, target);
    case NewFileKind::json:
        return writeData(QByteArrayLiteral("{}\n"), target);
    case NewFileKind::word:
        return writeZip(OfficeTemplates::docx(), target);
    case NewFileKind::excel:
        return writeZip(OfficeTemplates::xlsx(), target);
    case NewFileKind::powerPoint:
        return writeZip(OfficeTemplates::pptx(), target);
    }
    return writeData(QByteArray(), target);
}

} // namespace

// The answer holds only for the moment of the look, so callers still have to create the item
// exclusively.
QString uniqueURL(const QString& path, bool isDirectory)
{
    if (!FileTree::exists(path))
        return path;
    const QFileInfo wanted(path);
    const FileNames::Parts parts = FileNames::split(wanted.fileName(), isDirectory);
    // Counts from 2, the plain name being the first: with that and (2) taken, (3) is returned.
    for (int number = 2;; ++number) {
        const QString candidate = FileNames::child(
            wanted.path(), FileNames::join(parts, QStringLiteral(" (%1)").arg(number)));
        if (!FileTree::exists(candidate))
            return candidate;
    }
}

FileResult<QString> createDefault(NewFileKind::Value kind, const QString& folder)
{
    const QString wanted =
        FileNames::child(FileNames::absolute(folder), NewFileKind::defaultFileName(kind));
    // A name taken between the choice and the creation gives way to the next free one.
    Written written;
    for (int attempt = 0; attempt < FileNames::maxNameRaces; ++attempt) {
        // Looked up again on each attempt, so a name lost in the last round is now seen as taken
        // and passed over.
        const QString target = uniqueURL(wanted, false);
        written = write(kind, target);
        if (!written.error)
            return target;
        if (!written.taken)
            break;
    }
    // Relies on `maxNameRaces` being at least 1; with no attempt made there would be no error to
    // return.
    return *written.error;
}

FileResult<QString> create(const QString& typedName, const QString& folder)
{
    const QString name = typedName.trimmed();
    // A slash would lead into another folder, and a NUL would end the name early in the system
    // calls. Trimming comes first, so a name of spaces alone counts as empty.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return NewFileError{FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Invalid file name."))};
    const QString target = FileNames::child(FileNames::absolute(folder), name);
    // Gives the usual refusal before any writing. A name taken after this look is caught by the
    // exclusive creation and reported through `taken` below, with the same message.
    if (FileTree::exists(target))
        return alreadyExists(name);
    const FileNames::Parts parts = FileNames::split(name, false);
    // A name without an extension, or with one that matches no kind, still gets created, as an
    // empty file.
    const std::optional<NewFileKind::Value> kind =
        parts.hasExtension ? NewFileKind::fromFileExtension(parts.extension) : std::nullopt;
    const Written written = kind ? write(*kind, target) : writeData(QByteArray(), target);
    if (written.taken)
        return alreadyExists(name);
    if (written.error)
        return *written.error;
    return target;
}

} // namespace NewFile
