#include "settings/default_inputs.h"

#include "platform/folders.h"
#include "platform/platform.h"

#include <QDir>

namespace DefaultInputs {

QString homeFolder()
{
    if (platform::Platform::isInstalled())
        return platform::Platform::current().folders().path(platform::Folder::home);
    return QDir::homePath();
}

QString moviesFolder()
{
    if (platform::Platform::isInstalled())
        return platform::Platform::current().folders().path(platform::Folder::movies);
    return QDir::homePath() + QStringLiteral("/Movies");
}

} // namespace DefaultInputs
