#include "input/finder_reveal.h"

#include "core/log.h"
#include "core/shell.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace FinderReveal {

void show(const QString& path)
{
    // Absolute and clean, as the file manager is asked to select exactly this item.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Shell::inBackground(nullptr, [absolute] {
        if (!platform::Platform::current().workspace().reveal(absolute))
            Log::error(QStringLiteral("The item couldn't be shown in the file manager: ") +
                       absolute);
        return std::function<void()>();
    });
}

} // namespace FinderReveal
