/*
 * Tests where each kind of folder is found, given an environment built by the test and files below
 * a temporary home. XdgFolders takes that environment in its constructor, so variables and files
 * are put in place before it is made, and `path` then gives the answer. The cases cover variables,
 * the user's own list of folders, folders that hold desktop entries and the mode of the runtime
 * folder. RootedFolders, tested last, takes a root folder alone.
 */
#include "platform/folders.h"
#include "platform/linux/xdg_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::Folder;
using platform::XdgFolders;

class XdgFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QProcessEnvironment environment()
    {
        // A default QProcessEnvironment is empty, so the XDG variables of the machine running the
        // tests can't change the results.
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home.path());
        return env;
    }
    // Decoded as UTF-8 because one test asks for a name with an accent.
    QString at(const char* relative) const { return home.path() + QLatin1Char('/') + QString::fromUtf8(relative); }
};

TEST_F(XdgFoldersTest, WithoutVariablesTheFoldersFallBackUnderHome)
{
    const XdgFolders folders(environment());
    const std::vector<std::pair<Folder, QString>> cases = {
        {Folder::home, home.path()},
        {Folder::applicationSupport, at(".local/share")},
        {Folder::caches, at(".cache")},
        {Folder::logs, at(".local/state")},
        {Folder::preferences, at(".config/tavelin/preferences")},
        {Folder::temporary, at(".cache/tavelin/tmp")},
        {Folder::movies, at("Videos")},
        {Folder::pictures, at("Pictures")},
        {Folder::desktop, at("Desktop")},
        {Folder::documents, at("Documents")},
        {Folder::downloads, at("Downloads")},
        {Folder::trash, at(".local/share/Trash")},
        {Folder::configuration, at(".config")},
        // The system's own, wherever the home is.
        {Folder::applications, QStringLiteral("/usr/share/applications")},
    };
    for (const auto& [folder, expected] : cases) {
        SCOPED_TRACE(platform::folderName(folder).toStdString());
        EXPECT_EQ(folders.path(folder), expected);
    }
}

TEST_F(XdgFoldersTest, AbsoluteBaseVariablesWinAndRelativeOnesAreIgnored)
{
    auto env = environment();
    // The trailing slash is dropped from the answer, and the trash follows the data folder:
    // /data/home/ gives /data/home and /data/home/Trash.
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/data/home/"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("relative/cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), QStringLiteral("/state"));
    const XdgFolders folders(env);
    EXPECT_EQ(folders.path(Folder::applicationSupport), QStringLiteral("/data/home"));
    EXPECT_EQ(folders.path(Folder::trash), QStringLiteral("/data/home/Trash"));
    EXPECT_EQ(folders.path(Folder::caches), at(".cache"));
    EXPECT_EQ(folders.path(Folder::logs), QStringLiteral("/state"));
}

TEST_F(XdgFoldersTest, UserFoldersComeFromUserDirsFile)
{
    ASSERT_TRUE(QDir().mkpath(at(".config")));
    QFile dirs(at(".config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("# written by xdg-user-dirs-update\n"
               "XDG_VIDEOS_DIR=\"$HOME/Vidéos\"\n"
               "XDG_PICTURES_DIR=\"/srv/pictures\"\n"
               "XDG_DOWNLOAD_DIR=\"relative\"\n");
    // Closing writes out what QFile still buffers, so the whole list is on the disk before the
    // folders are asked for.
    dirs.close();
    const XdgFolders folders(environment());
    // $HOME is expanded, an absolute path is taken as it stands, and a relative one is ignored in
    // favour of the default below home.
    EXPECT_EQ(folders.path(Folder::movies), at("Vidéos"));
    EXPECT_EQ(folders.path(Folder::pictures), QStringLiteral("/srv/pictures"));
    EXPECT_EQ(folders.path(Folder::downloads), at("Downloads"));
}

TEST_F(XdgFoldersTest, TheApplicationsFolderIsTheFirstDataFolderWithDesktopEntries)
{
    const auto make = [&](const char* relative, bool withEntry) {
        // EXPECT and not ASSERT, as a lambda that returns a value can't leave through ASSERT's
        // plain return.
        EXPECT_TRUE(QDir().mkpath(at(relative) + "/applications"));
        if (withEntry) {
            QFile entry(at(relative) + "/applications/xterm.desktop");
            EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        }
        return at(relative);
    };
    const QString empty = make("empty", false);
    const QString first = make("first", true);
    const QString second = make("second", true);
    // The second case starts with the bare word first. A folder of that name exists below home,
    // but a relative entry doesn't count, so the one after it wins.
    const struct {
        const char* name;
        QString dataFolders;
        QString expected;
    } cases[] = {
        {"an empty one is passed over", empty + ":" + first + ":" + second,
         first + "/applications"},
        {"a relative one is ignored", "first:" + second, second + "/applications"},
        {"none has entries", empty + ":" + at("missing"), "/usr/share/applications"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto env = environment();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), c.dataFolders);
        EXPECT_EQ(XdgFolders(env).path(Folder::applications), c.expected);
    }
}

TEST_F(XdgFoldersTest, TemporaryUsesTheRuntimeFolderOnlyWhenItIsPrivate)
{
    const QString runtime = at("run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    auto env = environment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    // Open to the owner alone, mode 0700, the runtime folder is accepted. With rights for others
    // it is passed over below, though the variable still names it.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(XdgFolders(env).path(Folder::temporary), runtime + QStringLiteral("/tavelin"));

    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadOther | QFile::ExeOther | QFile::WriteOther);
    EXPECT_EQ(XdgFolders(env).path(Folder::temporary), at(".cache/tavelin/tmp"));
}

TEST(RootedFolders, EveryFolderLivesUnderTheRootAndEnsureCreatesIt)
{
    QTemporaryDir root;
    const platform::RootedFolders folders(root.path());
    EXPECT_EQ(folders.path(Folder::home), root.path());
    EXPECT_EQ(folders.path(Folder::applicationSupport), root.path() + QStringLiteral("/Application Support"));
    const QString temporary = folders.ensure(Folder::temporary);
    // Checked first, since for an empty path the permission check below could pass with no bits
    // set and prove nothing.
    ASSERT_FALSE(temporary.isEmpty());
    EXPECT_EQ(QFile::permissions(temporary) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

} // namespace
