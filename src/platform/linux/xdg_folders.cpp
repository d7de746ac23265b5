#include "platform/linux/xdg_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A runtime folder is usable when it is a real folder of ours that nobody else can enter.
bool isPrivateFolderOfOurs(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

// The system data folder whose "applications" holds desktop entries, looked for once: XDG data
// folders in their order, relative ones ignored as the base directories say.
QString applicationsFolder(QString dataFolders)
{
    if (dataFolders.isEmpty())
        dataFolders = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& folder : dataFolders.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QString applications = QDir::cleanPath(folder) + QLatin1String("/applications");
        if (!QDir(applications, QStringLiteral("*.desktop"), QDir::NoSort, QDir::Files)
                 .isEmpty())
            return applications;
    }
    return QStringLiteral("/usr/share/applications");
}

} // namespace

XdgFolders::XdgFolders(QProcessEnvironment environment) : environment_(std::move(environment))
{
    home_ = environment_.value(QStringLiteral("HOME"));
    if (home_.isEmpty())
        home_ = QDir::homePath();
    home_ = QDir::cleanPath(home_);
    applications_ = applicationsFolder(environment_.value(QStringLiteral("XDG_DATA_DIRS")));
}

QString XdgFolders::base(const char* variable, const char* fallbackUnderHome) const
{
    const QString value = environment_.value(QString::fromLatin1(variable));
    // XDG base directories ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return home_ + QLatin1Char('/') + QString::fromLatin1(fallbackUnderHome);
}

QString XdgFolders::userDir(const char* key, const char* fallbackName) const
{
    // user-dirs.dirs holds lines such as XDG_VIDEOS_DIR="$HOME/Videos".
    QFile file(base("XDG_CONFIG_HOME", ".config") + QLatin1String("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString prefix = QString::fromLatin1(key) + QLatin1Char('=');
        while (!file.atEnd()) {
            QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (!line.startsWith(prefix))
                continue;
            QString value = line.mid(prefix.size());
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
                value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            if (value.startsWith(QLatin1String("$HOME")))
                value = home_ + value.mid(5);
            if (QDir::isAbsolutePath(value))
                return QDir::cleanPath(value);
        }
    }
    return home_ + QLatin1Char('/') + QString::fromLatin1(fallbackName);
}

QString XdgFolders::path(Folder folder) const
{
    switch (folder) {
    case Folder::home:
        return home_;
    case Folder::applicationSupport:
        return base("XDG_DATA_HOME", ".local/share");
    case Folder::caches:
        return base("XDG_CACHE_HOME", ".cache");
    case Folder::logs:
        return base("XDG_STATE_HOME", ".local/state");
    case Folder::preferences:
        return base("XDG_CONFIG_HOME", ".config") + QLatin1String("/tavelin/preferences");
    case Folder::temporary: {
        const QString runtime = environment_.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (QDir::isAbsolutePath(runtime) && isPrivateFolderOfOurs(QDir::cleanPath(runtime)))
            return QDir::cleanPath(runtime) + QLatin1String("/tavelin");
        // No usable runtime folder: stay inside the user's own cache rather than a shared /tmp.
        return base("XDG_CACHE_HOME", ".cache") + QLatin1String("/tavelin/tmp");
    }
    case Folder::movies:
        return userDir("XDG_VIDEOS_DIR", "Videos");
    case Folder::pictures:
        return userDir("XDG_PICTURES_DIR", "Pictures");
    case Folder::desktop:
        return userDir("XDG_DESKTOP_DIR", "Desktop");
    case Folder::documents:
        return userDir("XDG_DOCUMENTS_DIR", "Documents");
    case Folder::downloads:
        return userDir("XDG_DOWNLOAD_DIR", "Downloads");
    case Folder::trash:
        return base("XDG_DATA_HOME", ".local/share") + QLatin1String("/Trash");
    case Folder::configuration:
        return base("XDG_CONFIG_HOME", ".config");
    case Folder::applications:
        return applications_;
    }
    return {};
}

} // namespace platform
