// Other programs' status icons on a private session bus: the shell keeps the register or shows
// another watcher's, items show with their pictures and menus, clicks reach them, items go when
// their names leave, and whatever an item sends is taken as outside input.
#include "fake_status_item.h"
#include "platform/linux/status_notifier_icons.h"
#include "private_bus.h"
#include "support/test_support.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::StatusIcon;
using platform::StatusMenuEntry;
using platform::StatusNotifierIcons;
using testing_support::FakeMenuNode;
using testing_support::FakePixmap;
using testing_support::FakeStatusItem;
using testing_support::FakeToolTip;
using testing_support::solidPixmap;

// Runs the real StatusNotifierIcons against fake items on a private bus, then checks its parsing
// functions without a bus. In the bus tests an item is prepared, registered with the watcher and
// read by it asynchronously, so a test waits for the icon before looking at it. Traffic the other
// way, clicks and menu requests, is checked through the list of calls the fake item records.
// Titles serve to find icons, while ids made of bus name and object path address them.
QStringList sniLogged;

// Qt takes a plain function as message handler, which cannot capture anything, so the messages go
// to a list at namespace scope.
void sniRecordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    sniLogged << message;
}

// A fresh fixture, and with it a fresh bus, is made for each test, so names and registrations do
// not carry over. bus_ is declared first and therefore destroyed last, after whatever is connected
// to it.
class StatusNotifierIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here also keeps the test body from running, so no test meets a null icons_.
        // TearDown still runs and copes with it.
        if (bus_.address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
        // Qt can send a custom struct inside a variant only once its D-Bus type is registered, so
        // this precedes any item with a FakePixmap or FakeToolTip.
        testing_support::registerFakeStatusTypes();
        icons_ = std::make_unique<StatusNotifierIcons>(bus_.connect(), bus_.address());
        icons_->start();
        // Nobody else is on the new bus, so the register must be free to take. Any other role
        // would make the tests below meaningless, hence the ASSERT, which keeps the body from
        // running.
        ASSERT_EQ(icons_->role(), StatusNotifierIcons::Role::watcher);
    }
    void TearDown() override
    {
        // Items go first, while icons_ still lives, and both go before the bus itself.
        items_.clear();
        icons_.reset();
    }

    // A new item on a connection of its own, with a title and a name of the icon theme.
    FakeStatusItem& item(const QString& title)
    {
        // The count is taken before the new item is added, so the names run tavelin-item-0,
        // tavelin-item-1 and so on without repeating within a test.
        items_.push_back(std::make_unique<FakeStatusItem>(
            bus_.address(), QStringLiteral("tavelin-item-") + QString::number(items_.size())));
        // The vector holds pointers, so this reference stays good when later items make the vector
        // grow; tests keep several at once.
        FakeStatusItem& item = *items_.back();
        // Nothing is registered yet: the caller can still change properties, layout or `hung`
        // before calling registerWith.
        item.properties = {{QStringLiteral("Id"), title.toLower()},
                           {QStringLiteral("Title"), title},
                           {QStringLiteral("Status"), QStringLiteral("Active")},
                           {QStringLiteral("IconName"), QStringLiteral("mail-unread")}};
        return item;
    }
    // Looks for the title as shown, after clean-up: an item titled <i>Chat</i> is found as Chat.
    // The icon is returned as a copy, so it stays usable when the list changes.
    std::optional<StatusIcon> shown(const QString& title) const
    {
        for (const StatusIcon& icon : icons_->icons())
            if (icon.title == title)
                return icon;
        return std::nullopt;
    }
    bool waitShown(const QString& title)
    {
        return testing_support::waitUntil([&] { return shown(title).has_value(); });
    }
    // Turns the request and its later menuReady signal into one call. Signals for other items are
    // passed over by their id, and an empty list comes back, with the test marked failed, when no
    // menu arrives.
    QList<StatusMenuEntry> menuOf(const QString& id)
    {
        std::optional<QList<StatusMenuEntry>> menu;
        QObject::connect(icons_.get(), &platform::StatusIcons::menuReady, icons_.get(),
                         [&](const QString& from, const QList<StatusMenuEntry>& entries) {
                             if (from == id)
                                 menu = entries;
                         });
        icons_->requestMenu(id);
        // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(testing_support::waitUntil([&] { return menu.has_value(); }));
        return menu.value_or(QList<StatusMenuEntry>());
    }

    testing_support::PrivateBus bus_;
    std::unique_ptr<StatusNotifierIcons> icons_;
    std::vector<std::unique_ptr<FakeStatusItem>> items_;
};

TEST_F(StatusNotifierIconsTest, ItemsShowWithTheirNamesPicturesAndPlainTexts)
{
    FakeStatusItem& byName = item(QStringLiteral("Mail"));
    byName.properties[QStringLiteral("ToolTip")] = QVariant::fromValue(
        FakeToolTip{QStringLiteral("<b>3 new</b> messages"), QStringLiteral("From &amp; to")});
    byName.properties[QStringLiteral("Menu")] =
        QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(FakeStatusItem::menuPath)));
    // This item registers by object path alone and the next one by bus name alone. Programs use
    // both forms, and both must lead to an id of unique name plus path.
    byName.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));

    FakeStatusItem& byPicture = item(QStringLiteral("<i>Chat</i>"));
    byPicture.properties.remove(QStringLiteral("IconName"));
    // The 32-pixel picture fits; the larger one does not and the smaller one is smaller.
    byPicture.properties[QStringLiteral("IconPixmap")] = QVariant::fromValue(
        QList<FakePixmap>{solidPixmap(16, qRgb(255, 0, 0)), solidPixmap(32, qRgb(0, 0, 255)),
                          solidPixmap(64, qRgb(0, 255, 0))});
    byPicture.registerWith(byPicture.uniqueName());

    ASSERT_TRUE(waitShown(QStringLiteral("Mail")));
    ASSERT_TRUE(waitShown(QStringLiteral("Chat")));
    const StatusIcon mail = *shown(QStringLiteral("Mail"));
    // The path form names no service, so the name in the id has to come from the sender of the
    // registration.
    EXPECT_EQ(mail.id, byName.uniqueName() + QStringLiteral("/StatusNotifierItem"));
    EXPECT_EQ(mail.name, QStringLiteral("mail"));
    EXPECT_EQ(mail.iconName, QStringLiteral("mail-unread"));
    // Title and text are turned into plain text and joined by a line break: the tags go and &amp;
    // becomes &.
    EXPECT_EQ(mail.toolTip, QStringLiteral("3 new messages\nFrom & to"));
    EXPECT_TRUE(mail.hasMenu);
    const StatusIcon chat = *shown(QStringLiteral("Chat"));
    EXPECT_TRUE(chat.iconName.isEmpty());
    // The pixel read below needs a picture of the right size. Its blue then tells the 32-pixel
    // picture from the red 16 and the green 64.
    ASSERT_EQ(chat.pixmap.size(), QSize(32, 32));
    EXPECT_EQ(chat.pixmap.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_FALSE(chat.hasMenu);
    // The lists are compared in order, the item registered first standing first.
    EXPECT_EQ(icons_->registered(), (QStringList{mail.id, chat.id}));

    // A changed property shows after the item says so; only that item is read again, though
    // both serve the same object path.
    const int chatReads = byPicture.reads;
    byName.properties[QStringLiteral("Title")] = QStringLiteral("Mail (4)");
    byName.signal("NewTitle");
    EXPECT_TRUE(waitShown(QStringLiteral("Mail (4)")));
    // A call sent after any read it might have had arrives after it.
    icons_->activate(chat.id, {1, 1});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !byPicture.calls.isEmpty(); }));
    EXPECT_EQ(byPicture.reads, chatReads);
}

TEST_F(StatusNotifierIconsTest, ClicksWheelAndMenuReachTheItem)
{
    FakeStatusItem& mail = item(QStringLiteral("Mail"));
    mail.properties[QStringLiteral("Menu")] =
        QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(FakeStatusItem::menuPath)));
    FakeMenuNode more{4,
                      {{QStringLiteral("label"), QStringLiteral("_More")},
                       {QStringLiteral("children-display"), QStringLiteral("submenu")}},
                      {{5, {{QStringLiteral("label"), QStringLiteral("Archive")}}, {}}}};
    mail.layout = {
        0,
        {},
        {{1, {{QStringLiteral("label"), QStringLiteral("_Check mail")}}, {}},
         {2, {{QStringLiteral("type"), QStringLiteral("separator")}}, {}},
         {3,
          {{QStringLiteral("label"), QStringLiteral("Show __all & more")},
           {QStringLiteral("toggle-type"), QStringLiteral("checkmark")},
           {QStringLiteral("toggle-state"), 1},
           {QStringLiteral("enabled"), false}},
          {}},
         more,
         {6,
          {{QStringLiteral("label"), QStringLiteral("Hidden")}, {QStringLiteral("visible"), false}},
          {}}}};
    mail.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    ASSERT_TRUE(waitShown(QStringLiteral("Mail")));
    const QString id = shown(QStringLiteral("Mail"))->id;

    const QList<StatusMenuEntry> menu = menuOf(id);
    ASSERT_EQ(menu.size(), 4);
    // D-Bus menus mark the shortcut letter with an underscore, Qt with an ampersand.
    EXPECT_EQ(menu[0].label, QStringLiteral("&Check mail"));
    EXPECT_TRUE(menu[1].separator);
    // A doubled underscore stands for a real one, and a plain ampersand is doubled so that Qt
    // shows it instead of taking it for a shortcut mark.
    EXPECT_EQ(menu[2].label, QStringLiteral("Show _all && more"));
    EXPECT_EQ(menu[2].toggle, StatusMenuEntry::Toggle::check);
    EXPECT_TRUE(menu[2].checked);
    EXPECT_FALSE(menu[2].enabled);
    ASSERT_EQ(menu[3].children.size(), 1);
    EXPECT_EQ(menu[3].children[0].label, QStringLiteral("Archive"));

    icons_->activate(id, {10, 20});
    icons_->secondaryActivate(id, {11, 21});
    icons_->scroll(id, -120, Qt::Vertical);
    icons_->contextMenu(id, {12, 22});
    // 4 is the number of the submenu line and 5 that of the line inside it: the menu calls use the
    // item's own numbers, not positions in the list.
    icons_->menuOpening(id, 4);
    icons_->menuClicked(id, 5);
    // The leading "AboutToShow 0" comes from menuOf above, which announces the root before its
    // layout is read. The others follow in the order of the calls.
    const QStringList expected{
        QStringLiteral("AboutToShow 0"),           QStringLiteral("Activate 10,20"),
        QStringLiteral("SecondaryActivate 11,21"), QStringLiteral("Scroll -120 vertical"),
        QStringLiteral("ContextMenu 12,22"),       QStringLiteral("AboutToShow 4"),
        QStringLiteral("Event 5 clicked")};
    // Waits for at least the expected number, then the whole lists are compared, so a swapped or
    // extra call among those received fails the test too.
    EXPECT_TRUE(testing_support::waitUntil([&] { return mail.calls.size() >= expected.size(); }));
    EXPECT_EQ(mail.calls, expected);
}

TEST_F(StatusNotifierIconsTest, AnItemGoesWhenItsNameLeavesTheBus)
{
    FakeStatusItem& mail = item(QStringLiteral("Mail"));
    mail.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    FakeStatusItem& chat = item(QStringLiteral("Chat"));
    chat.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    ASSERT_TRUE(waitShown(QStringLiteral("Mail")));
    ASSERT_TRUE(waitShown(QStringLiteral("Chat")));
    // Taken while both items are present, to show that the other's departure leaves this id
    // unchanged.
    const QString chatId = shown(QStringLiteral("Chat"))->id;

    mail.leave();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !shown(QStringLiteral("Mail")); }));
    EXPECT_EQ(icons_->registered(), QStringList{chatId});
    // Calls on the item that went do nothing.
    icons_->activate(mail.uniqueName() + QStringLiteral("/StatusNotifierItem"), {1, 1});
    // The register as others read it.
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    read.setArguments({QStringLiteral("org.kde.StatusNotifierWatcher"),
                       QStringLiteral("RegisteredStatusNotifierItems")});
    // Sent on chat's connection, since mail's has left the bus. This asks the watcher as a
    // separate program would, not through icons_.
    QDBusPendingCall pending = chat.bus().asyncCall(read);
    ASSERT_TRUE(testing_support::waitUntil([&] { return pending.isFinished(); }));
    const QDBusMessage reply = pending.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // Properties.Get wraps its value in a variant, so the list is unpacked in two steps.
    EXPECT_EQ(reply.arguments().at(0).value<QDBusVariant>().variant().toStringList(),
              QStringList{chatId});
}

// Qt's own tray icon in this program asks the watcher with blocking calls on another of the
// program's connections when it looks for a tray: they are answered, not left to time out.
TEST_F(StatusNotifierIconsTest, ABlockingCallFromThisProgramIsAnswered)
{
    // A second named connection of the same process, separate from the one icons_ was given, so
    // the call travels over the bus.
    QDBusConnection own =
        QDBusConnection::connectToBus(bus_.address(), QStringLiteral("tavelin-own-tray"));
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    read.setArguments({QStringLiteral("org.kde.StatusNotifierWatcher"),
                       QStringLiteral("IsStatusNotifierHostRegistered")});
    // QDBus::Block waits without running this thread's event loop. The test passes only if the
    // watcher can reply without that loop, and the 2000 ms limit ends the wait if it cannot.
    const QDBusMessage reply = own.call(read, QDBus::Block, 2000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(reply.arguments().at(0).value<QDBusVariant>().variant().toBool());
    const QDBusMessage introspection = own.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                       QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                       QStringLiteral("Introspect")),
        QDBus::Block, 2000);
    ASSERT_EQ(introspection.type(), QDBusMessage::ReplyMessage)
        << introspection.errorMessage().toStdString();
    EXPECT_TRUE(introspection.arguments().at(0).toString().contains(
        QStringLiteral("RegisterStatusNotifierItem")));

    // An item registered by this program itself shows too.
    FakeStatusItem& mail = item(QStringLiteral("Mail"));
    QDBusMessage hello = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.kde.StatusNotifierWatcher"),
        QStringLiteral("RegisterStatusNotifierItem"));
    // Sender and item differ here: the call leaves on `own`, but the name given is that of mail's
    // connection, and that is where the item has to be looked for.
    hello.setArguments({mail.uniqueName()});
    const QDBusMessage registered = own.call(hello, QDBus::Block, 2000);
    EXPECT_EQ(registered.type(), QDBusMessage::ReplyMessage)
        << registered.errorMessage().toStdString();
    EXPECT_TRUE(waitShown(QStringLiteral("Mail")));
    // A named connection stays open while a QDBusConnection object still refers to it, so the
    // handle is replaced by an empty one before disconnecting.
    own = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("tavelin-own-tray"));
}

TEST_F(StatusNotifierIconsTest, AHungItemBlocksNoOther)
{
    FakeStatusItem& stuck = item(QStringLiteral("Stuck"));
    // Set before registering, so that even the first reading of the properties gets no answer.
    stuck.hung = true;
    stuck.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    FakeStatusItem& mail = item(QStringLiteral("Mail"));
    mail.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    ASSERT_TRUE(waitShown(QStringLiteral("Mail")));
    // Stuck registered first. Mail showing while Stuck is absent proves that the readings do not
    // wait for one another.
    EXPECT_FALSE(shown(QStringLiteral("Stuck")));
    // Its menu is asked for in vain, and the bar still answers at once.
    icons_->requestMenu(stuck.uniqueName() + QStringLiteral("/StatusNotifierItem"));
    // The one icon is Mail. This line is reached only if requestMenu came back without waiting for
    // the item.
    EXPECT_EQ(icons_->icons().size(), 1);
}

// A program too busy to answer the first reading of its properties in time (a loaded machine)
// is asked again, and its icon shows once it answers.
TEST_F(StatusNotifierIconsTest, AnItemThatAnswersLateStillShows)
{
    FakeStatusItem& busy = item(QStringLiteral("Busy"));
    busy.hung = true;
    busy.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    // Waits until a reading has really gone unanswered; clearing `hung` sooner could let the first
    // reading succeed and leave the second attempt untested.
    ASSERT_TRUE(testing_support::waitUntil([&] { return busy.unanswered > 0; }));
    busy.hung = false;
    // A longer limit than the usual one, as the first reading has to run into its time-out before
    // the next is tried.
    EXPECT_TRUE(testing_support::waitUntil([&] { return shown(QStringLiteral("Busy")).has_value(); },
                                           std::chrono::seconds(30)));
    // Asking again must not enter the item a second time.
    EXPECT_EQ(icons_->registered().size(), 1);
}

TEST_F(StatusNotifierIconsTest, BadPicturesAndMenusAreSkippedOrCut)
{
    FakeStatusItem& bad = item(QStringLiteral("Bad"));
    // Without a theme name the pictures are all there is to judge the icon by.
    bad.properties.remove(QStringLiteral("IconName"));
    FakePixmap lying = solidPixmap(8, qRgb(1, 2, 3));
    // The bytes are still those of an 8 by 8 picture, while the header now claims 64 by 8, which
    // would need 2048.
    lying.width = 64;
    // Larger than any side taken, and a huge size the bytes do not fill.
    bad.properties[QStringLiteral("IconPixmap")] = QVariant::fromValue(QList<FakePixmap>{
        lying, solidPixmap(1024, qRgb(9, 9, 9)), FakePixmap{4096, 4096, QByteArray(64, 'x')}});
    bad.properties[QStringLiteral("Menu")] =
        QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(FakeStatusItem::menuPath)));
    // Twelve levels deep; the line 7 under line 2 repeats an ancestor's number.
    FakeMenuNode deep{100, {{QStringLiteral("label"), QStringLiteral("level")}}, {}};
    // Built from the inside out: 100 is the innermost line, 111 is wrapped around it first and 101
    // ends up outermost, twelve levels in all.
    for (int level = 11; level >= 1; --level)
        deep =
            FakeMenuNode{100 + level, {{QStringLiteral("label"), QStringLiteral("level")}}, {deep}};
    bad.layout = {0,
                  {},
                  {deep,
                   {2,
                    {{QStringLiteral("label"), QStringLiteral("<b>Bold</b>")}},
                    {{2, {{QStringLiteral("label"), QStringLiteral("again")}}, {}},
                     {7, {{QStringLiteral("label"), QStringLiteral("kept")}}, {}}}}}};
    bad.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    ASSERT_TRUE(waitShown(QStringLiteral("Bad")));
    const StatusIcon icon = *shown(QStringLiteral("Bad"));
    // With every picture refused the icon still shows, only without an image of its own.
    EXPECT_TRUE(icon.pixmap.isNull());

    const QList<StatusMenuEntry> menu = menuOf(icon.id);
    ASSERT_EQ(menu.size(), 2);
    int depth = 0;
    // Follows the first child down and counts steps, not levels: a chain of n levels has n - 1
    // steps, hence the - 1 below.
    for (const StatusMenuEntry* entry = &menu[0]; !entry->children.isEmpty();
         entry = &entry->children[0])
        ++depth;
    EXPECT_EQ(depth, platform::StatusIcons::maxMenuDepth - 1);
    // A menu line's label is never read as markup: Qt's menus show it as it is.
    EXPECT_EQ(menu[1].label, QStringLiteral("<b>Bold</b>"));
    ASSERT_EQ(menu[1].children.size(), 1);
    EXPECT_EQ(menu[1].children[0].id, 7);
}

// libdbus cannot even write a layout nested a thousand deep (the sender fails); this is deeper
// than the bus's own limit on nesting.
TEST_F(StatusNotifierIconsTest, AMenuNestedBeyondTheBussLimitLeavesTheBarWorking)
{
    FakeStatusItem& deep = item(QStringLiteral("Deep"));
    deep.properties[QStringLiteral("Menu")] =
        QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(FakeStatusItem::menuPath)));
    FakeMenuNode node{40, {{QStringLiteral("label"), QStringLiteral("bottom")}}, {}};
    // Also built from the inside: 40 is the bottom and 1 the outermost line, forty levels below
    // the root.
    for (int level = 39; level >= 1; --level)
        node = FakeMenuNode{level, {{QStringLiteral("label"), QStringLiteral("level")}}, {node}};
    deep.layout = {0, {}, {node}};
    deep.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    ASSERT_TRUE(waitShown(QStringLiteral("Deep")));
    const QString id = shown(QStringLiteral("Deep"))->id;

    // The bus may refuse such a reply, and drop its sender: either the menu comes cut, or none
    // comes and the item may be gone.
    std::optional<QList<StatusMenuEntry>> menu;
    QObject::connect(
        icons_.get(), &platform::StatusIcons::menuReady, icons_.get(),
        [&](const QString&, const QList<StatusMenuEntry>& entries) { menu = entries; });
    icons_->requestMenu(id);
    // Either outcome ends the wait, so the test does not depend on how the bus treats the reply.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return menu.has_value() || !shown(QStringLiteral("Deep")); }));
    if (menu && !menu->isEmpty()) {
        int depth = 0;
        for (const StatusMenuEntry* entry = &menu->front(); !entry->children.isEmpty();
             entry = &entry->children.front())
            ++depth;
        // Fewer steps than maxMenuDepth means at most maxMenuDepth levels. It is an upper bound
        // only, as the cut may come higher up.
        EXPECT_LT(depth, platform::StatusIcons::maxMenuDepth);
    }
    // A new item on its own connection shows that reading and showing still work whatever became
    // of the deep one.
    FakeStatusItem& after = item(QStringLiteral("After"));
    after.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    EXPECT_TRUE(waitShown(QStringLiteral("After")));
}

TEST_F(StatusNotifierIconsTest, WithAnotherWatcherTheSecondOnlyShowsItsItems)
{
    sniLogged.clear();
    // The handler serves the whole process, so it is installed only around start() and the earlier
    // one is put back at once.
    const QtMessageHandler previous = qInstallMessageHandler(sniRecordMessage);
    auto second = std::make_unique<StatusNotifierIcons>(
        QDBusConnection::connectToBus(bus_.address(), QStringLiteral("tavelin-second-host")),
        bus_.address());
    second->start();
    qInstallMessageHandler(previous);
    // icons_ from the fixture already holds the register, which leaves the second one the part of
    // host.
    EXPECT_EQ(second->role(), StatusNotifierIcons::Role::host);
    EXPECT_EQ(sniLogged.filter(QStringLiteral("another program keeps")).size(), 1);

    FakeStatusItem& mail = item(QStringLiteral("Mail"));
    // The item registers with the watcher alone; the second instance has to learn of its coming
    // and going from there.
    mail.registerWith(QString::fromLatin1(FakeStatusItem::itemPath));
    ASSERT_TRUE(waitShown(QStringLiteral("Mail")));
    EXPECT_TRUE(testing_support::waitUntil([&] { return second->icons().size() == 1; }));
    mail.leave();
    EXPECT_TRUE(testing_support::waitUntil([&] { return second->icons().isEmpty(); }));

    // The first watcher goes: the second takes the register over.
    icons_->stop();
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return second->role() == StatusNotifierIcons::Role::watcher; }));
    // The instance goes before its connection is disconnected by name, so that it no longer holds
    // the connection.
    second.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("tavelin-second-host"));
}

TEST(StatusNotifierValues, PicturesAreTakenOnlyWhenSound)
{
    using Raw = StatusNotifierIcons::RawPixmap;
    // Size and byte count are given separately, so a case can claim a size its bytes do not match.
    const auto raw = [](int width, int height, qsizetype bytes) {
        return Raw{width, height, QByteArray(bytes, '\x7f')};
    };
    // A sound picture has exactly width × height × 4 bytes: 16 by 16 needs 1024, so 1023 and 1028
    // are both refused. The sides need a check of their own: -2 × -2 × 4 gives 16, which matches
    // the 16 bytes supplied. With 32 asked for, 32 wins over 16 and 48, and 64 over 128 when
    // nothing fits.
    const struct {
        const char* what;
        QList<Raw> pixmaps;
        QSize picked;
    } cases[] = {
        {"none", {}, {}},
        {"bytes short of the size", {raw(16, 16, 16 * 16 * 4 - 1)}, {}},
        {"bytes beyond the size", {raw(16, 16, 16 * 16 * 4 + 4)}, {}},
        {"too large", {raw(4096, 4096, 4096 * 4096 * 4)}, {}},
        {"just too large", {raw(257, 1, 257 * 4)}, {}},
        {"empty sides", {raw(0, 0, 0), raw(-2, -2, 16)}, {}},
        {"largest fitting", {raw(16, 16, 1024), raw(32, 32, 4096), raw(48, 48, 9216)}, {32, 32}},
        {"smallest when none fits", {raw(128, 128, 65536), raw(64, 64, 16384)}, {64, 64}},
        {"a sound one beside bad ones", {raw(8, 8, 3), raw(24, 24, 2304)}, {24, 24}},
    };
    for (const auto& c : cases) {
        const QImage image = StatusNotifierIcons::pickPixmap(c.pixmaps, 32);
        // An empty `picked` is QSize(-1, -1), while a null image reports 0 by 0, so the
        // expectation is translated.
        EXPECT_EQ(image.size(), c.picked.isValid() ? c.picked : QSize(0, 0)) << c.what;
    }
    // Network byte order: A, R, G, B.
    const QImage one =
        StatusNotifierIcons::pickPixmap({Raw{1, 1, QByteArray("\x80\x10\x20\x30", 4)}}, 32);
    // qRgba takes red, green, blue and then alpha, so the first byte, 0x80, comes last here. Four
    // different values reveal any mix-up of the order.
    EXPECT_EQ(one.pixel(0, 0), qRgba(0x10, 0x20, 0x30, 0x80));
}

TEST(StatusNotifierValues, LabelsAddressesAndTexts)
{
    // Only the first single underscore becomes a shortcut mark; the second in "_One _Two" is
    // dropped. One at the very end has no letter to mark and stays. A line break becomes a space,
    // which keeps the label on one line.
    const struct {
        const char* label;
        const char* text;
    } labels[] = {
        {"_Open", "&Open"},          {"Save _As", "Save &As"},  {"snake__case", "snake_case"},
        {"A & B", "A && B"},         {"_One _Two", "&One Two"}, {"end_", "end_"},
        {"two\nlines", "two lines"},
    };
    for (const auto& c : labels)
        EXPECT_EQ(StatusNotifierIcons::menuLabel(QString::fromUtf8(c.label)),
                  QString::fromUtf8(c.text))
            << c.label;

    using Address = std::optional<std::pair<QString, QString>>;
    const auto pair = [](const char* service, const char* path) {
        return Address(std::make_pair(QString::fromLatin1(service), QString::fromLatin1(path)));
    };
    // A bare name gets the default path, a name with a path is split at the first slash, and a
    // path alone belongs to the sender, :1.7 in this table. Names without a dot or colon form and
    // paths with a space, a double slash or a trailing slash give no address.
    const struct {
        const char* registered;
        Address address;
    } addresses[] = {
        {"org.example.Item-1", pair("org.example.Item-1", "/StatusNotifierItem")},
        {":1.42/org/ayatana/Item", pair(":1.42", "/org/ayatana/Item")},
        {"/StatusNotifierItem", pair(":1.7", "/StatusNotifierItem")},
        {"", std::nullopt},
        {"no-dots", std::nullopt},
        {"org.example.Item/bad path", std::nullopt},
        {"org.example.Item//double", std::nullopt},
        {"/trailing/", std::nullopt},
    };
    for (const auto& c : addresses)
        EXPECT_EQ(StatusNotifierIcons::itemAddress(QString::fromLatin1(c.registered),
                                                   QStringLiteral(":1.7")),
                  c.address)
            << c.registered;

    // The < that comes out of &lt; is text and stays, while the real tag is removed.
    EXPECT_EQ(StatusNotifierIcons::plainText(QStringLiteral("<a href='x'>Link</a> &lt;3")),
              QStringLiteral("Link <3"));
    // The 5000 characters exceed the limit, so the text is cut to exactly maxTextLength and not
    // refused.
    EXPECT_EQ(StatusNotifierIcons::plainText(QString(5000, QLatin1Char('x'))).size(),
              StatusNotifierIcons::maxTextLength);
}

} // namespace
