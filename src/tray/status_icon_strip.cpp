/*
 * Keeps the user's left-to-right order of the status icons and merges it with the icons the
 * platform reports. `order_` holds keys, including those of icons that are absent now and of the
 * hider's items, while `current_` holds the live icons. A change from the platform refills
 * `current_`, placeNew() gives unknown keys a place, and changed() follows; all() and shown()
 * build their entries afresh at each call. Changes to `order_` after construction are saved to the
 * defaults, so places last beyond the run.
 */
#include "tray/status_icon_strip.h"

#include "platform/platform.h"
#include "platform/user_defaults.h"

namespace {

// Returns a reference, so callers can assign through it. The pointer does not own the strip.
StatusIconStrip*& installedStrip()
{
    static StatusIconStrip* strip = nullptr;
    return strip;
}

} // namespace

StatusIconStrip::StatusIconStrip(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform), icons_(platform.statusIcons())
{
    const QVariant stored = platform_.defaults().value(QString::fromLatin1(orderKey));
    // Stored values that are not strings, are empty or repeat an earlier key are skipped, since a
    // key listed twice would show its icon twice.
    for (const QVariant& key : stored.toList())
        if (key.userType() == QMetaType::QString && !key.toString().isEmpty() &&
            !order_.contains(key.toString()))
            order_ << key.toString();
    if (icons_)
        connect(icons_, &platform::StatusIcons::changed, this, &StatusIconStrip::iconsChanged);
}

StatusIconStrip::~StatusIconStrip()
{
    // A strip that was replaced by a later install() must not clear its successor.
    if (installedStrip() == this)
        installedStrip() = nullptr;
}

StatusIconStrip* StatusIconStrip::installed()
{
    return installedStrip();
}

void StatusIconStrip::install(StatusIconStrip* strip)
{
    installedStrip() = strip;
}

void StatusIconStrip::start()
{
    if (icons_)
        icons_->start();
    // Called directly so that the strip is filled at once, without waiting for the platform's
    // signal.
    iconsChanged();
}

void StatusIconStrip::stop()
{
    if (icons_)
        icons_->stop();
    // `order_` is kept, so the icons return to their places after the next start().
    current_.clear();
    emit changed();
}

QString StatusIconStrip::keyOf(const platform::StatusIcon& icon)
{
    return icon.name.isEmpty() ? icon.id : icon.name;
}

void StatusIconStrip::iconsChanged()
{
    current_ = icons_ ? icons_->icons() : QList<platform::StatusIcon>();
    // Must run before the signal: all() walks `order_`, and an icon whose key is missing there
    // would not appear.
    placeNew();
    emit changed();
}

void StatusIconStrip::placeNew()
{
    bool added = false;
    for (const platform::StatusIcon& icon : std::as_const(current_)) {
        const QString key = keyOf(icon);
        if (order_.contains(key))
            continue;
        // With divider, chevron, A in the order, a new B gives divider, chevron, B, A. A chevron
        // kept from earlier is ignored while the hider's items are absent.
        const qsizetype chevron = order_.indexOf(QString::fromLatin1(chevronName));
        if (hiderItems_ && chevron >= 0)
            order_.insert(chevron + 1, key);
        else
            order_ << key;
        added = true;
    }
    if (added)
        save();
}

void StatusIconStrip::save()
{
    QVariantList keys;
    for (const QString& key : std::as_const(order_))
        keys << key;
    platform_.defaults().setValue(QString::fromLatin1(orderKey), keys);
}

QList<StatusIconStrip::Entry> StatusIconStrip::all() const
{
    QList<Entry> entries;
    for (const QString& key : order_) {
        if (key == QLatin1String(chevronName) || key == QLatin1String(dividerName)) {
            if (hiderItems_)
                entries << Entry{key == QLatin1String(chevronName) ? Entry::Kind::chevron
                                                                   : Entry::Kind::divider,
                                 key,
                                 {}};
            continue;
        }
        // No break here: icons that share a name share one key, and all of them appear at that
        // key's place.
        for (const platform::StatusIcon& icon : current_)
            if (keyOf(icon) == key)
                entries << Entry{Entry::Kind::icon, key, icon};
    }
    return entries;
}

bool StatusIconStrip::isBehindDivider(const QString& key) const
{
    if (!hiderItems_)
        return false;
    const qsizetype divider = order_.indexOf(QString::fromLatin1(dividerName));
    const qsizetype at = order_.indexOf(key);
    // An unknown key has index -1 and counts as not behind.
    return at >= 0 && at < divider;
}

QList<StatusIconStrip::Entry> StatusIconStrip::shown() const
{
    QList<Entry> entries = all();
    // Only the collapsed length hides icons; at the guide length of 16 they all stay. The chevron
    // and divider are never removed here.
    if (hiderItems_ && dividerLength_ >= dividerCollapsed)
        entries.removeIf([this](const Entry& entry) {
            return entry.kind == Entry::Kind::icon && isBehindDivider(entry.key);
        });
    return entries;
}

void StatusIconStrip::setHiderItems(bool present)
{
    if (present == hiderItems_)
        return;
    hiderItems_ = present;
    // A, chevron, B becomes A, divider, chevron, B. The old divider goes first because removing it
    // can shift the chevron's index. When the items go, both names stay in `order_`, so the
    // chevron comes back where it was.
    if (present) {
        const QString chevron = QString::fromLatin1(chevronName);
        const QString divider = QString::fromLatin1(dividerName);
        order_.removeAll(divider);
        qsizetype at = order_.indexOf(chevron);
        if (at < 0) {
            order_.prepend(chevron);
            at = 0;
        }
        order_.insert(at, divider);
        save();
    }
    emit changed();
}

void StatusIconStrip::setDividerLength(double length)
{
    if (length == dividerLength_)
        return;
    dividerLength_ = length;
    emit changed();
}

void StatusIconStrip::setChevronExpanded(bool expanded)
{
    if (expanded == chevronExpanded_)
        return;
    chevronExpanded_ = expanded;
    emit changed();
}

void StatusIconStrip::move(const QString& key, const QString& wanted)
{
    // Nothing stands between the divider and the chevron: an icon put left of the chevron goes
    // behind the divider.
    const QString before = hiderItems_ && wanted == QLatin1String(chevronName)
                               ? QString::fromLatin1(dividerName)
                               : wanted;
    if (key == before || !order_.contains(key) || key == QLatin1String(chevronName) ||
        key == QLatin1String(dividerName) || (!before.isEmpty() && !order_.contains(before)))
        return;
    // The index of `before` is looked up after the removal, which may have shifted it: moving A
    // before C in A, B, C leaves B, C, finds C at 1 and gives B, A, C.
    order_.removeAll(key);
    if (before.isEmpty())
        order_ << key;
    else
        order_.insert(order_.indexOf(before), key);
    save();
    emit changed();
}
