/*
 * Checks ResultRow by painting and measuring it: how long texts are cut, where the accent lies,
 * where icon and texts sit and how an icon appears once it is loaded. Rows are made from a
 * LaunchItem, given a size, and judged by their accessors or by single pixels of a rendered image.
 * Icons pass through the fixture's LaunchIcons: painting a row asks for its icon, the loaded
 * signal tells that it has come, and the next painting shows it.
 */
#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "startmenu/launch_item.h"
#include "startmenu/ui/launch_icons.h"
#include "startmenu/ui/result_row.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class ResultRowTest : public testing_support::SimDesktopTest {
protected:
    // Renders at one pixel per logical point, so widget coordinates can be used on the image
    // unchanged. The colour under the widget stays visible wherever the widget paints nothing,
    // which is how the tests recognise transparent parts.
    QImage picture(QWidget& widget, const QColor& under = QColor(255, 255, 255))
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(under);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    LaunchIcons icons_{desktop().workspace()};
};

TEST_F(ResultRowTest, LongTextsAreCutOnOneLineTheTitleAtItsEndTheFolderInItsMiddle)
{
    const QString folder = QStringLiteral("/home/someone/Documents/Projects/2026/Quarterly "
                                          "reports and their many appendices/final");
    LaunchItem item = LaunchItem::foundFile(folder + QStringLiteral("/A very long file name that "
                                                                    "cannot fit in the row.txt"),
                                            QString());
    ResultRow row(item, false, &icons_);
    // No layout sizes this row, so it is done by hand. At a width of 260 neither the title nor the
    // subtitle fits.
    row.resize(260, row.sizeHint().height());

    const QString title = row.shownTitle();
    EXPECT_TRUE(title.startsWith(QStringLiteral("A very"))) << title.toStdString();
    // U+2026 is the ellipsis. The title loses its end, while the folder keeps both its root and
    // its last part and has the ellipsis between them.
    EXPECT_TRUE(title.endsWith(QChar(0x2026))) << title.toStdString();
    const QString subtitle = row.shownSubtitle();
    EXPECT_TRUE(subtitle.startsWith(QStringLiteral("/home"))) << subtitle.toStdString();
    EXPECT_TRUE(subtitle.endsWith(QStringLiteral("final"))) << subtitle.toStdString();
    EXPECT_TRUE(subtitle.contains(QChar(0x2026))) << subtitle.toStdString();

    // A short text is shown whole.
    ResultRow shortRow(LaunchItem::webSearch(QStringLiteral("x")), false, &icons_);
    shortRow.resize(260, shortRow.sizeHint().height());
    EXPECT_EQ(shortRow.shownSubtitle(), shortRow.item().subtitle);
}

TEST_F(ResultRowTest, OnlyTheSelectedRowLiesOnTheAccentAndTheOthersLetTheBackgroundThrough)
{
    const QColor under(40, 40, 40);
    for (const bool selected : {false, true}) {
        ResultRow row(LaunchItem::webSearch(QStringLiteral("cats")), selected, &icons_);
        row.resize(300, row.sizeHint().height());
        const QImage image = picture(row, under);
        // Right of the texts, in the empty part of the row.
        const QColor pixel = image.pixelColor(row.width() - 12, row.height() / 2);
        if (!selected) {
            EXPECT_EQ(pixel, under);
        } else {
            const QColor accent = Brand::accent();
            // The selected row is a quarter accent over three quarters background: a channel of
            // 200 over 40 gives (200 + 120) / 4 = 80. The tolerance of 3 leaves room for rounding
            // in the blending.
            const auto mixed = [](int top, int bottom) { return (top + 3 * bottom) / 4; };
            EXPECT_NEAR(pixel.red(), mixed(accent.red(), under.red()), 3);
            EXPECT_NEAR(pixel.green(), mixed(accent.green(), under.green()), 3);
            EXPECT_NEAR(pixel.blue(), mixed(accent.blue(), under.blue()), 3);
            // The corners are rounded: the very corner stays the background.
            EXPECT_EQ(image.pixelColor(0, 0), under);
        }
    }
}

// The subtitle is in the caption style, in the house's pixels.
TEST_F(ResultRowTest, TheSubtitleIsInTheCaptionStyle)
{
    ResultRow row(LaunchItem::webSearch(QStringLiteral("x")), false, &icons_);
    EXPECT_EQ(row.subtitleFont(), BrandFonts::caption(row.font()));
    // pixelSize() returns -1 for a font set in points, so this also shows that the size was given
    // in pixels.
    EXPECT_EQ(row.subtitleFont().pixelSize(), 11);
}

TEST_F(ResultRowTest, ARowWithoutPictureKeepsItsTextsInPlace)
{
    // Filled in by hand with texts alone, so the item names no picture.
    LaunchItem bare;
    bare.id = QStringLiteral("bare");
    bare.title = QStringLiteral("Nothing to show");
    bare.subtitle = QStringLiteral("here");
    ResultRow empty(bare, false, &icons_);
    ResultRow web(LaunchItem::webSearch(QStringLiteral("x")), false, &icons_);
    for (ResultRow* row : {&empty, &web})
        row->resize(300, row->sizeHint().height());
    EXPECT_EQ(empty.textRect(), web.textRect());
    // The icon square is 28 by 28, 8 from the left and centred in height: a row 44 high would put
    // its top at 8. It is reserved even when there is nothing to draw, which keeps the texts of
    // all rows in one column.
    EXPECT_EQ(empty.iconRect(), QRect(8, (empty.height() - 28) / 2, 28, 28));

    // The empty square is drawn as nothing: the background alone.
    const QColor under(255, 255, 255);
    const QImage image = picture(empty, under);
    const QRect square = empty.iconRect();
    // Every third pixel is enough: 28 pixels give ten steps each way, so 100 samples. ASSERT stops
    // at the first wrong one instead of reporting them all.
    for (int y = square.top(); y <= square.bottom(); y += 3)
        for (int x = square.left(); x <= square.right(); x += 3)
            ASSERT_EQ(image.pixelColor(x, y), under) << x << "," << y;
}

TEST_F(ResultRowTest, ARowDrawsTheIconOnceItIsLoaded)
{
    const QString path = root() + QStringLiteral("/red.png");
    // One flat colour stays the same when it is scaled down to the row's icon square, so the
    // middle pixel can be compared exactly.
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    const QString document = root() + QStringLiteral("/report.txt");
    desktop().workspace().setFileIconNames(document, {path});
    ResultRow row(LaunchItem::foundFile(document, root()), false, &icons_);
    row.resize(300, row.sizeHint().height());
    // The spy is in place before the first painting, which starts the loading, so the signal
    // cannot be missed.
    QSignalSpy loaded(&icons_, &LaunchIcons::loaded);
    const QPoint middle = row.iconRect().center();
    // The icon is not there yet at this first painting; the row is drawn without waiting for it.
    EXPECT_NE(picture(row).pixelColor(middle), QColor(Qt::red));
    ASSERT_TRUE(testing_support::waitUntil([&] { return loaded.count() > 0; }));
    EXPECT_EQ(picture(row).pixelColor(middle), QColor(Qt::red));
}

// A list of one row of each kind, the second selected, to look at.
TEST_F(ResultRowTest, PictureOfEachRowKind)
{
    const QString icon = root() + QStringLiteral("/app.png");
    QImage drawn(64, 64, QImage::Format_ARGB32);
    drawn.fill(QColor(0x30, 0x90, 0x60));
    ASSERT_TRUE(drawn.save(icon));
    const QString app = root() + QStringLiteral("/Viewer.desktop");
    const QString document = root() + QStringLiteral("/Documents/notes.txt");
    desktop().workspace().setFileIconNames(app, {icon});
    desktop().workspace().setFileIconNames(document, {icon});
    platform::InstalledApplication installed;
    installed.location = QStringLiteral("Viewer.desktop");
    installed.title = QStringLiteral("Viewer");
    // The icon was set for this file above, so the application row finds its picture through the
    // url.
    installed.url = QUrl::fromLocalFile(app);
    const QList<LaunchItem> items{
        LaunchItem::calculation(42),
        LaunchItem::application(installed),
        LaunchItem::settingsPane(QStringLiteral("Taskbar"), QStringLiteral("tavelin://settings")),
        LaunchItem::foundFile(document, root()),
        LaunchItem::typedPath(QStringLiteral("/usr/share")),
        LaunchItem::webSearch(QStringLiteral("weather")),
    };
    QWidget list;
    auto* layout = new QVBoxLayout(&list);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    for (qsizetype at = 0; at < items.size(); ++at)
        layout->addWidget(new ResultRow(items[at], at == 1, &icons_));
    list.resize(380, list.sizeHint().height());
    list.show();
    QSignalSpy loaded(&icons_, &LaunchIcons::loaded);
    picture(list); // asks for the icons
    // Two items, the application and the found file, were given an icon above, hence two signals.
    ASSERT_TRUE(testing_support::waitUntil([&] { return loaded.count() >= 2; }));
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    // The list is painted a second time because the first image was made before the icons had
    // come.
    EXPECT_TRUE(picture(list, QColor(0xF3, 0xF3, 0xF3)).save(folder.filePath("startmenu_rows.png")));
}

} // namespace
