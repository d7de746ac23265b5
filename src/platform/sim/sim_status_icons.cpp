/*
 * Holds a list of icons with their menus and writes down, as text, what is asked of them. Starting
 * and stopping only opens and shuts the view: while stopped the icons are kept, but listed as
 * none, and requests for them are dropped without a record. Changes made while stopped are stored
 * silently and announced together by the next start.
 */
#include "platform/sim/sim_status_icons.h"

namespace platform {

namespace {

QString simIconPoint(QPoint at)
{
    return QString::number(at.x()) + QLatin1Char(',') + QString::number(at.y());
}

} // namespace

void SimStatusIcons::start()
{
    started_ = true;
    // With no icons there is nothing to announce. Calling this again while started emits the
    // signal again.
    if (!icons_.isEmpty())
        emit changed();
}

void SimStatusIcons::stop()
{
    // No signal is sent, although the list reads as empty from here on.
    started_ = false;
}

QList<StatusIcon> SimStatusIcons::icons() const
{
    return started_ ? icons_ : QList<StatusIcon>();
}

// The gate for every request: false for an unknown id, and for any id while stopped.
bool SimStatusIcons::has(const QString& id) const
{
    if (!started_)
        return false;
    for (const StatusIcon& icon : icons_)
        if (icon.id == id)
            return true;
    return false;
}

void SimStatusIcons::activate(const QString& id, QPoint at)
{
    if (has(id))
        calls_ << QStringLiteral("activate ") + id + QLatin1Char(' ') + simIconPoint(at);
}

void SimStatusIcons::secondaryActivate(const QString& id, QPoint at)
{
    if (has(id))
        calls_ << QStringLiteral("secondaryActivate ") + id + QLatin1Char(' ') + simIconPoint(at);
}

void SimStatusIcons::scroll(const QString& id, int delta, Qt::Orientation orientation)
{
    // A delta of -120 on icon "a" is recorded as "scroll a -120 vertical"; the sign is kept.
    if (has(id))
        calls_ << QStringLiteral("scroll ") + id + QLatin1Char(' ') + QString::number(delta) +
                      (orientation == Qt::Vertical ? QStringLiteral(" vertical")
                                                   : QStringLiteral(" horizontal"));
}

void SimStatusIcons::contextMenu(const QString& id, QPoint at)
{
    if (has(id))
        calls_ << QStringLiteral("contextMenu ") + id + QLatin1Char(' ') + simIconPoint(at);
}

void SimStatusIcons::requestMenu(const QString& id)
{
    // Answered from within the call, so a directly connected slot runs before it returns. An icon
    // without a menu gives an empty list, and the request is not recorded.
    if (has(id))
        emit menuReady(id, menus_.value(id));
}

void SimStatusIcons::menuOpening(const QString& id, int entry)
{
    if (has(id))
        calls_ << QStringLiteral("menuOpening ") + id + QLatin1Char(' ') + QString::number(entry);
}

void SimStatusIcons::menuClicked(const QString& id, int entry)
{
    if (has(id))
        calls_ << QStringLiteral("menuClicked ") + id + QLatin1Char(' ') + QString::number(entry);
}

void SimStatusIcons::put(const StatusIcon& icon)
{
    bool replaced = false;
    for (StatusIcon& existing : icons_)
        if (existing.id == icon.id) {
            // Replaced in place, so the icon keeps its position in the list.
            existing = icon;
            replaced = true;
        }
    if (!replaced)
        icons_ << icon;
    if (started_)
        emit changed();
}

void SimStatusIcons::remove(const QString& id)
{
    const qsizetype removed =
        icons_.removeIf([&id](const StatusIcon& icon) { return icon.id == id; });
    // The menu goes even when no icon had this id; an icon put back later starts without one.
    menus_.remove(id);
    if (removed && started_)
        emit changed();
}

void SimStatusIcons::setMenu(const QString& id, const QList<StatusMenuEntry>& entries)
{
    // Works before the icon exists, and emits nothing: the entries are seen at the next request.
    menus_.insert(id, entries);
}

} // namespace platform
