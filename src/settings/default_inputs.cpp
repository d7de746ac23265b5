#include "settings/default_inputs.h"

#include "platform/folders.h"
#include "platform/platform.h"

#include <QDir>

namespace DefaultInputs {

QString homeFolder()
{
    // Read once: off the main thread the platform may be taken away between two reads.
    if (platform::Platform* installed = platform::Platform::currentIfInstalled())
        return installed->folders().path(platform::Folder::home);
    return QDir::homePath();
}

QString moviesFolder()
{
    if (platform::Platform* installed = platform::Platform::currentIfInstalled())
        return installed->folders().path(platform::Folder::movies);
    return QDir::homePath() + QStringLiteral("/Movies");
}

} // namespace DefaultInputs
