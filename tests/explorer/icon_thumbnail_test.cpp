/*
 * Checks which icon a path gets and how thumbnails are made and stored. The icon tests swap in a
 * tiny theme written to disk, then look at the names and cache keys of the icons returned. The
 * thumbnail tests make pictures of known size and colour, so that the result tells how it was
 * scaled and whether it came from the source or from the cache. The icon cache and the theme
 * settings are shared by the whole process, so the icon fixture puts the theme back and clears the
 * cache at its end.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/panes/icon_cache.h"
#include "explorer/panes/thumbnailer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using explorer_testing::ExplorerTest;

// Tests that make pictures among their files.
class PictureTest : public ExplorerTest {
protected:
    QString picture(const QString& relative, QSize size, QColor color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString file = path(relative);
        // Saving an image does not create missing folders, so they are made first. The full path
        // is returned for use in later calls.
        QDir().mkpath(QFileInfo(file).path());
        EXPECT_TRUE(image.save(file, "png"));
        return file;
    }
};

// An icon theme of the test's own with only a generic picture icon and the folder icon.
class IconCacheTest : public PictureTest {
protected:
    // The process-wide theme settings are copied before the body replaces them, and the destructor
    // restores them from these copies.
    IconCacheTest() : searchPaths_(QIcon::themeSearchPaths()), themeName_(QIcon::themeName())
    {
        const QString theme = makeFolder("icons/FixtureTheme");
        // The index names just two directories, and each gets a single picture. A lookup for any
        // other type must therefore fall through.
        makeFile("icons/FixtureTheme/index.theme",
                 "[Icon Theme]\nName=FixtureTheme\nDirectories=16x16/mimetypes,16x16/places\n\n"
                 "[16x16/mimetypes]\nSize=16\nType=Fixed\n\n[16x16/places]\nSize=16\nType=Fixed\n");
        makeFolder("icons/FixtureTheme/16x16/mimetypes");
        makeFolder("icons/FixtureTheme/16x16/places");
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(Qt::gray);
        square.save(theme + "/16x16/mimetypes/image-x-generic.png");
        square.save(theme + "/16x16/places/folder.png");
        QIcon::setThemeSearchPaths({path("icons")});
        QIcon::setThemeName("FixtureTheme");
        // Icons remembered under the earlier theme would otherwise be returned here, and the
        // destructor clears once more for the same reason.
        IconCache::clear();
    }
    ~IconCacheTest() override
    {
        IconCache::clear();
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(themeName_);
    }

private:
    QStringList searchPaths_;
    QString themeName_;
};

TEST_F(IconCacheTest, ThemeIconsByTypeWithTheGenericOneAfterIt)
{
    const QString photo = picture("photo.png", {4, 4}, Qt::red);
    // The exact type comes first and the generic one second. The fixture theme has no image-png,
    // so the lookup ends at image-x-generic.
    EXPECT_EQ(IconCache::themeNames(photo), QStringList({"image-png", "image-x-generic"}));
    EXPECT_EQ(IconCache::icon(photo).name(), "image-x-generic");
    EXPECT_EQ(IconCache::icon(makeFolder("Sub")).name(), "folder");

    // Entries with no file of their own go by their names.
    EXPECT_EQ(IconCache::icon(path("archive.zip/inner/shot.png")).name(), "image-x-generic");
    // Nothing on disk can say that this entry is a folder; the slash at its end does.
    EXPECT_EQ(IconCache::icon(path("archive.zip/inner/Folder/")).name(), "folder");
}

TEST_F(IconCacheTest, TypesTheThemeLacksGetTheDrawnIcon)
{
    const QIcon unknown = IconCache::icon(path("archive.zip/inner/notes.qqq"));
    EXPECT_FALSE(unknown.isNull());
    EXPECT_TRUE(unknown.name().isEmpty());
    // Equal cache keys show that this is the very fallback icon and not merely some icon without a
    // name.
    EXPECT_EQ(unknown.cacheKey(), IconCache::fallback(false).cacheKey());

    QIcon::setThemeName(QString());
    // The unknown file above and anything else remembered must be dropped, so that the folder is
    // looked up under the changed theme.
    IconCache::clear();
    const QIcon folder = IconCache::icon(makeFolder("Plain"));
    EXPECT_FALSE(folder.isNull());
    EXPECT_EQ(folder.cacheKey(), IconCache::fallback(true).cacheKey());
}

TEST_F(IconCacheTest, AnIconIsRememberedForItsPath)
{
    const QString photo = picture("photo.png", {4, 4}, Qt::red);
    // The key is kept while the theme and the file are both there. Getting the same key afterwards
    // shows that neither was consulted again.
    const qint64 first = IconCache::icon(photo).cacheKey();
    // The theme goes away and the file too: the path keeps its icon.
    QIcon::setThemeName(QString());
    QFile::remove(photo);
    EXPECT_EQ(IconCache::icon(photo).cacheKey(), first);
}

class ThumbnailerTest : public PictureTest {
protected:
    static QColor centre(const QImage& image)
    {
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    static QString modifiedSeconds(const QString& file)
    {
        return QString::number(QFileInfo(file).lastModified().toSecsSinceEpoch());
    }
    // The mask keeps the nine permission bits and drops the file type, so a file and a folder can
    // both be compared with plain octal modes.
    static mode_t permissions(const QString& file)
    {
        struct stat info {};
        ::stat(QFile::encodeName(file).constData(), &info);
        return info.st_mode & 0777;
    }
};

TEST_F(ThumbnailerTest, FileURIsAreEscapedAsTheSharedCacheNamesThem)
{
    // Escapes work on UTF-8 bytes, so é becomes %C3%A9. The semicolon and question mark are
    // escaped, while signs such as $, & and = stay as they are. The digest below is taken over
    // this text, so one escape done differently would lead to another file name and miss pictures
    // that other programs stored.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/plain.png", "file:///tmp/plain.png"},
        {"/tmp/a b#c%d;e?.png", "file:///tmp/a%20b%23c%25d%3Be%3F.png"},
        {"/tmp/été.jpg", "file:///tmp/%C3%A9t%C3%A9.jpg"},
        {"/tmp/!$&'()*+,-.:=@_~", "file:///tmp/!$&'()*+,-.:=@_~"},
        {"/tmp/[x]{y}<z>|\"^`\\", "file:///tmp/%5Bx%5D%7By%7D%3Cz%3E%7C%22%5E%60%5C"},
    };
    for (const auto& [path, uri] : cases)
        EXPECT_EQ(Thumbnailer::uriOf(QString::fromUtf8(path)), QByteArray(uri)) << path;

    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash("file:///tmp/plain.png", QCryptographicHash::Md5).toHex());
    // The size asked for picks the folder and the digest stays the same: 100 goes to normal, 200
    // to large and 4000 to xx-large.
    EXPECT_EQ(Thumbnailer::cachePath("/tmp/plain.png", 100),
              Thumbnailer::cacheRoot() + "/normal/" + digest + ".png");
    EXPECT_EQ(Thumbnailer::cachePath("/tmp/plain.png", 200),
              Thumbnailer::cacheRoot() + "/large/" + digest + ".png");
    EXPECT_EQ(Thumbnailer::cachePath("/tmp/plain.png", 4000),
              Thumbnailer::cacheRoot() + "/xx-large/" + digest + ".png");
}

TEST_F(ThumbnailerTest, APictureIsScaledAndWrittenToTheSharedCacheWithItsKeys)
{
    const QString photo = picture("photo.png", {600, 300}, Qt::blue);
    const auto thumbnail = Thumbnailer::make(photo, 128);
    ASSERT_TRUE(thumbnail.has_value());
    // The longer side is brought to 128 and the shape is kept, so 600 by 300 becomes 128 by 64.
    EXPECT_EQ(thumbnail->size(), QSize(128, 64));

    const QString cached = Thumbnailer::cachePath(photo, 128);
    EXPECT_EQ(QFileInfo(cached).path(), Thumbnailer::cacheRoot() + "/normal");
    const QImage stored(cached);
    ASSERT_FALSE(stored.isNull());
    // These two texts tie the stored picture to its source: the address says which file, the time
    // in whole seconds says which state of it.
    EXPECT_EQ(stored.text("Thumb::URI").toUtf8(), Thumbnailer::uriOf(photo));
    EXPECT_EQ(stored.text("Thumb::MTime"), modifiedSeconds(photo));
    EXPECT_EQ(stored.size(), QSize(128, 64));
    EXPECT_EQ(permissions(cached), 0600u);
    EXPECT_EQ(permissions(QFileInfo(cached).path()), 0700u);
    // Nothing left beside it.
    EXPECT_EQ(QDir(QFileInfo(cached).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A smaller picture than asked is not blown up.
    const QString small = picture("small.png", {20, 10}, Qt::blue);
    EXPECT_EQ(Thumbnailer::make(small, 256)->size(), QSize(20, 10));
}

TEST_F(ThumbnailerTest, AValidCachedPictureIsReadBackAndAStaleOneMadeAgain)
{
    const QString photo = picture("photo.png", {300, 300}, Qt::blue);
    ASSERT_TRUE(Thumbnailer::make(photo, 128).has_value());
    const QString cached = Thumbnailer::cachePath(photo, 128);

    // Another program's picture with the right keys is taken as it is.
    QImage planted(128, 128, QImage::Format_RGB32);
    // Red in the cache against blue in the source: the colour of a result tells which of the two
    // it was made from.
    planted.fill(Qt::red);
    planted.setText("Thumb::URI", QString::fromUtf8(Thumbnailer::uriOf(photo)));
    planted.setText("Thumb::MTime", modifiedSeconds(photo));
    ASSERT_TRUE(planted.save(cached, "png"));
    // A size of 64 shares the normal folder with 128, so the planted picture is found and scaled
    // down to half.
    const auto fromCache = Thumbnailer::make(photo, 64);
    ASSERT_TRUE(fromCache.has_value());
    EXPECT_EQ(centre(*fromCache), QColor(Qt::red));
    EXPECT_EQ(fromCache->size(), QSize(64, 64));

    // The file changed since: the picture is made again from it.
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The stored time has whole seconds only, so the file is moved by a clear 100 seconds to make
    // the two differ.
    ASSERT_TRUE(file.setFileTime(QFileInfo(photo).lastModified().addSecs(100),
                                 QFileDevice::FileModificationTime));
    file.close();
    const auto remade = Thumbnailer::make(photo, 128);
    ASSERT_TRUE(remade.has_value());
    EXPECT_EQ(centre(*remade), QColor(Qt::blue));
    EXPECT_EQ(QImage(cached).text("Thumb::MTime"), modifiedSeconds(photo));
}

TEST_F(ThumbnailerTest, WhatCannotBePicturedGivesNothingAndLeavesTheCacheAlone)
{
    // The content starts like a PNG but has no valid picture after that, so this one can only fail
    // when it is decoded.
    const QString broken = makeFile("broken.png", "\x89PNG\r\n\x1a\nnot really");
    const QString text = makeFile("notes.txt", "hello");
    const QString folder = makeFolder("Folder");
    for (const QString& item : {broken, text, folder, path("missing.png")}) {
        EXPECT_EQ(Thumbnailer::make(item, 128), std::nullopt) << item.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Thumbnailer::cachePath(item, 128)));
    }
    // A failed attempt must not even create the size folder. This is checked before the next line
    // makes a proper picture.
    EXPECT_FALSE(QFileInfo::exists(Thumbnailer::cacheRoot() + "/normal"));
    // A size of 0 gives nothing, even for a picture that could be read.
    EXPECT_EQ(Thumbnailer::make(picture("p.png", {8, 8}, Qt::blue), 0), std::nullopt);
}

TEST_F(ThumbnailerTest, ThumbnailsAreMadeOffTheMainThreadAtTheSizeShown)
{
    const QString photo = picture("photo.png", {1000, 500}, Qt::green);
    // A size of 100 at scale 2 asks for 200 pixels. So 1000 by 500 becomes 200 by 100 and is
    // stored under large.
    auto future = Thumbnailer::thumbnail(photo, 100, 2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }));
    const std::optional<QImage> result = future.result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size(), QSize(200, 100));
    EXPECT_TRUE(QFileInfo::exists(Thumbnailer::cacheRoot() + "/large/" +
                                  QFileInfo(Thumbnailer::cachePath(photo, 200)).fileName()));

    auto none = Thumbnailer::thumbnail(path("missing.png"), 100, 2);
    // A missing file still finishes the future, with an empty result, so whoever waits for it is
    // not left hanging.
    ASSERT_TRUE(testing_support::waitUntil([&] { return none.isFinished(); }));
    EXPECT_EQ(none.result(), std::nullopt);
}

} // namespace
