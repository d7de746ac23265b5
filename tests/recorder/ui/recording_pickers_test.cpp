// The display and window pickers over the set-up panel's model: what each state shows, the
// search, Return, the tiles' texts and what a hover or a click hands on; and offscreen pictures
// of both pickers, to look at.
#include "brand/brand_spinner.h"
#include "recorder/recording_panel_model.h"
#include "recorder/ui/recording_pickers.h"
#include "support/test_paths.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A model whose window list and previews arrive when the test hands them over.
class PickerWorld {
public:
    RecordingPanelModel::Services services()
    {
        RecordingPanelModel::Services s;
        s.displays = [this] { return displays; };
        s.windows = [this](const QStringList&, QObject*, auto done) { pending.append(done); };
        s.windowThumbnail = [this](quint32 id, std::stop_token, QObject*, auto done) {
            QImage image(320, 200, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(int(id * 40) % 360, 160, 200));
            done(image);
        };
        s.displayThumbnail = [](quint32, QObject*, auto done) {
            QImage image(320, 180, QImage::Format_RGB32);
            image.fill(QColor(40, 90, 150));
            done(image);
        };
        s.pickWindow = [this](const RecordingWindowChoice& choice, const QImage&, const QImage&) {
            if (whilePicking)
                whilePicking();
            picked.append(choice.id);
        };
        s.hoverWindow = [this](const RecordingWindowChoice& choice, bool inside, const QImage&,
                               const QImage&) { hovered.append({choice.id, inside}); };
        return s;
    }

    // A model over this world, shown on `page`.
    RecordingPanelModel& open(RecordingPanelPage page)
    {
        model = std::make_unique<RecordingPanelModel>(services());
        model->appeared();
        model->setPage(page);
        return *model;
    }

    QList<RecordingDisplayChoice> displays{
        {1, QStringLiteral("Built-in Display"), QStringLiteral("2880 \u00d7 1800")},
        {2, QStringLiteral("DELL U2720Q"), QStringLiteral("3840 \u00d7 2160")}};
    QList<std::function<void(QList<RecordingWindowChoice>)>> pending;
    QList<quint32> picked;
    // Run as a window is picked, before the choice is read.
    std::function<void()> whilePicking;
    QList<std::pair<quint32, bool>> hovered;
    std::unique_ptr<RecordingPanelModel> model;
};

QList<RecordingWindowChoice> pickerWindows()
{
    QList<RecordingWindowChoice> windows;
    const QList<std::pair<QString, QString>> named{{"Quarterly report", "Writer"},
                                                   {"", "Terminal"},
                                                   {"Inbox", "Mail"},
                                                   {"Holiday photos", "Viewer"}};
    quint32 id = 100;
    for (const auto& [title, app] : named) {
        RecordingWindowChoice window;
        window.id = ++id;
        window.title = title;
        window.appName = app;
        window.pid = qint32(id);
        window.frame = {0, 0, 1200.5, 801};
        windows.append(window);
    }
    return windows;
}

TEST(RecordingPickersTest, TheWindowPickerShowsLoadingThenTilesOrWhyThereAreNone)
{
    PickerWorld world;
    RecordingPanelModel& model = world.open(RecordingPanelPage::windows);
    RecordingWindowPicker picker(model, {});
    picker.resize(580, 440);
    picker.show();
    // While the list is read: the small turning spinner alone.
    auto* spinner = picker.findChild<BrandSpinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->width(), 16);
    EXPECT_TRUE(picker.tiles().isEmpty());
    EXPECT_TRUE(picker.message().isEmpty());

    world.pending.takeFirst()({});
    EXPECT_EQ(picker.message(), QStringLiteral("No window to record."));
    EXPECT_FALSE(spinner->isVisible());

    model.setPage(RecordingPanelPage::main);
    model.setPage(RecordingPanelPage::windows);
    world.pending.takeFirst()(pickerWindows());
    ASSERT_EQ(picker.tiles().size(), 4);
    // A window without a title shows its application's name; sizes are even pixels.
    EXPECT_EQ(picker.tiles()[1]->text(), QStringLiteral("Terminal"));
    EXPECT_EQ(picker.tiles()[0]->subtitle(), QStringLiteral("Writer \u00b7 1200 \u00d7 800"));

    model.setQuery(QStringLiteral("  INBOX "));
    ASSERT_EQ(picker.tiles().size(), 1);
    EXPECT_EQ(picker.tiles()[0]->text(), QStringLiteral("Inbox"));
    model.setQuery(QStringLiteral("nothing like it"));
    EXPECT_EQ(picker.message(), QStringLiteral("No window matches."));
}

TEST(RecordingPickersTest, ReturnPicksTheFirstShownWindowAndTilesHandOnHoverAndClick)
{
    PickerWorld world;
    RecordingPanelModel& model = world.open(RecordingPanelPage::windows);
    RecordingWindowPicker picker(model, [](const QRectF&) { return 2.0; });
    picker.resize(580, 440);
    picker.show();
    world.pending.takeFirst()(pickerWindows());
    EXPECT_EQ(picker.tiles()[0]->subtitle(), QStringLiteral("Writer \u00b7 2400 \u00d7 1602"));

    QTest::keyClicks(picker.searchField(), QStringLiteral("photo"));
    EXPECT_EQ(model.query(), QStringLiteral("photo"));
    QTest::keyClick(picker.searchField(), Qt::Key_Return);
    EXPECT_EQ(world.picked, QList<quint32>{104});

    model.setQuery(QStringLiteral("zzz"));
    QTest::keyClick(picker.searchField(), Qt::Key_Return);
    EXPECT_EQ(world.picked.size(), 1);

    model.setQuery(QString());
    RecordingPickerTile* tile = picker.tiles()[2];
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(world.picked.last(), 103u);
    tile->onHover(true);
    EXPECT_EQ(world.hovered.last(), std::make_pair(quint32(103), true));
}

// Picking hides the panel, whose model then changes and fills the tiles made again, the clicked
// one too, while its click is still being handled: the window handed on is still the clicked one.
TEST(RecordingPickersTest, AClickedTileHandsOnItsWindowThoughThePickingFillsTheTilesAgain)
{
    PickerWorld world;
    RecordingPanelModel& model = world.open(RecordingPanelPage::windows);
    RecordingWindowPicker picker(model, {});
    picker.resize(580, 440);
    picker.show();
    world.pending.takeFirst()(pickerWindows());
    ASSERT_EQ(picker.tiles().size(), 4);
    world.whilePicking = [&] {
        model.disappeared();
        emit model.changed();
    };
    for (int at = 0; at < 4; ++at)
        QTest::mouseClick(picker.tiles()[at], Qt::LeftButton);
    EXPECT_EQ(world.picked, (QList<quint32>{101, 102, 103, 104}));
}

TEST(RecordingPickersTest, TheDisplayPickerSearchesFromFiveDisplaysAndHandsOnTheNumber)
{
    PickerWorld world;
    RecordingPanelModel& model = world.open(RecordingPanelPage::screens);
    QList<quint32> chosen;
    RecordingScreenPicker picker(model, [&](quint32 id) { chosen.append(id); });
    EXPECT_EQ(picker.grid()->tilesMade(), 0);
    picker.resize(360, 440);
    picker.show();
    ASSERT_EQ(picker.tiles().size(), 2);
    // A change of the model fills the tiles made again; it makes none.
    emit model.changed();
    EXPECT_EQ(picker.grid()->tilesMade(), 2);
    EXPECT_FALSE(picker.searchField()->isVisible());
    // A display without a preview shows the display symbol in the primary ink.
    const QImage placeholder = picker.tiles()[0]->placeholder();
    ASSERT_FALSE(placeholder.isNull());
    const QColor ink = picker.palette().color(QPalette::WindowText);
    int inked = 0;
    for (int y = 0; y < placeholder.height(); ++y)
        for (int x = 0; x < placeholder.width(); ++x) {
            const QColor at = placeholder.pixelColor(x, y);
            if (at.alpha() == 255) {
                ++inked;
                EXPECT_EQ(at.rgb(), ink.rgb());
            }
        }
    EXPECT_GT(inked, 0);
    QTest::mouseClick(picker.tiles()[1], Qt::LeftButton);
    EXPECT_EQ(chosen, QList<quint32>{2});
    // A preview made again (every 2 s) goes into the tile shown, which keeps its hover.
    const QList<RecordingPickerTile*> before = picker.tiles();
    emit model.thumbnailChanged(RecordingPanelModel::displayKey(1));
    EXPECT_EQ(picker.tiles(), before);
    // Assistive tools read the resolution as the tile's value.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(before[1]);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("DELL U2720Q"));
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("3840 \u00d7 2160"));

    for (quint32 id = 3; id <= 5; ++id)
        world.displays.append({id, QStringLiteral("Projector %1").arg(id), QStringLiteral("1920 \u00d7 1080")});
    model.setPage(RecordingPanelPage::main);
    model.setPage(RecordingPanelPage::screens);
    EXPECT_TRUE(picker.searchField()->isVisible());
    model.setQuery(QStringLiteral("3840"));
    ASSERT_EQ(picker.tiles().size(), 1);
    EXPECT_EQ(picker.tiles()[0]->text(), QStringLiteral("DELL U2720Q"));
}

QList<RecordingWindowChoice> manyWindows(int count)
{
    QList<RecordingWindowChoice> windows;
    for (int i = 1; i <= count; ++i) {
        RecordingWindowChoice window;
        window.id = quint32(i);
        window.title = QStringLiteral("Window %1").arg(i);
        window.appName = QStringLiteral("Writer");
        window.pid = 7;
        window.frame = {0, 0, 800, 600};
        windows.append(window);
    }
    return windows;
}

// Whether every tile made lies at least partly in the scroll area's view.
bool allInView(const RecordingPickerPage& picker, const QList<RecordingPickerTile*>& tiles)
{
    const QWidget* port = picker.grid()->parentWidget();
    for (const RecordingPickerTile* tile : tiles)
        if (!QRect(tile->mapTo(port, QPoint(0, 0)), tile->size()).intersects(port->rect()))
            return false;
    return true;
}

TEST(RecordingPickersTest, TheWindowGridMakesOnlyTheTilesInViewOnceShownAndKeepsThemThroughChanges)
{
    PickerWorld world;
    RecordingPanelModel& model = world.open(RecordingPanelPage::windows);
    RecordingWindowPicker picker(model, {});
    world.pending.takeFirst()(manyWindows(60));
    // Nothing is made before the page shows.
    EXPECT_EQ(picker.grid()->count(), 60);
    EXPECT_EQ(picker.grid()->tilesMade(), 0);

    picker.resize(580, 440);
    picker.show();
    QTRY_VERIFY(picker.grid()->tilesMade() > 0);
    const QList<RecordingPickerTile*> first = picker.tiles();
    EXPECT_EQ(first.size() % 3, 0);
    EXPECT_LT(first.size(), 60);
    EXPECT_TRUE(allInView(picker, first));
    EXPECT_EQ(first[0]->text(), QStringLiteral("Window 1"));

    // A new preview, a change elsewhere in the model and a search that keeps some windows: the
    // tiles of windows still shown stay the same tiles, filled again; none is made anew.
    emit model.thumbnailChanged(RecordingPanelModel::windowKey(1));
    emit model.changed();
    EXPECT_EQ(picker.tiles(), first);
    model.setQuery(QStringLiteral("Window 1"));
    // Window 1 and Window 10 to 19.
    ASSERT_EQ(picker.grid()->count(), 11);
    EXPECT_EQ(picker.grid()->tile(RecordingPanelModel::windowKey(1)), first[0]);
    model.setQuery(QString());
    EXPECT_EQ(picker.grid()->tile(RecordingPanelModel::windowKey(1)), first[0]);
    const int made = picker.grid()->tilesMade();

    // Scrolling to the end makes the tiles that come into view, and only those.
    auto* scroll = picker.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    RecordingPickerTile* last = picker.grid()->tile(RecordingPanelModel::windowKey(60));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), QStringLiteral("Window 60"));
    EXPECT_GT(picker.grid()->tilesMade(), made);
    EXPECT_LT(picker.grid()->tilesMade(), 60);
    EXPECT_EQ(picker.grid()->tile(RecordingPanelModel::windowKey(30)), nullptr);
}

TEST(RecordingPickersTest, TheTextsAreAsManyPixelsHighAsTheirSizesLikeTheInsetsAroundThem)
{
    const QFont base;
    const auto height = [&base](int pixels, QFont::Weight weight) {
        QFont font = base;
        font.setPixelSize(pixels);
        font.setWeight(weight);
        return QFontMetrics(font).height();
    };
    // 6 around, the 1.6:1 preview of the 148 inside, 4, the title at 11, 4, the subtitle at 10
    // (at least as high as its 12 icon).
    EXPECT_EQ(RecordingPickerTile::heightFor(160, base),
              6 + 92 + 4 + height(11, QFont::Medium) + 4 +
                  std::max(12, height(10, QFont::Normal)) + 6);

    PickerWorld world;
    RecordingPanelModel model(world.services());
    RecordingWindowPicker picker(model, {});
    QLabel* heading = nullptr;
    for (QLabel* label : picker.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Choose a window"))
            heading = label;
    ASSERT_NE(heading, nullptr);
    // The headline.
    EXPECT_EQ(heading->font().pixelSize(), 13);
    EXPECT_TRUE(heading->font().bold());
}

TEST(RecordingPickersTest, PicturesOfBothPickers)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    PickerWorld world;
    RecordingPanelModel& model = world.open(RecordingPanelPage::windows);
    RecordingWindowPicker windows(model, {});
    world.pending.takeFirst()(pickerWindows());
    windows.resize(580, 500);
    windows.show();
    windows.tiles()[0]->onHover(true);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(windows.tiles()[0], &enter);
    EXPECT_TRUE(windows.grab().toImage().save(folder.filePath(QStringLiteral("recorder_window_picker.png"))));

    model.setPage(RecordingPanelPage::screens);
    RecordingScreenPicker screens(model, {});
    screens.resize(360, 500);
    screens.show();
    EXPECT_TRUE(screens.grab().toImage().save(folder.filePath(QStringLiteral("recorder_display_picker.png"))));
}

} // namespace
