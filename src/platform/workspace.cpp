/*
 * Supplies the behaviour a backend gets when it overrides nothing, and maps the suite's URL
 * schemes to program identifiers. Opening and revealing are built on the backend's openFile and
 * openUrl; the other defaults report that the feature is absent through false, an empty result or
 * nothing.
 */
#include "platform/workspace.h"

#include "platform/input_event.h"
#include "platform/suite.h"

#include <QFileInfo>
#include <QImage>

namespace platform {

std::optional<QString> Workspace::handlerForScheme(const QString& scheme)
{
    // Lowercasing lets "Tavelin" match as "tavelin" does; the comparisons below are exact.
    const QString lower = scheme.toLower();
    if (lower == QLatin1String("tavelin") || lower == QLatin1String("ostrevin"))
        return Suite::shellIdentifier();
    if (lower == QLatin1String("tavelin-capture"))
        return Suite::captureIdentifier();
    return std::nullopt;
}

Workspace::Opening Workspace::openAndWait(const QUrl& url, Duration)
{
    // This default ignores the limit and returns as soon as the open call does, so it never
    // answers late.
    const bool started = url.isLocalFile() ? openFile(url.toLocalFile()) : openUrl(url);
    return started ? Opening::opened : Opening::failed;
}

Workspace::Reveal Workspace::showItem(const QString& path)
{
    // exists() follows links, so a link whose target is gone counts as failed.
    if (!QFileInfo::exists(path))
        return Reveal::failed;
    // The path is made absolute before its last part is dropped: "a.txt" in "/tmp" gives "/tmp",
    // where the relative path alone would give ".".
    return openFile(QFileInfo(QFileInfo(path).absoluteFilePath()).path()) ? Reveal::shown
                                                                          : Reveal::failed;
}

bool Workspace::hasApplication(const QString&) const
{
    return false;
}

std::optional<bool> Workspace::openNewWindow(const QString&)
{
    // Nothing differs from false here: false would mean that a launch was the right way but did
    // not start.
    return std::nullopt;
}

bool Workspace::openApplication(const QString&, const QStringList&)
{
    return false;
}

QList<ApplicationChoice> Workspace::applicationsToOpen(const QString&) const
{
    return {};
}

QList<ApplicationChoice> Workspace::applicationsForType(const QString&) const
{
    return {};
}

bool Workspace::openFilesWithApplication(const QStringList&, const QString&)
{
    return false;
}

std::uint64_t Workspace::menuShortcutFlags() const
{
    return event_flags::command;
}

bool Workspace::openFileWith(const QString&, const QString&)
{
    return false;
}

QImage Workspace::applicationIcon(qint64) const
{
    return {};
}

std::optional<ApplicationLabel> Workspace::applicationLabel(const QString&) const
{
    return std::nullopt;
}

QImage Workspace::genericApplicationIcon() const
{
    return {};
}

QStringList Workspace::fileIconNames(const QString&) const
{
    return {};
}

} // namespace platform
