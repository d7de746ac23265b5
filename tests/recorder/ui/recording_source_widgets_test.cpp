// The set-up panel's source tiles and the microphone's level meter: titles, the chevron that
// opens a picker without choosing the source, the segments lit for a level and its spoken
// percentage; and offscreen pictures of both, to look at.
#include "recorder/ui/recording_level_meter.h"
#include "recorder/ui/recording_source_button.h"
#include "support/test_paths.h"

#include <QAccessible>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(RecordingSourceWidgetsTest, TheMeterLightsLevelTimesTwelveSegmentsRoundedHalfUp)
{
    struct Case {
        double level;
        int lit;
        const char* spoken;
    };
    for (const Case& c : {Case{0, 0, "0 %"}, Case{0.04, 0, "4 %"}, Case{0.05, 1, "5 %"},
                          Case{0.427, 5, "42 %"}, Case{0.5, 6, "50 %"}, Case{0.999, 12, "99 %"},
                          Case{1, 12, "100 %"}}) {
        EXPECT_EQ(RecordingLevelMeter::litSegments(c.level), c.lit) << c.level;
        EXPECT_EQ(RecordingLevelMeter::percentText(c.level), QString::fromLatin1(c.spoken))
            << c.level;
    }
    RecordingLevelMeter meter;
    meter.setLevel(0.427);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&meter);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Microphone level"));
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("42 %"));
    EXPECT_EQ(spoken->childCount(), 0);
}

TEST(RecordingSourceWidgetsTest, TilesAreTitledAndTheChevronOpensThePickerOnly)
{
    EXPECT_EQ(RecordingSourceButton::title(RecordingKind::camera), QStringLiteral("Camera only"));
    EXPECT_EQ(RecordingSourceButton::title(RecordingKind::area), QStringLiteral("Area"));

    int actions = 0;
    int pickers = 0;
    RecordingSourceButton plain(RecordingKind::area, QIcon(), false, std::nullopt,
                                [&] { ++actions; }, [&] { ++pickers; });
    EXPECT_EQ(plain.pickerButton(), nullptr);
    EXPECT_TRUE(plain.toolTip().isEmpty());

    RecordingSourceButton picking(RecordingKind::window, QIcon(), true,
                                  QStringLiteral("Choose a window"), [&] { ++actions; },
                                  [&] { ++pickers; });
    picking.resize(110, 90);
    picking.show();
    ASSERT_NE(picking.pickerButton(), nullptr);
    EXPECT_EQ(picking.pickerButton()->toolTip(), QStringLiteral("Choose a window"));
    // Plain buttons: the pointer stays the arrow over the tile and its chevron.
    EXPECT_EQ(picking.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(picking.pickerButton()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(picking.pickerButton(), Qt::LeftButton);
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(actions, 0);
    QTest::mouseClick(&picking, Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(pickers, 1);
    // The chevron's padding, outside its circle, belongs to the tile.
    QTest::mouseClick(picking.pickerButton(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(actions, 2);

    // Assistive tools hear the title and whether the tile is the chosen source.
    QAccessibleInterface* chosen = QAccessible::queryAccessibleInterface(&picking);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(QAccessible::Name), QStringLiteral("Window"));
    EXPECT_TRUE(chosen->state().selected);
    picking.setSelected(false);
    EXPECT_FALSE(chosen->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&plain)->state().selected);
}

TEST(RecordingSourceWidgetsTest, ALongTitleMakesTheTileTallerRatherThanBeingCut)
{
    RecordingSourceButton tile(RecordingKind::camera, QIcon(), false, std::nullopt, {}, {});
    EXPECT_EQ(tile.heightForWidth(200), RecordingSourceButton::minimumTileHeight);
    // "Camera only" takes two lines in a narrow tile: the symbol, the gap and both lines fit.
    QFont font = tile.font();
    font.setPointSizeF(12);
    font.setWeight(QFont::Medium);
    const int twoLines = 2 * QFontMetrics(font).lineSpacing();
    EXPECT_GE(tile.heightForWidth(40), 24 + 8 + twoLines);
    EXPECT_GE(tile.heightForWidth(40), tile.heightForWidth(200));
}

// Pictures: a row of four tiles (one selected, one hovered-looking with a picker) and the meter
// at three levels.
TEST(RecordingSourceWidgetsTest, PicturesOfTheSourceRowAndTheMeter)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    QWidget row;
    row.setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(&row);
    layout->setSpacing(8);
    const QIcon screenIcon = QIcon::fromTheme(QStringLiteral("video-display"));
    layout->addWidget(new RecordingSourceButton(RecordingKind::screen, screenIcon, true,
                                                QStringLiteral("Choose a display"), {}, {}));
    layout->addWidget(new RecordingSourceButton(RecordingKind::window,
                                                QIcon::fromTheme(QStringLiteral("window-new")),
                                                false, QStringLiteral("Choose a window"), {}, {}));
    layout->addWidget(new RecordingSourceButton(RecordingKind::area, QIcon(), false, std::nullopt,
                                                {}, {}));
    layout->addWidget(new RecordingSourceButton(RecordingKind::camera,
                                                QIcon::fromTheme(QStringLiteral("camera-web")),
                                                false, std::nullopt, {}, {}));
    row.resize(440, 110);
    row.show();
    const QImage tiles = row.grab().toImage();
    EXPECT_TRUE(tiles.save(folder.filePath(QStringLiteral("recorder_source_row.png"))));

    QWidget meters;
    meters.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&meters);
    for (double level : {0.0, 0.427, 1.0}) {
        auto* meter = new RecordingLevelMeter;
        meter->setLevel(level);
        meter->setFixedHeight(14);
        column->addWidget(meter);
    }
    meters.resize(200, 70);
    meters.show();
    const QImage levels = meters.grab().toImage();
    EXPECT_TRUE(levels.save(folder.filePath(QStringLiteral("recorder_level_meter.png"))));
}

} // namespace
