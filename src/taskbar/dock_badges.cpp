#include "taskbar/dock_badges.h"

#include "platform/app_badges.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// A whole number as a badge shows it: digits with an optional sign, within 64 bits.
std::optional<qint64> badgeNumber(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype start = text.front() == u'+' || text.front() == u'-' ? 1 : 0;
    if (text.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

DockBadges::DockBadges() = default;

DockBadges::~DockBadges()
{
    stop();
}

bool DockBadges::grew(const std::optional<QString>& from, const QString& to)
{
    if (!from)
        return true;
    const std::optional<qint64> before = badgeNumber(*from);
    const std::optional<qint64> after = badgeNumber(to);
    if (before && after)
        return *before < *after;
    return *from != to;
}

void DockBadges::start()
{
    if (timer_ != platform::TimerId::none)
        return;
    platform::Platform& platform = platform::Platform::current();
    timer_ = platform.scheduler().every(pollInterval, [this] { poll(); });
    activation_ = connect(&platform.workspace(), &platform::Workspace::applicationActivated, this,
                          [this](const platform::RunningApplication& application) {
                              if (application.bundleIdentifier &&
                                  attention_.remove(*application.bundleIdentifier))
                                  emit changed();
                          });
    poll();
}

void DockBadges::stop()
{
    if (timer_ != platform::TimerId::none && platform::Platform::isInstalled())
        platform::Platform::current().scheduler().cancel(timer_);
    timer_ = platform::TimerId::none;
    disconnect(activation_);
    const bool hadAny = !badges_.isEmpty() || !attention_.isEmpty();
    badges_.clear();
    attention_.clear();
    if (hadAny)
        emit changed();
}

void DockBadges::poll()
{
    if (reading_)
        return;
    reading_ = true;
    platform::AppBadges* source = &platform::Platform::current().appBadges();
    queue_.async([source, self = QPointer<DockBadges>(this)] {
        const QMap<QString, QString> read = source->read();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, read] {
                if (!self)
                    return;
                self->reading_ = false;
                if (self->isRunning())
                    self->apply(read);
            },
            Qt::QueuedConnection);
    });
}

void DockBadges::apply(const QMap<QString, QString>& badges)
{
    if (badges == badges_)
        return;
    const std::optional<platform::RunningApplication> front =
        platform::Platform::current().workspace().frontmostApplication();
    const std::optional<QString> frontID = front ? front->bundleIdentifier : std::nullopt;
    for (auto badge = badges.cbegin(); badge != badges.cend(); ++badge) {
        if (badge.key() == frontID)
            continue;
        const auto old = badges_.constFind(badge.key());
        if (grew(old == badges_.cend() ? std::nullopt : std::optional(*old), badge.value()))
            attention_.insert(badge.key());
    }
    for (auto id = attention_.begin(); id != attention_.end();)
        id = badges.contains(*id) ? std::next(id) : attention_.erase(id);
    badges_ = badges;
    emit changed();
}
