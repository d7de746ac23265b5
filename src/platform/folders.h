#pragma once

#include <QString>

namespace platform {

// The Mac folders the system names. Real backends map them to the Linux desktop's folders.
enum class Folder {
    home,
    applicationSupport, // XDG data home
    caches,             // XDG cache home
    logs,               // XDG state home
    preferences,        // where user-defaults domains live: XDG config home + "/tavelin/preferences"
    temporary,          // a private per-user folder ($XDG_RUNTIME_DIR when usable)
    movies,
    pictures,
    desktop,
    documents,
    downloads,
    trash,        // the freedesktop trash, XDG data home + "/Trash"
    applications, // the installed programs: the system's folder of desktop entries
    configuration, // the user's configuration home (XDG config home): service units, autostart
};

class Folders {
public:
    Folders() = default;
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;
    virtual ~Folders() = default;

    // The folder's path, without a trailing separator. The folder may not exist yet.
    virtual QString path(Folder folder) const = 0;
    // The path, with the folder and any missing parents created (private to the user for
    // temporary). Empty when it could not be created.
    QString ensure(Folder folder) const;
};

// Every folder under one root, as <root>/<name>: for tests and the simulated desktop.
class RootedFolders final : public Folders {
public:
    explicit RootedFolders(QString root);
    QString path(Folder folder) const override;
    const QString& root() const { return root_; }

private:
    QString root_;
};

// Name of a folder, for logs and for RootedFolders ("Application Support", "Caches"...).
QString folderName(Folder folder);

} // namespace platform
