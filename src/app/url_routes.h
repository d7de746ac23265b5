#pragma once

#include "core/app_role.h"

#include <QString>
#include <QStringList>

#include <optional>

// The program's URL routes. Automation, the program's own parts and the file manager hand
// URLs and recording projects to the running instance (through its own single-instance socket,
// open to the same user only, or the desktop's URL handler); each is handled here, one at a
// time, in the order given, and logged. Main thread only.
namespace UrlRoutes {

// The extension of a recording project package.
QString projectExtension();

// Handles one URL (or file URL) in this process's role.
void handle(const QString& url);
// Handles one URL as the given role does.
void handle(const QString& url, AppRole::Value role);

// The URL's route word: its host as written when it has one (letter case kept), else its
// whole path.
QString routeWord(const QString& url);
// The path components after the host (or, without a host, none).
QStringList followingComponents(const QString& url);

} // namespace UrlRoutes
