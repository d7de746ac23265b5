#pragma once

#include <QString>

// How the explorer splits a name to number it.
namespace FileNames {

struct Parts {
    QString base;
    QString extension; // without its dot; empty when there is none
    bool hasExtension = false;
};

// The last extension is split off a file's name ("Archive.tar.gz": "Archive.tar" and "gz"),
// never off a folder's, nor off a name whose only dot is its first character or its last.
Parts split(const QString& name, bool isDirectory);
// base + infix + extension: the numbered form of a name.
QString join(const Parts& parts, const QString& infix);
// The path of the entry `name` of `folder`.
QString child(const QString& folder, const QString& name);

} // namespace FileNames
