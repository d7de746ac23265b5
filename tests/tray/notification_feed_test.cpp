#include "core/capture_toast.h"
#include "platform/file_writer.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_notification_source.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "tray/notification_feed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A feed on virtual time that keeps its file in a fresh folder and counts the file's writes.
class NotificationFeedTest : public ::testing::Test {
protected:
    TrayNotification banner(const QString& key, const QString& title = QStringLiteral("Hi"),
                            const QString& app = QStringLiteral("Mail"))
    {
        return TrayNotification{{}, app, title, {}, QStringLiteral("Body"), {}, key};
    }
    // Writes seen so far: the file changes its modification each time it is replaced.
    bool fileExists() const
    {
        platform::FileWriter::flushAll();
        return QFileInfo::exists(path_);
    }
    std::optional<NotificationList> stored() const { return onDisk(path_); }
    // The list in the file once every write asked for has landed.
    static std::optional<NotificationList> onDisk(const QString& path)
    {
        platform::FileWriter::flushAll();
        return NotificationList::load(path);
    }

    QTemporaryDir folder_;
    QString path_ = folder_.filePath("notifications.json");
    platform::ManualClock clock_;
    platform::ManualScheduler scheduler_{clock_};
    NotificationFeed feed_{scheduler_, path_};
};

TEST_F(NotificationFeedTest, DuplicatesBySameKeyOrSameTextsWithinFiveSeconds)
{
    feed_.start();
    feed_.receive(banner("a"));
    feed_.receive(banner("a")); // the same banner seen by a later scan
    feed_.receive(banner("b")); // same texts, other banner, same moment
    clock_.advance(4900ms);
    feed_.receive(banner("c")); // still within 5 s
    EXPECT_EQ(feed_.list().items.size(), 1);
    clock_.advance(5s);
    feed_.receive(banner("d")); // 5 s and more later: a new message
    feed_.receive(banner("e", QStringLiteral("Other")));
    EXPECT_EQ(feed_.list().items.size(), 3);
    EXPECT_EQ(feed_.list().items.first().key, "e");
    EXPECT_EQ(feed_.list().unseen, 3);
}

TEST_F(NotificationFeedTest, KeepsTheNewestFiftyAndUnseenWithinThem)
{
    feed_.start();
    for (int i = 0; i < 60; ++i)
        feed_.receive(banner(QString::number(i), QString::number(i)));
    ASSERT_EQ(feed_.list().items.size(), NotificationList::capacity);
    EXPECT_EQ(feed_.list().items.first().key, "59");
    EXPECT_EQ(feed_.list().items.last().key, "10");
    EXPECT_EQ(feed_.list().unseen, 50);
    feed_.markSeen();
    EXPECT_EQ(feed_.list().unseen, 0);
}

TEST_F(NotificationFeedTest, HugeTextsAreCutSoAFullListStillLoads)
{
    feed_.start();
    // Characters that each take six bytes in JSON, and a pair split at the cut.
    const QString escaped(1024 * 1024, QChar(0x01));
    QString paired = QString(NotificationFeed::maxFieldLength - 1, QLatin1Char('a'));
    paired += QStringLiteral("\U0001F642");
    for (int i = 0; i < NotificationList::capacity; ++i) {
        TrayNotification entry{
            {}, paired, escaped, escaped, escaped, {}, QString::number(i) + escaped};
        feed_.receive(entry);
        clock_.advance(10s);
    }
    ASSERT_EQ(feed_.list().items.size(), NotificationList::capacity);
    const TrayNotification& first = feed_.list().items.first();
    EXPECT_EQ(first.body.size(), NotificationFeed::maxBodyLength);
    EXPECT_EQ(first.title.size(), NotificationFeed::maxFieldLength);
    EXPECT_EQ(first.app, paired.left(NotificationFeed::maxFieldLength - 1));
    feed_.saveNow();
    EXPECT_EQ(stored(), feed_.list());
}

TEST_F(NotificationFeedTest, WritesAtMostOncePerSecond)
{
    feed_.start();
    feed_.receive(banner("first", "1"));
    clock_.advance(500ms);
    for (int i = 0; i < 1000; ++i)
        feed_.receive(banner(QString::number(i), QString::number(i)));
    scheduler_.advance(499ms);
    EXPECT_FALSE(fileExists());
    scheduler_.advance(1ms);
    ASSERT_TRUE(stored());
    // The one write carries the newest list.
    EXPECT_EQ(*stored(), feed_.list());
    EXPECT_FALSE(feed_.savePending());
    EXPECT_EQ(scheduler_.pendingCount(), 0u);

    // A change that is no change schedules nothing.
    feed_.receive(banner("999", "999"));
    feed_.setList(feed_.list());
    EXPECT_EQ(scheduler_.pendingCount(), 0u);

    feed_.markSeen();
    EXPECT_TRUE(feed_.savePending());
    feed_.saveNow();
    EXPECT_EQ(stored()->unseen, 0);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(NotificationFeedTest, StartLoadsTheFileAndAMalformedOneStaysUntilTheNextWriteSetsItAside)
{
    const NotificationList saved{
        {TrayNotification{QUuid::createUuid(), "Mail", "Hi", {}, "b", clock_.wallNow(), "k"}}, 1};
    ASSERT_TRUE(saved.save(path_));
    feed_.start();
    EXPECT_EQ(feed_.list(), saved);

    NotificationFeed other(scheduler_, folder_.filePath("broken.json"));
    const QByteArray damaged("{\"items\":[],\"unseen\":\"1\"}");
    QFile broken(other.storePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(damaged);
    broken.close();
    other.start();
    EXPECT_EQ(other.list(), NotificationList());
    scheduler_.advance(2s);
    EXPECT_FALSE(onDisk(other.storePath()));
    EXPECT_TRUE(QFileInfo::exists(other.storePath()));
    other.receive(banner("x"));
    scheduler_.advance(1s);
    EXPECT_EQ(onDisk(other.storePath()), other.list());
    QFile aside(folder_.filePath("broken.damaged-1.json"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
}

// A file at start that the list cannot use is kept beside it, under the first free number, at
// the first write; later writes replace the new file only.
struct UnusableCase {
    const char* name;
    std::function<bool(const QString& path)> make;
};

class NotificationFeedUnusableTest : public NotificationFeedTest,
                                     public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(NotificationFeedUnusableTest, IsSetAsideNeverReplaced)
{
    ASSERT_TRUE(GetParam().make(path_));
    const QString taken = folder_.filePath("notifications.damaged-1.json");
    QFile earlier(taken);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const bool wasLink = QFileInfo(path_).isSymLink();
    const qint64 size = wasLink ? 0 : QFileInfo(path_).size();
    feed_.start();
    feed_.receive(banner("a"));
    feed_.saveNow();
    const QFileInfo kept(folder_.filePath("notifications.damaged-2.json"));
    EXPECT_TRUE(kept.exists() || kept.isSymLink());
    EXPECT_EQ(kept.isSymLink(), wasLink);
    if (!wasLink) {
        EXPECT_EQ(kept.size(), size);
    }
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    EXPECT_EQ(stored(), feed_.list());

    feed_.receive(banner("b", "Second"));
    feed_.saveNow();
    EXPECT_EQ(stored(), feed_.list());
    EXPECT_FALSE(QFileInfo::exists(folder_.filePath("notifications.damaged-3.json")));
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotificationFeedUnusableTest,
    ::testing::Values(
        UnusableCase{"damaged", [](const QString& p) { return writeBytes(p, "{\"items\":[{}],\"unseen\":0}"); }},
        UnusableCase{"oversized",
                     [](const QString& p) { return writeBytes(p, QByteArray(NotificationList::maxFileSize + 1, ' ')); }},
        UnusableCase{"fifo", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        UnusableCase{"link", [](const QString& p) { return QFile::link(p + ".elsewhere", p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationFeedTest, AFileThatCannotBeWrittenTellsTheUserOnce)
{
    // The list's folder cannot be made: a file stands where it would be.
    const QString blocker = folder_.filePath("settings");
    ASSERT_TRUE(writeBytes(blocker, "not a folder"));
    NotificationFeed feed(scheduler_, blocker + "/notifications.json");
    feed.start();
    CaptureToast::shared().clearLastMessage();
    feed.receive(banner("a", "First"));
    feed.saveNow();
    ASSERT_TRUE(CaptureToast::shared().lastMessage());
    EXPECT_EQ(*CaptureToast::shared().lastMessage(), "Notifications can't be saved");
    CaptureToast::shared().clearLastMessage();
    feed.receive(banner("b", "Second"));
    feed.saveNow();
    EXPECT_FALSE(CaptureToast::shared().lastMessage()) << "told once";

    // Once a save works again, a later failure is news again.
    ASSERT_TRUE(QFile::remove(blocker));
    feed.receive(banner("c", "Third"));
    feed.saveNow();
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
    EXPECT_EQ(onDisk(feed.storePath()), feed.list());
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    ASSERT_TRUE(writeBytes(blocker, "not a folder"));
    feed.receive(banner("d", "Fourth"));
    feed.saveNow();
    EXPECT_TRUE(CaptureToast::shared().lastMessage());
}

TEST_F(NotificationFeedTest, StopForgetsOnlyWhenAsked)
{
    feed_.start();
    feed_.receive(banner("a"));
    feed_.saveNow();
    feed_.stop(/*forget=*/false);
    EXPECT_TRUE(fileExists());
    EXPECT_EQ(feed_.list().items.size(), 1);
    feed_.receive(banner("b", "while stopped"));
    EXPECT_EQ(feed_.list().items.size(), 1);

    // Started again before a change made before the stop was written: the change is kept,
    // not replaced by the older file.
    feed_.start();
    feed_.receive(banner("d", "unsaved"));
    feed_.stop(/*forget=*/false);
    feed_.start();
    EXPECT_EQ(feed_.list().items.size(), 2);
    scheduler_.advance(2s);
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->items.size(), 2);

    feed_.toggleExpanded("x");
    feed_.receive(banner("c", "pending"));
    feed_.stop(/*forget=*/true);
    EXPECT_FALSE(fileExists());
    EXPECT_EQ(feed_.list(), NotificationList());
    EXPECT_TRUE(feed_.expanded().isEmpty());
    scheduler_.advance(2s);
    EXPECT_FALSE(fileExists());
}

TEST_F(NotificationFeedTest, RemovingClosesOnlyBannersStillShown)
{
    QStringList closed;
    feed_.closeBanner = [&](const QString& key) { closed << key; };
    feed_.start();
    feed_.receive(banner("shown", "1"));
    feed_.receive(banner("gone", "2"));
    feed_.receive(banner("other", "3", "Chat"));
    feed_.bannerGone("gone");
    const auto entry = [&](const QString& key) {
        for (const TrayNotification& item : feed_.list().items)
            if (item.key == key)
                return item;
        return TrayNotification{};
    };

    feed_.remove(entry("gone"));
    EXPECT_TRUE(closed.isEmpty());
    feed_.remove(entry("shown"));
    EXPECT_EQ(closed, QStringList{"shown"});
    EXPECT_EQ(feed_.list().items.size(), 1);
    EXPECT_EQ(feed_.list().unseen, 1);

    feed_.clearAll();
    EXPECT_EQ(closed, (QStringList{"shown", "other"}));
    EXPECT_EQ(feed_.list(), NotificationList());
}

TEST_F(NotificationFeedTest, ClearingAStackOrAnApp)
{
    feed_.start();
    feed_.receive(banner("1", "A"));
    feed_.receive(banner("2", "B"));
    clock_.advance(10s);
    feed_.receive(banner("3", "A"));
    feed_.receive(banner("4", "A", "Chat"));
    const NotificationStack mailA = feed_.list().stacks().at(1);
    ASSERT_EQ(mailA.items.size(), 2);
    feed_.toggleExpanded(mailA.identity());
    feed_.toggleExpanded(NotificationList::groupKey("Mail"));

    feed_.clear(mailA);
    EXPECT_EQ(feed_.list().items.size(), 2);
    EXPECT_EQ(feed_.expanded(), QSet<QString>{NotificationList::groupKey("Mail")});

    feed_.clear(QStringLiteral("Mail"));
    ASSERT_EQ(feed_.list().items.size(), 1);
    EXPECT_EQ(feed_.list().items.first().app, "Chat");
    EXPECT_EQ(feed_.list().unseen, 1);
    EXPECT_EQ(feed_.expanded().size(), 1);
}

TEST_F(NotificationFeedTest, OpenShowsTheBannerElseTheAppAndRemovesTheEntry)
{
    struct Case {
        bool onScreen;
        bool bannerShows;
        bool appFound;
        QStringList calls;
    };
    const Case cases[] = {
        {true, true, true, {"show k"}},
        {true, false, true, {"show k", "open Mail"}},
        {false, true, true, {"open Mail"}},
        {false, false, false, {"open Mail"}},
    };
    for (const Case& c : cases) {
        NotificationFeed feed(scheduler_, {});
        QStringList calls;
        feed.showBanner = [&](const QString& key) {
            calls << "show " + key;
            return c.bannerShows;
        };
        feed.openApp = [&](const QString& app) {
            calls << "open " + app;
            return c.appFound;
        };
        feed.start();
        feed.receive(banner("k"), c.onScreen);
        feed.open(feed.list().items.first());
        EXPECT_EQ(calls, c.calls) << c.onScreen << c.bannerShows;
        EXPECT_TRUE(feed.list().items.isEmpty());
    }
}

TEST_F(NotificationFeedTest, DemoReplacesEarlierDemoEntriesAndKeepsRealOnes)
{
    feed_.start();
    feed_.receive(banner("real"));
    const QDateTime now = clock_.wallNow();
    feed_.showDemo(now);
    clock_.advance(1min);
    feed_.showDemo(now.addSecs(60));
    const NotificationList& list = feed_.list();
    ASSERT_EQ(list.items.size(), 9);
    EXPECT_EQ(list.items.first().key, "tavelin-demo-7");
    EXPECT_EQ(list.items.first().date, now.addSecs(0));
    EXPECT_EQ(list.items.last().key, "real");
    // Newest first, and the two messages of one friend form one stack.
    const QList<NotificationStack> stacks = list.stacks();
    const auto friendStack =
        std::find_if(stacks.cbegin(), stacks.cend(), [](const NotificationStack& stack) {
            return stack.items.first().key == "tavelin-demo-6";
        });
    ASSERT_NE(friendStack, stacks.cend());
    EXPECT_EQ(friendStack->items.size(), 2);
    EXPECT_EQ(list.unseen, 9);
}

} // namespace

namespace {

// A feed taking the banners of the simulated desktop's notification service, with a
// workspace that knows one installed app.
class NotificationFeedSourceTest : public NotificationFeedTest {
protected:
    void SetUp() override
    {
        workspace_.setInstalledApplication("org.example.Mail",
                                           platform::ApplicationLabel{"Example Mail", {}});
        feed_.attach(source_, &workspace_);
    }
    platform::PostedNotification posted(const QString& bannerId, const QString& title,
                                        const QString& desktopId = {})
    {
        platform::PostedNotification notification;
        notification.bannerId = bannerId;
        notification.appName = "mail-client";
        notification.desktopId = desktopId;
        notification.title = title;
        notification.body = "Body of " + title;
        return notification;
    }

    platform::SimNotificationSource source_;
    platform::SimWorkspace workspace_;
};

TEST_F(NotificationFeedSourceTest, TheSourceRunsWhileTheFeedIsStarted)
{
    source_.post(posted("early", "Before the start"));
    EXPECT_EQ(source_.role(), platform::NotificationSource::Role::off);
    feed_.start();
    EXPECT_EQ(source_.role(), platform::NotificationSource::Role::serving);
    source_.post(posted("1", "First"));
    feed_.stop(false);
    EXPECT_EQ(source_.role(), platform::NotificationSource::Role::off);
    source_.post(posted("2", "After the stop"));
    ASSERT_EQ(feed_.list().items.size(), 1);
    EXPECT_EQ(feed_.list().items.first().title, "First");
}

TEST_F(NotificationFeedSourceTest, PostedBannersBecomeEntriesNamedByTheirApp)
{
    feed_.start();
    auto withPicture = posted("1", "Named by its entry", "org.example.Mail");
    withPicture.picture = QImage(8, 8, QImage::Format_RGB32);
    source_.post(withPicture);
    source_.post(posted("2", "Named by itself"));
    ASSERT_EQ(feed_.list().items.size(), 2);
    const TrayNotification byEntry = feed_.list().items.at(1);
    EXPECT_EQ(byEntry.app, "Example Mail");
    EXPECT_EQ(byEntry.body, "Body of Named by its entry");
    EXPECT_EQ(byEntry.key, "1");
    EXPECT_EQ(byEntry.date, clock_.wallNow());
    EXPECT_EQ(feed_.picture("1").size(), QSize(8, 8));
    // A name that is no known app stays as the sender gave it.
    EXPECT_EQ(feed_.list().items.at(0).app, "mail-client");
    EXPECT_TRUE(feed_.picture("2").isNull());
    // The picture goes with its entry.
    feed_.remove(byEntry);
    EXPECT_TRUE(feed_.picture("1").isNull());
}

TEST_F(NotificationFeedSourceTest, AnEntrysIconIsItsAppsOwnWhenTheAppIsFound)
{
    QImage mailIcon(16, 16, QImage::Format_ARGB32);
    mailIcon.fill(Qt::blue);
    workspace_.setInstalledApplication("org.example.Mail",
                                       platform::ApplicationLabel{"Example Mail", mailIcon});
    feed_.start();
    source_.post(posted("1", "From the mail", "org.example.Mail"));
    source_.post(posted("2", "From nobody known"));
    // The app its banners came from.
    EXPECT_EQ(feed_.appIcon("Example Mail"), mailIcon);
    // No app of that name: no icon (the list shows the generic application symbol).
    EXPECT_TRUE(feed_.appIcon("mail-client").isNull());
    EXPECT_TRUE(feed_.appIcon("").isNull());

    // An entry read back from the list names a running app: that app's icon.
    platform::RunningApplication notes;
    notes.processId = 4242;
    notes.bundleIdentifier = "org.example.Notes";
    notes.name = "Notes";
    QImage notesIcon(16, 16, QImage::Format_ARGB32);
    notesIcon.fill(Qt::yellow);
    workspace_.setInstalledApplication("org.example.Notes",
                                       platform::ApplicationLabel{"Notes", notesIcon});
    workspace_.addRunning(notes);
    EXPECT_EQ(feed_.appIcon("Notes"), notesIcon);
}

TEST_F(NotificationFeedSourceTest, SixtyBannersLeaveTheNewestFifty)
{
    feed_.start();
    for (int i = 0; i < 60; ++i)
        source_.post(posted(QString::number(i), "Message " + QString::number(i)));
    ASSERT_EQ(feed_.list().items.size(), NotificationList::capacity);
    EXPECT_EQ(feed_.list().items.first().title, "Message 59");
    EXPECT_EQ(feed_.list().items.last().title, "Message 10");
}

TEST_F(NotificationFeedSourceTest, RemovingClosesOnlyABannerStillShown)
{
    feed_.start();
    source_.post(posted("shown", "Still shown"));
    source_.post(posted("gone", "Went away"));
    source_.dismiss("gone");
    ASSERT_EQ(feed_.list().items.size(), 2);
    feed_.remove(feed_.list().items.at(0)); // "gone"
    feed_.remove(feed_.list().items.at(0)); // "shown"
    EXPECT_EQ(source_.closeRequests(), QStringList{"shown"});
    EXPECT_TRUE(feed_.list().items.isEmpty());
}

TEST_F(NotificationFeedSourceTest, OpeningClicksTheBannerElseOpensTheApp)
{
    feed_.start();
    source_.post(posted("1", "Click me", "org.example.Mail"));
    source_.post(posted("2", "Gone already", "org.example.Mail"));
    source_.dismiss("2");
    feed_.open(feed_.list().items.at(1)); // "1", on screen
    EXPECT_EQ(source_.activations(), QStringList{"1"});
    EXPECT_TRUE(workspace_.launches().isEmpty());
    feed_.open(feed_.list().items.at(0)); // "2": its app by the entry it named
    ASSERT_EQ(workspace_.launches().size(), 1);
    EXPECT_EQ(workspace_.launches().first().bundleIdentifier, "org.example.Mail");
    EXPECT_TRUE(feed_.list().items.isEmpty());
}

} // namespace
