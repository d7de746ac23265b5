#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {

// Writes what an extraction takes out of an archive, beneath one folder and nowhere else.
// Every name given is a relative path of plain components below an open folder: an empty
// path, a leading "/", an empty component, "." or ".." is refused (EINVAL). No link is ever
// followed on the way: a link, or anything else that is not a folder, where a folder is
// expected fails the call (ELOOP or ENOTDIR). Files are created exclusively and put in place
// by one rename, so a reader never sees half of one. Descriptors handed out belong to the
// caller, who closes them. Safe from any thread; one instance serves the process.
// Every function returns 0 or the system's error number.
class ExtractionWrites {
public:
    ExtractionWrites() = default;
    ExtractionWrites(const ExtractionWrites&) = delete;
    ExtractionWrites& operator=(const ExtractionWrites&) = delete;
    virtual ~ExtractionWrites() = default;

    // Opens the existing folder at the absolute `path`: the top of one extraction.
    int openRoot(const QString& path, int* folder);
    // Opens the folder `relative` below the open folder `root`, making the missing ones (with
    // the permissions 0777 less the process's mask) when `create`.
    virtual int openFolder(int root, const QByteArray& relative, bool create, int* folder) = 0;
    // Opens the regular file `relative` below `root` for reading.
    virtual int openFile(int root, const QByteArray& relative, int* file) = 0;
    // Creates the new file `name` (one component) in the open `folder`, for writing, private
    // to the user until `finish`. EEXIST when anything has the name, a dangling link too.
    int createFile(int folder, const QByteArray& name, int* file);
    // Writes all `size` bytes at the open file's position (its end unless `seek` moved it).
    virtual int write(int file, const char* data, qint64 size) = 0;
    // Moves the open file's position to `offset` from its start; bytes passed over that were
    // never written read as zeros.
    int seek(int file, qint64 offset);
    // Makes the open file `size` bytes long (zeros at its end when it grows).
    int resize(int file, qint64 size);
    // Gives the written file its permissions (only the bits of 0777 are kept, less the user's
    // file creation mask) and its modification time (seconds since 1970).
    int finish(int file, unsigned permissions, qint64 modified);
    // Gives the open folder its permissions (the bits of 0777 less the user's file creation
    // mask); its owner always keeps the right to read, write and enter it.
    int finishFolder(int folder, unsigned permissions);
    // The user's file creation mask (the bits of 0777 that new items never get), read once.
    virtual unsigned creationMask() = 0;
    // Puts the file `from` of the open `folder` in the place of `to` in the same folder, in one
    // step: a file or a link at `to` is replaced, a folder stays and fails the call.
    int replace(int folder, const QByteArray& from, const QByteArray& to);
    // Removes the file or link `name` of the open `folder`; never a folder.
    int removeFile(int folder, const QByteArray& name);

    // Whether `relative` is a path this service accepts (one component when `single`).
    static bool isPlainPath(const QByteArray& relative, bool single = false);

protected:
    // Opens `relative` below `root` one component at a time, each step refusing links, and
    // making missing folders when `create`; the last component is a folder when `folder`.
    static int walk(int root, const QByteArray& relative, bool create, bool folder, int* result);
};

} // namespace platform
