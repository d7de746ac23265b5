#include "windows/window_list.h"

QList<WindowItem> WindowList::snapshot(bool showsMinimized, bool includeHidden,
                                       std::optional<qint32> pid, bool allSpaces,
                                       bool byRecentUse)
{
    Q_UNUSED(showsMinimized);
    Q_UNUSED(includeHidden);
    Q_UNUSED(pid);
    Q_UNUSED(allSpaces);
    Q_UNUSED(byRecentUse);
    return {};
}

void WindowList::current(bool showsMinimized, bool includeHidden, bool thumbnails,
                         const QObject* context, std::function<void(QList<WindowItem>)> done)
{
    Q_UNUSED(thumbnails);
    Q_UNUSED(context);
    done(snapshot(showsMinimized, includeHidden, std::nullopt, false, false));
}

QList<WindowItem> WindowList::ownWindows(bool showsMinimized)
{
    Q_UNUSED(showsMinimized);
    return {};
}
