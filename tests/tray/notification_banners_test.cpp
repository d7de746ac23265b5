#include "support/test_support.h"
#include "tray/notification_banners.h"

#include <QHash>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// An accessibility tree held in memory: each element's attributes by handle.
class TreeAccessibility final : public platform::Accessibility {
public:
    using Attributes = QHash<QString, QVariant>;

    platform::AXElement add(const Attributes& attributes, quint64 parent)
    {
        const platform::AXElement element{pid, nextHandle_++, 0};
        elements_.insert(element.handle, attributes);
        auto& children = elements_[parent][QStringLiteral("AXChildren")];
        auto list = children.value<QList<platform::AXElement>>();
        list.append(element);
        children = QVariant::fromValue(list);
        return element;
    }
    // A chain of plain groups `levels` deep below `parent`; returns the deepest.
    quint64 chain(quint64 parent, int levels)
    {
        for (int i = 0; i < levels; ++i)
            parent = add({{"AXRole", QStringLiteral("AXGroup")}}, parent).handle;
        return parent;
    }
    QStringList reads;

    bool isProcessTrusted() const override { return true; }
    platform::AXValueResult copyAttributeValue(const platform::AXElement& element,
                                               const QString& attribute) override
    {
        reads << QString::number(element.handle) + ":" + attribute;
        const auto found = elements_.constFind(element.handle);
        if (found == elements_.constEnd() || !found->contains(attribute))
            return {platform::AXError::noValue, {}};
        return {platform::AXError::success, found->value(attribute)};
    }
    platform::AXError setAttributeValue(const platform::AXElement&, const QString&,
                                        const QVariant&) override
    {
        return platform::AXError::failure;
    }
    platform::AXError performAction(const platform::AXElement&, const QString&) override
    {
        return platform::AXError::failure;
    }
    platform::AXError copyElementAtPosition(const platform::AXElement&, float, float,
                                            platform::AXElement*) override
    {
        return platform::AXError::failure;
    }
    platform::AXError getWindow(const platform::AXElement&, quint32*) override
    {
        return platform::AXError::failure;
    }
    std::unique_ptr<platform::AXObserver> createObserver(qint64) override { return nullptr; }

    static constexpr qint64 pid = 42;

private:
    QHash<quint64, Attributes> elements_{{0, {}}};
    quint64 nextHandle_ = 1;
};

TreeAccessibility::Attributes bannerAttributes(const QString& identifier = {})
{
    TreeAccessibility::Attributes attributes{
        {"AXSubrole", QStringLiteral("AXNotificationCenterBanner")},
        {"AXDescription", QStringLiteral("Mail, Claire, See you")}};
    if (!identifier.isEmpty())
        attributes.insert("AXIdentifier", identifier);
    return attributes;
}

TEST(NotificationBanners, WalkStopsAtDepthSevenAtBannersAndAtTheHistoryList)
{
    TreeAccessibility tree;
    const platform::AXElement app = platform::Accessibility::createApplication(tree.pid);
    const auto atSeven = tree.add(bannerAttributes("seven"), tree.chain(0, 6));
    tree.add(bannerAttributes("eight"), tree.chain(0, 7));
    const quint64 history =
        tree.add({{"AXIdentifier", NotificationBanners::historyListIdentifier}}, 0).handle;
    tree.add(bannerAttributes("in history"), history);
    const auto alert = tree.add({{"AXSubrole", QStringLiteral("AXNotificationCenterAlert")}}, 0);
    // A banner's own parts are not walked for further banners.
    tree.add(bannerAttributes("inside"), atSeven.handle);

    EXPECT_EQ(NotificationBanners::collect(tree, app),
              (QList<platform::AXElement>{atSeven, alert}));
    EXPECT_FALSE(tree.reads.contains(QString::number(atSeven.handle) + ":AXChildren"));
}

TEST(NotificationBanners, ReadingABanner)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    struct Part {
        QString identifier;
        QString value;
    };
    struct Case {
        const char* name;
        QVariant description;
        QString ownIdentifier;
        QList<Part> parts;
        std::optional<QString> app;
        QString title;
        QString key;
    };
    const QString ltr(QChar(0x200E));
    const Case cases[] = {
        {"joined parts",
         "Mail, Claire, Kick-off, See you",
         "b1",
         {{"title", "Claire"}, {"subtitle", "Kick-off"}, {"body", "See you"}},
         "Mail",
         "Claire",
         "b1"},
        {"marks and blanks cleaned",
         ltr + " Chat, Hugo, Hi " + ltr,
         {},
         {{"title", " Hugo" + ltr}, {"body", "Hi"}},
         "Chat",
         "Hugo",
         "Chat, Hugo, Hi"},
        {"later part wins", "Chat, B", "b2", {{"title", "A"}, {"title", "B"}}, "Chat", "B", "b2"},
        {"no description: the title names the app",
         {},
         "b3",
         {{"title", "Hugo"}},
         "Hugo",
         "Hugo",
         "b3"},
        {"description of another type", 7, "b4", {{"title", "Hugo"}}, "Hugo", "Hugo", "b4"},
        {"neither description nor title", {}, "b5", {{"body", "text"}}, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        TreeAccessibility tree;
        TreeAccessibility::Attributes attributes{
            {"AXSubrole", QStringLiteral("AXNotificationCenterBanner")}};
        if (c.description.isValid())
            attributes.insert("AXDescription", c.description);
        if (!c.ownIdentifier.isEmpty())
            attributes.insert("AXIdentifier", c.ownIdentifier);
        const auto banner = tree.add(attributes, 0);
        for (const Part& part : c.parts)
            tree.add({{"AXIdentifier", part.identifier}, {"AXValue", part.value}}, banner.handle);
        // A part without a value counts for nothing.
        tree.add({{"AXIdentifier", QStringLiteral("title")}}, banner.handle);

        const auto entry = NotificationBanners::read(tree, banner, now);
        ASSERT_EQ(entry.has_value(), c.app.has_value()) << c.name;
        if (!entry)
            continue;
        EXPECT_EQ(entry->app, *c.app) << c.name;
        EXPECT_EQ(entry->title, c.title) << c.name;
        EXPECT_EQ(entry->key, c.key) << c.name;
        EXPECT_EQ(entry->date, now);
        EXPECT_FALSE(entry->id.isNull());
    }
}

} // namespace
