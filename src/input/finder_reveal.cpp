#include "input/finder_reveal.h"

#include "core/log.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace FinderReveal {

namespace {

platform::SerialQueue& queue()
{
    static platform::SerialQueue queue(QStringLiteral("Tavelin.FinderReveal"));
    return queue;
}

} // namespace

void show(const QString& path)
{
    // Absolute and clean, as the file manager is asked to select exactly this item.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    queue().async([absolute] {
        if (!platform::Platform::current().workspace().reveal(absolute))
            Log::error(QStringLiteral("The item couldn't be shown in the file manager: ") +
                       absolute);
    });
}

void drain()
{
    queue().drain();
}

} // namespace FinderReveal
