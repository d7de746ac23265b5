#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

namespace platform {

// One line of a status icon's menu, as the menu's owner described it.
struct StatusMenuEntry {
    enum class Toggle { none, check, radio };

    // The owner's number for the line; clicks name it.
    int id = 0;
    // Plain text; '&' marks the access letter, "&&" is a lone '&' (as in Qt's menus).
    QString label;
    bool enabled = true;
    bool separator = false;
    Toggle toggle = Toggle::none;
    bool checked = false;
    // The submenu's lines; empty for a line without one.
    QList<StatusMenuEntry> children;
};

// An icon another program put in the status area.
struct StatusIcon {
    enum class Status { active, passive, needsAttention };

    // The icon's address while it lives (its owner's bus name and object): calls name it.
    QString id;
    // The owner's name for the icon, the same from one run to the next; may be empty.
    QString name;
    // Plain text: markup the owner put in is gone.
    QString title;
    QString toolTip;
    // A name of the icon theme; empty when the owner gave none.
    QString iconName;
    // The owner's own picture, at most maxIconSide pixels either way; null when it sent none
    // that fits.
    QImage pixmap;
    Status status = Status::active;
    // A click opens the menu rather than activating the icon.
    bool itemIsMenu = false;
    // The owner serves a menu for it.
    bool hasMenu = false;
};

// The other programs' status icons. `changed` tells that icons came, went or changed; menus
// asked for arrive as `menuReady`. Calls on an icon that is gone do nothing. Signals arrive on
// the main thread, only between start and stop. Main thread.
class StatusIcons : public QObject {
    Q_OBJECT
public:
    // Largest side of an icon's own picture that is taken.
    static constexpr int maxIconSide = 256;
    // The picture side asked for among the sizes an owner offers.
    static constexpr int preferredIconSide = 32;
    // Menus deeper or longer than this are cut there.
    static constexpr int maxMenuDepth = 8;
    static constexpr int maxMenuEntries = 500;
    // Icons taken at most.
    static constexpr int maxIcons = 64;

    using QObject::QObject;
    ~StatusIcons() override;

    virtual void start() = 0;
    // Takes the icons away and gives back whatever was claimed for them.
    virtual void stop() = 0;
    // Left to right in the order they came.
    virtual QList<StatusIcon> icons() const = 0;

    // A click, a middle click and a wheel turn at `at` (global pixels).
    virtual void activate(const QString& id, QPoint at) = 0;
    virtual void secondaryActivate(const QString& id, QPoint at) = 0;
    virtual void scroll(const QString& id, int delta, Qt::Orientation orientation) = 0;
    // Lets the owner open its own menu (icons without a menu served here).
    virtual void contextMenu(const QString& id, QPoint at) = 0;
    // Asks for the menu; it arrives as `menuReady` (empty when the owner gave none in time).
    virtual void requestMenu(const QString& id) = 0;
    // The submenu of line `entry` is opening.
    virtual void menuOpening(const QString& id, int entry) = 0;
    // Line `entry` of the menu was chosen.
    virtual void menuClicked(const QString& id, int entry) = 0;

    // The line with `id` in `entries` or their submenus; null when none.
    static const StatusMenuEntry* findEntry(const QList<StatusMenuEntry>& entries, int id);

signals:
    void changed();
    void menuReady(const QString& id, const QList<platform::StatusMenuEntry>& entries);
};

} // namespace platform
