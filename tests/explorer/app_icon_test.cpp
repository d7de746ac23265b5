#include "explorer/app_icon.h"
#include "explorer/app_settings.h"
#include "explorer/pane_fixture.h"
#include "platform/distributed_notifications.h"
#include "platform/folders.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

using namespace explorer_testing;

namespace {

// Colour texts and gradients.
TEST(AppIconColours, ColourTextsReadBackExactly)
{
    const struct {
        const char* text;
        std::optional<QColor> color;
    } cases[] = {
        {"2f7cf6", QColor(47, 124, 246)}, {"2F7CF6", QColor(47, 124, 246)},
        {"000000", QColor(0, 0, 0)},      {"ffffff", QColor(255, 255, 255)},
        {"#2f7cf6", std::nullopt},        {"2f7cf", std::nullopt},
        {"2f7cf6a", std::nullopt},        {"", std::nullopt},
        {"+2f7cf", std::nullopt},         {" 2f7cf", std::nullopt},
        {"0x7cf6", std::nullopt},         {"2f7cg6", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        const std::optional<QColor> color = AppIcon::color(QString::fromLatin1(test.text));
        ASSERT_EQ(color.has_value(), test.color.has_value());
        if (color) {
            EXPECT_EQ(color->rgb(), test.color->rgb());
            EXPECT_EQ(color->alpha(), 255);
            EXPECT_EQ(AppIcon::hex(*color), QString::fromLatin1(test.text).toLower());
        }
    }
    // 127.5 is cut to 127.
    EXPECT_EQ(AppIcon::hex(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), "7f7f7f");
    EXPECT_EQ(AppIcon::hex(QColor(Qt::red)), "ff0000");
    EXPECT_EQ(AppIcon::hex(QColor::fromHsv(0, 0, 255)), "ffffff");
}

TEST(AppIconColours, EachStyleTakesTheColoursItUses)
{
    const QColor first(100, 150, 200);
    const QColor second(10, 20, 30);
    const QColor other(1, 2, 3);
    const auto rgb = [](double r, double g, double b) {
        return QColor::fromRgbF(float(r), float(g), float(b)).rgb();
    };
    // The yellow style ignores both chosen colours, the custom one the second.
    EXPECT_EQ(AppIcon::colors(AppIconStyle::windows, first, second).first.rgb(),
              rgb(1.0, 0.82, 0.33));
    EXPECT_EQ(AppIcon::colors(AppIconStyle::windows, other, other).second.rgb(),
              rgb(0.96, 0.64, 0.10));
    EXPECT_EQ(AppIcon::colors(AppIconStyle::tavelin, first, second).first.rgb(),
              rgb(0.45, 0.30, 0.98));
    const auto custom = AppIcon::colors(AppIconStyle::custom, first, second);
    EXPECT_EQ(custom, AppIcon::colors(AppIconStyle::custom, first, other));
    const auto lighter = [](double x) { return 0.82 * x / 255 + 0.18; };
    const auto darker = [](double x) { return 0.88 * x / 255; };
    EXPECT_EQ(custom.first.rgb(), rgb(lighter(100), lighter(150), lighter(200)));
    EXPECT_EQ(custom.second.rgb(), rgb(darker(100), darker(150), darker(200)));
    const auto gradient = AppIcon::colors(AppIconStyle::gradient, first, second);
    EXPECT_EQ(gradient.first.rgb(), first.rgb());
    EXPECT_EQ(gradient.second.rgb(), second.rgb());
}

// At 96 pixels the rounded square starts 9.375 pixels in and is 77.25 wide; outside it all is
// transparent; the folder is white in the middle.
TEST(AppIconPicture, TheRenderedSquareSitsWhereItsUnitsSay)
{
    const QImage picture = AppIcon::render(AppIconStyle::windows, QColor(), QColor(), 96)
                               .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(96, 96));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(8, 48)), 0); // left of the square
    EXPECT_GT(qAlpha(picture.pixel(9, 48)), 0); // partly covered
    EXPECT_LT(qAlpha(picture.pixel(9, 48)), 255);
    EXPECT_EQ(qAlpha(picture.pixel(10, 48)), 255); // inside
    EXPECT_EQ(qAlpha(picture.pixel(85, 48)), 255);
    EXPECT_GT(qAlpha(picture.pixel(86, 48)), 0); // 9.375 + 77.25 = 86.625
    EXPECT_LT(qAlpha(picture.pixel(86, 48)), 255);
    EXPECT_EQ(qAlpha(picture.pixel(87, 48)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(11, 11)), 0); // the rounded corner
    EXPECT_EQ(picture.pixel(48, 46), qRgb(255, 255, 255));
    // The gradient runs from the upper left (lighter yellow) to the lower right.
    const QColor upperLeft = picture.pixelColor(22, 22);
    const QColor lowerRight = picture.pixelColor(74, 74);
    EXPECT_GT(upperLeft.greenF(), lowerRight.greenF());
    EXPECT_EQ(AppIcon::render(AppIconStyle::custom, Qt::red, Qt::blue, 1024).size(),
              QSize(1024, 1024));
    EXPECT_EQ(AppIcon::render(AppIconStyle::custom, Qt::red, Qt::blue, 95.9).size(), QSize(95, 95));
}

class AppIconTest : public PaneTest {
protected:
    AppIconTest()
    {
        connect_ =
            QObject::connect(&platform::Platform::current().notifications(),
                             &platform::DistributedNotifications::received,
                             [this](const QString& name, const QString& object, const QString&) {
                                 announced_ << name;
                                 fileAtAnnouncement_ << QFile::exists(AppIcon::filePath());
                                 EXPECT_EQ(object, QString());
                             });
    }
    ~AppIconTest() override { QObject::disconnect(connect_); }

    // Waits for the next announcement.
    bool announced(int count)
    {
        return testing_support::waitUntil([&] { return announced_.size() >= count; });
    }
    static void keep(const QImage& picture, const QString& name)
    {
        const QString folder = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name + ".png"));
    }

    QStringList announced_;
    QList<bool> fileAtAnnouncement_;
    QMetaObject::Connection connect_;
};

// A generated icon is written as a 1024-pixel PNG with alpha under Application Support and
// announced after the file is there; the explorer's own icon removes the file and is announced
// too.
TEST_F(AppIconTest, ApplyingWritesThePictureAndAnnouncesIt)
{
    const QString file = AppIcon::filePath();
    EXPECT_EQ(file,
              platform::Platform::current().folders().path(platform::Folder::applicationSupport) +
                  "/Tavelin/explorer-icon.png");
    EXPECT_EQ(AppIcon::changed(), "app.tavelin.explorer.iconChanged");

    AppIcon::apply(AppIconStyle::gradient, QColor(47, 124, 246), QColor(31, 184, 201));
    ASSERT_TRUE(announced(1));
    EXPECT_EQ(announced_, QStringList({"app.tavelin.explorer.iconChanged"}));
    EXPECT_EQ(fileAtAnnouncement_, QList<bool>({true}));
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), "png");
    const QImage written = reader.read();
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(1024, 1024));
    EXPECT_TRUE(written.hasAlphaChannel());
    EXPECT_EQ(qAlpha(written.pixel(0, 0)), 0);
    EXPECT_EQ(
        written.convertToFormat(QImage::Format_ARGB32),
        AppIcon::render(AppIconStyle::gradient, QColor(47, 124, 246), QColor(31, 184, 201), 1024)
            .convertToFormat(QImage::Format_ARGB32));
    keep(written, "explorer-icon");

    AppIcon::apply(AppIconStyle::tavelin, QColor(), QColor());
    ASSERT_TRUE(announced(2));
    EXPECT_FALSE(QFile::exists(file));
    // The windows show the explorer's own folder, as its taskbar button does, not the suite's.
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(64).toImage().convertToFormat(
                  QImage::Format_ARGB32),
              AppIcon::render(AppIconStyle::tavelin, AppIcon::fallbackColor(),
                              AppIcon::fallbackColor2(), 64)
                  .convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(fileAtAnnouncement_, QList<bool>({true, false}));

    // Nothing to remove is no failure: still announced.
    AppIcon::apply(AppIconStyle::tavelin, QColor(), QColor());
    ASSERT_TRUE(announced(3));
    EXPECT_FALSE(QFile::exists(file));
}

// The settings put the icon in place 0.4 s after a burst of changes; a colour text that is
// not a colour gives the system blue, and stays stored as it was.
TEST_F(AppIconTest, TheSettingsApplyTheIconOnceWithFallbackColours)
{
    AppSettings& settings = AppSettings::shared();
    settings.setAppIconColor("not a colour");
    settings.setAppIconStyle(AppIconStyle::custom);
    advance(0.39);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(AppIcon::filePath()));
    advance(0.02);
    ASSERT_TRUE(announced(1));
    const QImage written(AppIcon::filePath());
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
              AppIcon::render(AppIconStyle::custom, AppIcon::fallbackColor(), QColor(), 1024)
                  .convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(platform::Platform::current().defaults().value("appIconColor"), "not a colour");
    EXPECT_EQ(announced_.size(), 1);
}

} // namespace
