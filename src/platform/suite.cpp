/*
 * Builds each identifier by joining one fixed prefix, a dot and a suffix, so a change in prefix()
 * reaches every name returned here.
 */
#include "platform/suite.h"

namespace platform::Suite {

QString prefix()
{
    return QStringLiteral("app.tavelin");
}

QString identifier(QStringView suffix)
{
    return prefix() + QLatin1Char('.') + suffix.toString();
}

QString shellIdentifier()
{
    return identifier(u"tavelin");
}

QString captureIdentifier()
{
    return identifier(u"capture");
}

QString explorerIdentifier()
{
    return identifier(u"explorer");
}

QString stayAwakeIdentifier()
{
    return identifier(u"stayawake");
}

QString snapIdentifier()
{
    return identifier(u"snap");
}

} // namespace platform::Suite
