/*
 * Builds both strings anew on each call from the suite's identifier and the platform's folder, so
 * writer and reader agree without sharing state.
 */
#include "core/app_icon_file.h"

#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/suite.h"

QString AppIcon::changed()
{
    return platform::Suite::explorerIdentifier() + QStringLiteral(".iconChanged");
}

QString AppIcon::filePath()
{
    return platform::Platform::current().folders().path(platform::Folder::applicationSupport) +
           QStringLiteral("/Tavelin/explorer-icon.png");
}
