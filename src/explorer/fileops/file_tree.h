#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Items on disk and the trees under them, walked through folder descriptors and never
// through links: a link is copied, moved or removed as a link, whatever it points to.
// Functions that change something return 0 or the system's error number (errno).
namespace FileTree {

// An open file or folder descriptor (or -1), closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, reporting a failure (a write that did not reach the disk): 0 or errno.
    int close();

private:
    int fd_;
};

// The names inside an open folder, "." and ".." left out: 0 or errno.
int listNames(int folder, std::vector<QByteArray>* names);

// Whether anything is at `path`, a dangling link included.
bool exists(const QString& path);
// Whether the item at `path` is a folder, or a link to one.
bool isFolder(const QString& path);
// Whether `path` is a symbolic link itself.
bool isLink(const QString& path);
// 0 when the item `path` leads to (through links) can be reached, else the system's error
// number (ENOENT for a dangling link, ELOOP for a link that leads to itself).
int reach(const QString& path);
// Whether both paths reach one item (the same file system object; links not followed).
bool sameItem(const QString& first, const QString& second);

// Copies the item at `from` to `to`, which is created exclusively (EEXIST when the name is
// taken). Contents, permissions and times are copied; links stay links; sockets and devices
// inside folders are left out. On failure nothing is left at `to`.
int copy(const QString& from, const QString& to);
// Renames the item to `to` when both lie on one volume, never replacing anything there;
// otherwise copies it and then removes the original.
int move(const QString& from, const QString& to);
// Removes the item at `path` with everything inside it. Stops at the first failure; what was
// removed before stays removed.
int remove(const QString& path);

} // namespace FileTree
