/*
 * Checks how the program is set to start at login, at two levels. The fixture tests call
 * LoginItem::set and then read back what the simulated desktop's login items and system log
 * recorded. The XDG tests build the Linux implementation directly over a temporary folder and look
 * at the file it writes, so they need no installed platform. At both levels an empty optional
 * means success, and a text is the reason for the failure.
 */
#include "core/log.h"
#include "core/login_item.h"
#include "platform/linux/xdg_autostart_login_items.h"
#include "platform/sim/sim_login_items.h"
#include "platform/sim/sim_system_log.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using platform::LoginItemStatus;
using platform::SimLoginItems;
using platform::XdgAutostartLoginItems;

class LoginItemTest : public testing_support::SimDesktopTest {
protected:
    SimLoginItems& items() { return desktop().loginItems(); }
};

TEST_F(LoginItemTest, SetRegistersAndUnregisters)
{
    EXPECT_FALSE(LoginItem::isRegistered());
    EXPECT_EQ(LoginItem::set(true), std::nullopt);
    EXPECT_TRUE(LoginItem::isRegistered());
    EXPECT_EQ(LoginItem::set(false), std::nullopt);
    EXPECT_FALSE(LoginItem::isRegistered());
    // The calls are compared as a list, so their order counts: a set that registered twice would
    // fail here although the state read back above was right.
    EXPECT_EQ(items().calls(),
              (QList{SimLoginItems::Call::registerItem, SimLoginItems::Call::unregisterItem}));
}

TEST_F(LoginItemTest, FailureIsLoggedAndReturned)
{
    // The failure text has to come back from set unchanged, and the log line carries the same text
    // after its own prefix.
    items().setFailure(QStringLiteral("denied"));
    EXPECT_EQ(LoginItem::set(true), QStringLiteral("denied"));
    EXPECT_FALSE(LoginItem::isRegistered());
    Log::flush();
    EXPECT_TRUE(desktop().systemLog().messages().contains(QStringLiteral("Login item: denied")));
}

TEST(XdgAutostartLoginItemsTest, WritesAndRemovesTheAutostartEntry)
{
    QTemporaryDir root;
    // Neither config nor autostart exists in the fresh folder, so registerItem has to create both
    // before it can write the entry.
    const QString folder = root.filePath(QStringLiteral("config/autostart"));
    XdgAutostartLoginItems items(folder, QStringLiteral("app.tavelin.tavelin"),
                                 QStringLiteral("Tavelin"), QStringLiteral("/opt/my apps/tavelin"));
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(items.unregisterItem(), std::nullopt) << "nothing to remove is fine";

    ASSERT_EQ(items.registerItem(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);
    QFile entry(folder + QStringLiteral("/app.tavelin.tavelin.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    // The newlines around the searched text pin a whole line, so an Exec line with anything added
    // would not match. The space in the path is what calls for the quotes.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/my apps/tavelin\"\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));

    ASSERT_EQ(items.unregisterItem(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(entry.exists());
}

TEST(XdgAutostartLoginItemsTest, AProgramWithoutIdentityCannotRegister)
{
    QTemporaryDir root;
    // An empty identifier leaves no name for the entry's file: the status is notFound instead of
    // notRegistered, and nothing may be written.
    XdgAutostartLoginItems items(root.path(), QString(), QStringLiteral("app_tests"),
                                 QStringLiteral("/bin/app_tests"));
    EXPECT_EQ(items.status(), LoginItemStatus::notFound);
    EXPECT_TRUE(items.registerItem().has_value());
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

TEST(XdgAutostartLoginItemsTest, ExecArgumentsAreQuotedNeverInterpreted)
{
    const struct {
        QString path;
        QString quoted;
    } cases[] = {
        {QStringLiteral("/usr/bin/tavelin"), QStringLiteral("/usr/bin/tavelin")},
        {QStringLiteral("/a b/tavelin"), QStringLiteral("\"/a b/tavelin\"")},
        {QStringLiteral("/x/$(rm -rf ~)"), QStringLiteral("\"/x/\\$(rm -rf ~)\"")},
        {QStringLiteral("/x/`id`\"q\""), QStringLiteral("\"/x/\\`id\\`\\\"q\\\"\"")},
        {QStringLiteral("/x/back\\slash"), QStringLiteral("\"/x/back\\\\slash\"")},
        {QStringLiteral("/x/a;b|c"), QStringLiteral("\"/x/a;b|c\"")},
    };
    // A path of plain characters stays bare. A space, a semicolon or a bar brings double quotes,
    // and inside them the dollar sign, backquote, double quote and backslash each get a backslash.
    for (const auto& c : cases)
        EXPECT_EQ(XdgAutostartLoginItems::quotedExecArgument(c.path), c.quoted)
            << c.path.toStdString();

    // Field codes and the entry's own escapes are not left for the launcher to expand.
    XdgAutostartLoginItems items(QStringLiteral("/tmp"), QStringLiteral("id"),
                                 QStringLiteral("Name\nX=1"), QStringLiteral("/x/%f\\"));
    // The path's one backslash ends up as four: quoting the argument doubles it, and escaping the
    // entry's value doubles both again. The line break in the name is written as an escape, so X=1
    // cannot become a line of its own.
    const QString entry = items.entry();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/x/%%f\\\\\\\\\"\n")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=Name\\nX=1\n"))) << entry.toStdString();
}

} // namespace
