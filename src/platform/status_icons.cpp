/*
 * Finds a line by its id anywhere in a status icon's menu tree.
 */
#include "platform/status_icons.h"

namespace platform {

StatusIcons::~StatusIcons() = default;

const StatusMenuEntry* StatusIcons::findEntry(const QList<StatusMenuEntry>& entries, int id)
{
    // Depth first: a line's submenu is searched before the next line, and the first match wins.
    for (const StatusMenuEntry& entry : entries) {
        if (entry.id == id)
            return &entry;
        if (const StatusMenuEntry* inner = findEntry(entry.children, id))
            return inner;
    }
    return nullptr;
}

} // namespace platform
