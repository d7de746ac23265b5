#include "support/test_support.h"
#include "tray/notification_list.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

const QDateTime listDay(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());

TrayNotification note(const QString& app, const QString& title, int index = 0)
{
    return TrayNotification{QUuid::createUuid(),
                            app,
                            title,
                            {},
                            QStringLiteral("body"),
                            listDay.addSecs(-index),
                            QStringLiteral("key-%1").arg(index)};
}

QJsonObject entryObject()
{
    return QJsonDocument::fromJson(NotificationList{{note("Mail", "Hi")}, 1}.toJson())
        .object()
        .value("items")
        .toArray()
        .first()
        .toObject();
}

QByteArray fileWith(const QJsonObject& entry, const QJsonValue& unseen = 1)
{
    return QJsonDocument(QJsonObject{{"items", QJsonArray{entry}}, {"unseen", unseen}})
        .toJson(QJsonDocument::Compact);
}

TEST(NotificationList, GroupsAndStacksFollowTheNewestEntries)
{
    const TrayNotification a1 = note("Mail", "A", 0);
    const TrayNotification b = note("Mail", "B", 1);
    const TrayNotification chat = note("Chat", "A", 2);
    const TrayNotification a2 = note("Mail", "A", 3);
    const NotificationList list{{a1, b, chat, a2}, 0};

    const QList<NotificationGroup> groups = list.groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0], (NotificationGroup{"Mail", {a1, b, a2}}));
    EXPECT_EQ(groups[1], (NotificationGroup{"Chat", {chat}}));

    const QList<NotificationStack> stacks = list.stacks();
    ASSERT_EQ(stacks.size(), 3);
    EXPECT_EQ(stacks[0].items, (QList<TrayNotification>{a1, a2}));
    EXPECT_EQ(stacks[1].items, (QList<TrayNotification>{b}));
    EXPECT_EQ(stacks[2].items, (QList<TrayNotification>{chat}));
    // Same letters, one form per view: opening a group never opens a stack.
    EXPECT_NE(NotificationList::groupKey("Mail"), stacks[0].identity());
    EXPECT_EQ(stacks[0].identity(), QString("Mail") + QChar(0x1F) + "A");

    EXPECT_TRUE(NotificationList().groups().isEmpty());
    EXPECT_TRUE(NotificationList().stacks().isEmpty());
}

TEST(NotificationList, PanelHeightCountsRowsMoreButtonsAndChrome)
{
    const NotificationGroup one{"Chat", {note("Chat", "x")}};
    const NotificationGroup two{"Mail", {note("Mail", "x", 0), note("Mail", "y", 1)}};
    const QString mailKey = NotificationList::groupKey("Mail");
    const QString chatKey = NotificationList::groupKey("Chat");
    struct Case {
        QList<NotificationGroup> groups;
        QSet<QString> expanded;
        double max;
        double height;
    };
    const Case cases[] = {
        {{}, {}, 10, 90},
        {{}, {}, 1000, 90},
        {{one}, {}, 1000, 68 + 46 + 60},
        {{one}, {chatKey}, 1000, 68 + 46 + 60},
        {{two}, {}, 1000, 68 + 30 + 46 + 60},
        {{two}, {mailKey}, 1000, 2 * 68 + 46 + 60},
        {{two}, {QStringLiteral("Mail") + QChar(0x1F) + "x"}, 1000, 68 + 30 + 46 + 60},
        {{one, two}, {mailKey}, 1000, 68 + 46 + 2 * 68 + 46 + 60},
        {{one, two}, {mailKey}, 200, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotificationList::panelHeight(c.groups, c.expanded, c.max), c.height)
            << c.groups.size() << " groups, max " << c.max;
}

TEST(NotificationList, AppNameComesFromTheDescription)
{
    struct Case {
        QString description, title, subtitle, body, app;
    };
    const Case cases[] = {
        {"Mail, Claire, Kick-off, See you", "Claire", "Kick-off", "See you", "Mail"},
        {"Mail, Claire, See you", "Claire", "", "See you", "Mail"},
        // The parts are not at the end: the text before the first ", ".
        {"Mail, something else, entirely", "Claire", "", "See you", "Mail"},
        {"Mail", "Claire", "", "See you", "Mail"},
        {"  Mail , Hi", "Hi", "", "", "Mail"},
        // A name with ", " of its own survives when the parts are found.
        {"Smith, Jones, Hi, there", "Hi", "", "there", "Smith, Jones"},
        {"", "Hi", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotificationList::appName(c.description, c.title, c.subtitle, c.body), c.app)
            << c.description.toStdString();
    EXPECT_EQ(NotificationList::clean(QString(QChar(0x200E)) + " Hi\n" + QChar(0x200F)), "Hi");
}

TEST(NotificationList, JsonRoundTripKeepsEveryField)
{
    TrayNotification entry = note("Mail", "Kick-off");
    entry.subtitle = "Slides";
    entry.date = listDay.addMSecs(123);
    const NotificationList list{{entry, note("Chat", "Hi", 1)}, 2};
    const QByteArray json = list.toJson();
    EXPECT_FALSE(json.contains('\n'));
    const QString id = entryObject().value("id").toString();
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(NotificationList::fromJson(json), list);
}

TEST(NotificationList, MalformedFilesLoadNothing)
{
    const QJsonObject good = entryObject();
    auto without = [&](const char* key) {
        QJsonObject entry = good;
        entry.remove(key);
        return fileWith(entry);
    };
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject entry = good;
        entry.insert(key, value);
        return fileWith(entry);
    };
    const QByteArray bad[] = {
        without("key"),
        without("date"),
        with("title", 3),
        with("date", "yesterday"),
        with("date", 1e300),
        with("id", "not-a-uuid"),
        fileWith(good, "1"),
        fileWith(good, 1.5),
        QJsonDocument(QJsonObject{{"unseen", 0}}).toJson(),
        QJsonDocument(QJsonObject{{"items", QJsonArray{1}}, {"unseen", 0}}).toJson(),
        QJsonDocument(QJsonArray{}).toJson(),
        "{\"items\":[],\"unseen\":0",
        "",
    };
    for (const QByteArray& data : bad)
        EXPECT_FALSE(NotificationList::fromJson(data)) << data.constData();
    EXPECT_TRUE(NotificationList::fromJson(with("extra", "ignored")));
}

TEST(NotificationList, LoadingClampsUnseenAndKeepsTheNewestFifty)
{
    struct Case {
        int entries;
        int unseen;
        int keptEntries;
        int keptUnseen;
    };
    const Case cases[] = {{3, 7, 3, 3}, {3, -2, 3, 0}, {60, 60, 50, 50}, {0, 4, 0, 0}};
    for (const Case& c : cases) {
        NotificationList stored;
        for (int i = 0; i < c.entries; ++i)
            stored.items.append(note("Mail", QString::number(i), i));
        stored.unseen = c.unseen;
        const auto loaded = NotificationList::fromJson(stored.toJson());
        ASSERT_TRUE(loaded) << c.entries;
        EXPECT_EQ(loaded->items.size(), c.keptEntries);
        EXPECT_EQ(loaded->unseen, c.keptUnseen);
        if (c.keptEntries > 0) {
            EXPECT_EQ(loaded->items.first(), stored.items.first());
        }
    }
}

TEST(NotificationList, FileIsPrivateAtomicAndCapped)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("notifications.json");
    {
        // An older file readable by others becomes private when replaced.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("{}");
        old.close();
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }
    const NotificationList list{{note("Mail", "code 123456")}, 1};
    ASSERT_TRUE(list.save(path));
    // Owner, group and others (the "user" flags only repeat the owner's for us).
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"notifications.json"});
    EXPECT_EQ(NotificationList::load(path), list);

    // Over 1 MiB: not read, even when it is valid JSON.
    NotificationList big{{note("Mail", "big")}, 0};
    big.items.first().body = QString(NotificationList::maxFileSize, QLatin1Char('x'));
    ASSERT_TRUE(big.save(path));
    bool unusable = false;
    EXPECT_FALSE(NotificationList::load(path, &unusable));
    EXPECT_TRUE(unusable);
    EXPECT_FALSE(NotificationList::load(folder.filePath("missing.json"), &unusable));
    EXPECT_FALSE(unusable);

    // A FIFO, a link or a folder in the file's place is refused at once, never waited on.
    const QString fifo = folder.filePath("fifo.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = folder.filePath("link.json");
    ASSERT_TRUE(list.save(folder.filePath("real.json")));
    ASSERT_TRUE(QFile::link(folder.filePath("real.json"), link));
    const QString inner = folder.filePath("folder.json");
    ASSERT_TRUE(QDir().mkdir(inner));
    for (const QString& other : {fifo, link, inner}) {
        unusable = false;
        EXPECT_FALSE(NotificationList::load(other, &unusable)) << other.toStdString();
        EXPECT_TRUE(unusable) << other.toStdString();
    }
}

} // namespace
