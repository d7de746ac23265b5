#include "input/finder_reveal.h"

#include "core/shell.h"
#include "platform/command_runner.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace FinderReveal {

void show(const QString& path)
{
    // Absolute, so the path can never be read as one of the tool's options.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString folder = QFileInfo(absolute).path();
    Shell::inBackground(nullptr, [absolute, folder] {
        const platform::CommandResult result = platform::Platform::current().commands().run(
            QStringLiteral("/usr/bin/open"), {QStringLiteral("-R"), absolute}, false,
            Shell::defaultTimeout);
        if (result.started())
            return std::function<void()>();
        return std::function<void()>(
            [folder] { platform::Platform::current().workspace().openFile(folder); });
    });
}

} // namespace FinderReveal
