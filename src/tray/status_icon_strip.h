#pragma once

#include "platform/status_icons.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {
class Platform;
} // namespace platform

// The other programs' status icons in the bar, left to right, with the menu-bar icon hider's
// chevron and divider among them: the strip the tray shows. The order is the user's: kept
// under "StatusIconOrder" in the program's defaults, by the icons' names (an icon without a
// name by its address), the hider's items by their own names. An icon the order does not know
// yet comes directly right of the chevron (or at the right end without one), so it shows.
// While the divider is collapsed, the icons left of it are out of the strip. Main thread.
class StatusIconStrip final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* orderKey = "StatusIconOrder";
    static constexpr const char* chevronName = "TavelinMenuBarChevron";
    static constexpr const char* dividerName = "TavelinMenuBarDivider";
    // The divider's lengths in points: nothing, the drag mark's room, and enough to push
    // everything left of it out.
    static constexpr double dividerShown = 0;
    static constexpr double dividerGuide = 16;
    static constexpr double dividerCollapsed = 10000;

    struct Entry {
        enum class Kind { icon, divider, chevron };
        Kind kind = Kind::icon;
        // The name the order knows it by.
        QString key;
        // For icons.
        platform::StatusIcon icon;
    };

    // The icons of `platform` (none where it has none).
    explicit StatusIconStrip(platform::Platform& platform, QObject* parent = nullptr);
    ~StatusIconStrip() override;
    Q_DISABLE_COPY_MOVE(StatusIconStrip)

    // The one the shell made, or null.
    static StatusIconStrip* installed();
    static void install(StatusIconStrip* strip);

    // Starts and stops taking the icons.
    void start();
    void stop();

    // What the strip shows now, left to right: the icons left of a collapsed divider are not
    // in it, nor the hider's items while it has none.
    QList<Entry> shown() const;
    // Every icon, left to right, with whether it is behind the divider.
    QList<Entry> all() const;
    bool isBehindDivider(const QString& key) const;

    // The hider's items come (the divider directly left of the chevron when the order already
    // has the chevron, both at the left end otherwise) or go.
    void setHiderItems(bool present);
    bool hasHiderItems() const { return hiderItems_; }
    void setDividerLength(double length);
    double dividerLength() const { return dividerLength_; }
    // The chevron's picture: pointing right (the icons are shown) or left.
    void setChevronExpanded(bool expanded);
    bool chevronExpanded() const { return chevronExpanded_; }

    // Moves the icon with `key` to stand directly left of the entry `before` (an icon's key
    // or a hider item's name; empty: the right end), and keeps the order. Left of the chevron
    // is left of the divider.
    void move(const QString& key, const QString& before);

    platform::StatusIcons* icons() const { return icons_; }
    static QString keyOf(const platform::StatusIcon& icon);

signals:
    void changed();

private:
    void iconsChanged();
    void placeNew();
    void save();

    platform::Platform& platform_;
    platform::StatusIcons* icons_ = nullptr;
    QList<platform::StatusIcon> current_;
    QStringList order_;
    bool hiderItems_ = false;
    double dividerLength_ = dividerShown;
    bool chevronExpanded_ = true;
};
