/*
 * Maps a hash kind to a digest algorithm, digests one file and turns a failure into a FileOpError;
 * compute runs that same digest on the global thread pool and returns a future.
 */
#include "explorer/panes/file_hasher.h"

#include "core/file_digest.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace FileHasher {

namespace {

FileDigest::Algorithm digestAlgorithmOf(HashKind::Value kind)
{
    switch (kind) {
    case HashKind::md5:
        return FileDigest::Algorithm::md5;
    case HashKind::sha1:
        return FileDigest::Algorithm::sha1;
    case HashKind::sha256:
        return FileDigest::Algorithm::sha256;
    case HashKind::sha512:
        return FileDigest::Algorithm::sha512;
    }
    return FileDigest::Algorithm::sha256;
}

} // namespace

FileResult<QString> digest(HashKind::Value kind, const QString& path)
{
    FileDigest::Result result = FileDigest::ofFile(digestAlgorithmOf(kind), path);
    if (!result)
        return FileOpError::system(result.error);
    return std::move(result.hex);
}

QFuture<FileResult<QString>> compute(HashKind::Value kind, const QString& path)
{
    // Both values are captured by copy, because the caller's variables may be gone before a pool
    // thread runs this.
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [kind, path] { return digest(kind, path); });
}

} // namespace FileHasher
