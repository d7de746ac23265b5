#pragma once

#include <QIcon>
#include <QString>

#include <optional>

// The application the desktop opens a file with by default: the first desktop entry that the
// user's and the system's mimeapps.list name for the file's type (or a type it derives from),
// else the first that the applications' mimeinfo.cache lists. None when nothing is named.
struct DefaultApplication {
    QString name;      // the entry's Name
    QString desktopId; // "org.example.Viewer.desktop"
    QIcon icon;

    static std::optional<DefaultApplication> of(const QString& path);
};
