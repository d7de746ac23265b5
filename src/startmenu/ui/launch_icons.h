#pragma once

#include "platform/serial_queue.h"
#include "startmenu/launch_item.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>

namespace platform {
class Workspace;
}

// The pictures of the start menu's rows. Settings, path, calculation and web rows show their
// symbol, drawn at once. Applications and files show the icon the desktop gives what their URL
// names: where it comes from is read on the queue "Tavelin.launchIcons" (image files are
// decoded there too), theme icons are drawn on the main thread, and the result is kept in a
// cache bounded by count, the least recently asked for going first.
class LaunchIcons final : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultCapacity = 256;

    explicit LaunchIcons(platform::Workspace& workspace, int capacity = defaultCapacity,
                         QObject* parent = nullptr);
    ~LaunchIcons() override;

    // The item's picture, `side` pixels square: its symbol; else its URL's icon when loaded
    // (a null image until then, and for good when the desktop has none); a null image for an
    // item with neither.
    QImage image(const LaunchItem& item, int side);
    // How many loaded icons are kept.
    int cachedCount() const { return cache_.count(); }
    // The colour symbols are drawn in.
    void setSymbolColor(const QColor& color) { symbolColor_ = color; }

signals:
    // The icon of that path was loaded (it may be empty): a row showing it draws again.
    void loaded(const QString& path);

private:
    void finish(const QString& key, const QString& path, int side, const QStringList& names,
                QImage image);

    platform::Workspace& workspace_;
    QCache<QString, QImage> cache_;
    QSet<QString> pending_;
    QColor symbolColor_;
    platform::SerialQueue queue_{QStringLiteral("Tavelin.launchIcons")};
};
