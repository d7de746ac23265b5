/*
 * Checks how launcher rows get their pictures. LaunchIcons::image answers at once, with a null
 * image while a file icon is still to be loaded; the loaded signal then tells the caller to ask
 * again, and the second answer comes from the cache. The simulated workspace maps a file path to
 * the image files that serve as its icon names. Loading finishes through the event loop, so a test
 * must wait or process events before it expects such a picture.
 */
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "startmenu/launch_item.h"
#include "startmenu/ui/launch_icons.h"
#include "support/test_support.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class LaunchIconsTest : public testing_support::SimDesktopTest {
protected:
    // An image file of one colour, as an icon theme or a desktop entry may name.
    QString iconFile(const QString& name, const QColor& color)
    {
        // 64 pixels, unlike the 28 and 40 the tests ask for, so a right size in the answer means
        // it was scaled. One plain colour keeps the middle pixel exact after scaling.
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = root() + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The icon once loaded, asked again after the loader said so.
    QImage loadedImage(LaunchIcons& icons, const LaunchItem& item, int side)
    {
        // Connected before the request, so that an answer cannot be missed. A symbol's picture
        // comes back from the first call; waiting for the signal then would only time out.
        QSignalSpy loaded(&icons, &LaunchIcons::loaded);
        const QImage first = icons.image(item, side);
        if (!first.isNull())
            return first;
        EXPECT_TRUE(testing_support::waitUntil([&] { return loaded.count() > 0; }));
        return icons.image(item, side);
    }
    static LaunchItem fileItem(const QString& path)
    {
        return LaunchItem::foundFile(path, QString());
    }
};

TEST_F(LaunchIconsTest, SymbolRowsDrawTheirSymbolAndOthersTheIconOfWhatTheyName)
{
    const QString app = root() + QStringLiteral("/Viewer.desktop");
    const QString document = root() + QStringLiteral("/notes.txt");
    desktop().workspace().setFileIconNames(app, {iconFile("viewer", Qt::red)});
    desktop().workspace().setFileIconNames(document, {iconFile("text", Qt::blue)});
    platform::InstalledApplication installed;
    // The location is only a relative name; the icon names above are set under the full path,
    // which the url alone carries.
    installed.location = QStringLiteral("Viewer.desktop");
    installed.title = QStringLiteral("Viewer");
    installed.url = QUrl::fromLocalFile(app);

    struct Case {
        const char* kind;
        LaunchItem item;
        // The colour of the picture's middle; none for a symbol (drawn in the text colour).
        std::optional<QColor> middle;
    };
    const Case cases[] = {
        {"calculation", LaunchItem::calculation(4), std::nullopt},
        {"path", LaunchItem::typedPath(QStringLiteral("/tmp")), std::nullopt},
        {"settings", LaunchItem::settingsPane(QStringLiteral("Sound"), QStringLiteral("x-a:b")),
         std::nullopt},
        {"web", LaunchItem::webSearch(QStringLiteral("cats")), std::nullopt},
        {"application", LaunchItem::application(installed), QColor(Qt::red)},
        {"file", fileItem(document), QColor(Qt::blue)},
    };
    for (const Case& c : cases) {
        // A new loader for each case, so that cachedCount() speaks of this row only.
        LaunchIcons icons(desktop().workspace());
        const QImage image = loadedImage(icons, c.item, 28);
        ASSERT_FALSE(image.isNull()) << c.kind;
        EXPECT_EQ(image.size(), QSize(28, 28)) << c.kind;
        if (c.middle)
            EXPECT_EQ(image.pixelColor(14, 14), *c.middle) << c.kind;
        else
            EXPECT_EQ(icons.cachedCount(), 0) << c.kind; // symbols are not loaded
    }
}

TEST_F(LaunchIconsTest, AnItemWithNeitherSymbolNorIconHasAnEmptyPictureLoadedOnce)
{
    LaunchIcons icons(desktop().workspace());
    QSignalSpy loaded(&icons, &LaunchIcons::loaded);
    LaunchItem bare;
    bare.id = QStringLiteral("bare");
    EXPECT_TRUE(icons.image(bare, 28).isNull());

    // What the desktop has no icon for is asked once, then kept as nothing.
    const LaunchItem unknown = fileItem(root() + QStringLiteral("/unknown.bin"));
    // Null here means still loading, null after the signal means no icon: the wait between them
    // tells the two apart.
    EXPECT_TRUE(icons.image(unknown, 28).isNull());
    ASSERT_TRUE(testing_support::waitUntil([&] { return loaded.count() == 1; }));
    EXPECT_TRUE(icons.image(unknown, 28).isNull());
    EXPECT_EQ(icons.cachedCount(), 1);
    // Gives a second load, had the repeated request started one, its chance to report before the
    // count is read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(LaunchIconsTest, ABrokenImageFileFallsBackToTheNextName)
{
    const QString broken = root() + QStringLiteral("/broken.png");
    // Exists and is named like a picture but does not decode, so the failure comes from reading it
    // and the second name has to be tried.
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QString document = root() + QStringLiteral("/a.txt");
    desktop().workspace().setFileIconNames(document, {broken, iconFile("good", Qt::green)});
    LaunchIcons icons(desktop().workspace());
    const QImage image = loadedImage(icons, fileItem(document), 40);
    ASSERT_EQ(image.size(), QSize(40, 40));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::green));
}

TEST_F(LaunchIconsTest, TheCacheKeepsAtMostItsCountAndDropsTheLeastRecentlyAsked)
{
    const QString icon = iconFile("icon", Qt::red);
    QList<LaunchItem> items;
    // All three paths name the same image file, yet each takes its own place: the cache goes by
    // item and not by picture file.
    for (int at = 0; at < 3; ++at) {
        const QString path = root() + QStringLiteral("/file%1.txt").arg(at);
        desktop().workspace().setFileIconNames(path, {icon});
        items << fileItem(path);
    }
    // Room for two. After items 0 and 1 the repeated request for 0 makes 1 the oldest, so loading
    // 2 pushes 1 out and leaves 2 and 0.
    LaunchIcons icons(desktop().workspace(), 2);
    EXPECT_FALSE(loadedImage(icons, items[0], 28).isNull());
    EXPECT_FALSE(loadedImage(icons, items[1], 28).isNull());
    EXPECT_FALSE(icons.image(items[0], 28).isNull()); // the first is now the most recent
    EXPECT_FALSE(loadedImage(icons, items[2], 28).isNull());
    EXPECT_EQ(icons.cachedCount(), 2);
    EXPECT_FALSE(icons.image(items[0], 28).isNull());
    EXPECT_TRUE(icons.image(items[1], 28).isNull()); // dropped: loaded again
    // Each size is its own picture.
    EXPECT_TRUE(icons.image(items[0], 40).isNull());
}

TEST_F(LaunchIconsTest, AnswersStillQueuedWhenTheLoaderGoesAreDropped)
{
    const QString path = root() + QStringLiteral("/late.txt");
    desktop().workspace().setFileIconNames(path, {iconFile("late", Qt::red)});
    {
        // The null answer shows a load is under way when the block ends and destroys the loader;
        // the events are processed only after that.
        LaunchIcons icons(desktop().workspace());
        EXPECT_TRUE(icons.image(fileItem(path), 28).isNull());
    }
    // The loader's answer was posted to an object that is gone: nothing runs.
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
