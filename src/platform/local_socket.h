#pragma once

#include <QString>

namespace platform::LocalSocket {

// A new local (Unix domain) stream socket, close-on-exec from its creation where the system can
// do that in one step, so a tool that another thread starts meanwhile never inherits it; -1 on
// failure (errno tells why).
int open();

// The next connection waiting on `listener`, close-on-exec from its creation likewise; -1 when
// there is none or on failure (errno tells why).
int accept(int listener);

// The longest socket path, in bytes of its file-name form, that the suite binds or connects to:
// what a socket address has room for on every system.
constexpr qsizetype longestPath = 103;

// Where the socket named `path` is: `path` itself when its file-name form fits (longestPath),
// otherwise "<shortFolder()>/<digest of path>.socket". Both ends of a socket that name it alike
// find the same place, whatever the length of the folders they name it in.
QString place(const QString& path);

// The user's own folder for the sockets whose names are too long: "/tmp/tavelin-<user id>".
QString shortFolder();

// Makes `folder` (and its missing parents) when missing, the folder itself 0700; true once it is
// a real directory (not a symbolic link) owned by this user without permissions for group and
// others (they are taken away when present).
bool makePrivateFolder(const QString& folder);

} // namespace platform::LocalSocket
