#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace explorer_testing {

// Archives made at test time with libarchive's writer, holding whatever a test needs,
// hostile names and entry types included.
// `tar` is a pax archive without compression (its bytes easy to damage), `ustar` the old
// form that writes names as their bytes stand.
enum class MadeFormat { zip, sevenZip, tarGz, tar, ustar };

struct MadeEntry {
    enum class Type { file, folder, symlink, hardlink, device };
    QByteArray path; // written as it stands ("../evil", "/etc/x"...)
    Type type = Type::file;
    QByteArray data;   // a file's contents
    QByteArray target; // a link's target
    unsigned permissions = 0644;
    qint64 modified = 1700000000; // none when negative
    // For a sparse file: the parts of `data` that hold data (offset, length); the rest are
    // holes. `data` is the whole file, its holes zeros.
    QList<std::pair<qint64, qint64>> sparse = {};

    static MadeEntry file(const QByteArray& path, const QByteArray& data = "x",
                          unsigned permissions = 0644)
    {
        return {path, Type::file, data, {}, permissions};
    }
    static MadeEntry folder(const QByteArray& path, unsigned permissions = 0755)
    {
        return {path, Type::folder, {}, {}, permissions};
    }
    static MadeEntry symlink(const QByteArray& path, const QByteArray& target)
    {
        return {path, Type::symlink, {}, target, 0777};
    }
    static MadeEntry hardlink(const QByteArray& path, const QByteArray& target)
    {
        return {path, Type::hardlink, {}, target};
    }
    static MadeEntry device(const QByteArray& path) { return {path, Type::device, {}, {}, 0600}; }
};

// Writes the archive at `path`; with a passphrase (zip only) every file is encrypted.
// Empty on success, else what went wrong.
QString makeArchive(const QString& path, MadeFormat format, const QList<MadeEntry>& entries,
                    const QByteArray& passphrase = {});
// The format's extension: "zip", "7z", "tar.gz", "tar".
QString extensionOf(MadeFormat format);

} // namespace explorer_testing
