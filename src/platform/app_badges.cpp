/*
 * Builds badge texts; zero and negative counts are written out as numbers too.
 */
#include "platform/app_badges.h"

namespace platform {

QString AppBadges::countText(qint64 count)
{
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QString AppBadges::attentionMark()
{
    return QStringLiteral("\u2022");
}

} // namespace platform
