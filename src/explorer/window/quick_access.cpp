/*
 * Stores an ordered list of folder paths in the user defaults and keeps nothing in memory: each
 * call reads the list afresh, and a change writes it back whole. Paths are cleaned on reading as
 * well as before comparing, so different spellings that clean to one path match.
 */
#include "explorer/window/quick_access.h"

#include "explorer/fileops/file_names.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QVariantList>

namespace {

const QString quickAccessKey = QStringLiteral("quickAccess");

void storeFolders(const QStringList& folders)
{
    QVariantList values;
    for (const QString& folder : folders)
        values.append(folder);
    platform::Platform::current().defaults().setValue(quickAccessKey, values);
}

} // namespace

namespace QuickAccess {

QStringList folders()
{
    const QVariant stored = platform::Platform::current().defaults().value(quickAccessKey);
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return {};
    QStringList folders;
    for (const QVariant& value : stored.toList()) {
        // One entry that is not a string makes the whole list read as empty.
        if (value.typeId() != QMetaType::QString)
            return {};
        folders.append(FileNames::absolute(value.toString()));
    }
    return folders;
}

bool contains(const QString& folder)
{
    return folders().contains(FileNames::absolute(folder));
}

void pin(const QString& folder)
{
    QStringList list = folders();
    const QString clean = FileNames::absolute(folder);
    if (list.contains(clean))
        return;
    list.append(clean);
    storeFolders(list);
}

void unpin(const QString& folder)
{
    QStringList list = folders();
    // The list holds cleaned paths, so the folder has to be cleaned too before it can match.
    list.removeAll(FileNames::absolute(folder));
    storeFolders(list);
}

} // namespace QuickAccess
