#include "windows/window_list.h"

bool WindowList::thumbnailsEnabled()
{
    return false;
}

void WindowList::loadThumbnails(const QList<quint32>& windows, double maxSide,
                                const QObject* context,
                                std::function<void(QHash<quint32, QImage>)> done)
{
    Q_UNUSED(windows);
    Q_UNUSED(maxSide);
    Q_UNUSED(context);
    done({});
}

std::optional<QImage> WindowList::cachedThumbnail(std::optional<quint32> window)
{
    Q_UNUSED(window);
    return std::nullopt;
}

void WindowList::prewarm() {}
