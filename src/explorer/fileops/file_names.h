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

// `path` made absolute, without "." and ".." steps or doubled slashes.
QString absolute(const QString& path);
// The folder `path` sits in, and its last name.
QString folderOf(const QString& path);
QString nameOf(const QString& path);
// Whether `path` is `item` or lies inside it (both absolute and clean).
bool isWithin(const QString& path, const QString& item);

// Names taken by someone else between the choice of a free name and its creation are skipped;
// this many times in a row means something else is wrong.
inline constexpr int maxNameRaces = 1000;

} // namespace FileNames
