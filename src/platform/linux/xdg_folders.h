#pragma once

#include "platform/folders.h"

#include <QProcessEnvironment>

namespace platform {

// The Linux desktop's folders: XDG base directories, the user folders of user-dirs.dirs and
// the freedesktop trash; the applications folder is the first system data folder that holds
// desktop entries. Read from the environment given (the process's by default).
class XdgFolders final : public Folders {
public:
    explicit XdgFolders(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
    QString path(Folder folder) const override;

private:
    QString base(const char* variable, const char* fallbackUnderHome) const;
    QString userDir(const char* key, const char* fallbackName) const;

    QProcessEnvironment environment_;
    QString home_;
    QString applications_;
};

} // namespace platform
