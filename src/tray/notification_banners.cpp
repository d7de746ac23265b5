#include "tray/notification_banners.h"

#include <QHash>

namespace {

std::optional<QString> stringAttribute(platform::Accessibility& accessibility,
                                       const platform::AXElement& element, const QString& name)
{
    const platform::AXValueResult result = accessibility.copyAttributeValue(element, name);
    if (!result.ok() || result.value.typeId() != QMetaType::QString)
        return std::nullopt;
    return result.value.toString();
}

QList<platform::AXElement> childrenOf(platform::Accessibility& accessibility,
                                      const platform::AXElement& element)
{
    const platform::AXValueResult result =
        accessibility.copyAttributeValue(element, QStringLiteral("AXChildren"));
    if (!result.ok() || !result.value.canConvert<QList<platform::AXElement>>())
        return {};
    return result.value.value<QList<platform::AXElement>>();
}

void collectBelow(platform::Accessibility& accessibility, const platform::AXElement& element,
                  int depth, QList<platform::AXElement>& banners)
{
    if (depth > NotificationBanners::maxDepth)
        return;
    const auto subrole = stringAttribute(accessibility, element, QStringLiteral("AXSubrole"));
    if (subrole && NotificationBanners::bannerRoles.contains(*subrole)) {
        banners.append(element);
        return;
    }
    if (stringAttribute(accessibility, element, QStringLiteral("AXIdentifier")) ==
        NotificationBanners::historyListIdentifier)
        return;
    for (const platform::AXElement& child : childrenOf(accessibility, element))
        collectBelow(accessibility, child, depth + 1, banners);
}

} // namespace

namespace NotificationBanners {

QList<platform::AXElement> collect(platform::Accessibility& accessibility,
                                   const platform::AXElement& root)
{
    QList<platform::AXElement> banners;
    collectBelow(accessibility, root, 0, banners);
    return banners;
}

std::optional<TrayNotification> read(platform::Accessibility& accessibility,
                                     const platform::AXElement& banner, const QDateTime& now)
{
    QHash<QString, QString> values;
    for (const platform::AXElement& child : childrenOf(accessibility, banner)) {
        const auto identifier =
            stringAttribute(accessibility, child, QStringLiteral("AXIdentifier"));
        const auto value = stringAttribute(accessibility, child, QStringLiteral("AXValue"));
        if (identifier && value)
            values.insert(*identifier, NotificationList::clean(*value));
    }
    const QString description = NotificationList::clean(
        stringAttribute(accessibility, banner, QStringLiteral("AXDescription"))
            .value_or(QString()));
    const QString title = values.value(QStringLiteral("title"));
    const QString subtitle = values.value(QStringLiteral("subtitle"));
    const QString body = values.value(QStringLiteral("body"));
    if (description.isEmpty() && title.isEmpty())
        return std::nullopt;
    QString app = NotificationList::appName(description, title, subtitle, body);
    if (app.isEmpty())
        app = title;
    const auto ownIdentifier =
        stringAttribute(accessibility, banner, QStringLiteral("AXIdentifier"));
    return TrayNotification{QUuid::createUuid(),
                            app,
                            title,
                            subtitle,
                            body,
                            now,
                            ownIdentifier && !ownIdentifier->isEmpty() ? *ownIdentifier
                                                                       : description};
}

} // namespace NotificationBanners
