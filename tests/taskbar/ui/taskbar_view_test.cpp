// The bar's view over the simulated desktop's entries: its buttons, their marks, the looks'
// backgrounds in both forms and what a click does.
#include "core/system_words.h"
#include "platform/sim/sim_power_sources.h"
#include "support/test_paths.h"
#include "taskbar/taskbar_test_support.h"
#include "taskbar/ui/taskbar_buttons.h"
#include "taskbar/ui/taskbar_view.h"
#include "tray/ui/tray_view.h"

#include <QDir>
#include <QHash>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

const QString appIDs[] = {
    QStringLiteral("org.example.Mail"),    QStringLiteral("org.example.Browser"),
    QStringLiteral("org.example.Editor"),  QStringLiteral("org.example.Music"),
    QStringLiteral("org.example.Console"), QStringLiteral("org.example.Notes")};
const QColor appColours[] = {QColor(52, 120, 246), QColor(255, 149, 0), QColor(52, 199, 89),
                             QColor(255, 45, 85),  QColor(88, 86, 214), QColor(255, 204, 0)};

// Six running programs with a window each; the last one opened (Notes) is in front.
class TaskbarViewTest : public TaskbarModelTest {
public:
    TaskbarViewTest()
    {
        for (int i = 0; i < 6; ++i) {
            install(appIDs[i], appIDs[i].section(u'.', -1), appColours[i]);
            run(100 + i, appIDs[i], appIDs[i].section(u'.', -1), 1);
            open(100 + i, appIDs[i].section(u'.', -1) + QStringLiteral(" window"));
        }
        model_.refresh();
    }

    QImage render(TaskbarView& view, int width, int height)
    {
        view.resize(width, height);
        view.rebuild();
        QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        view.render(&picture);
        return picture;
    }
    // Kept in the build's screenshot folder, to look at.
    static void keep(const QImage& picture, const QString& name)
    {
        const QString folder = testing_support::buildPath(u"screenshots/taskbar");
        if (QDir().mkpath(folder))
            picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

TEST_F(TaskbarViewTest, OneButtonPerEntryWithItsMarks)
{
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    view.setBadges({{appIDs[1], QStringLiteral("1000")}});
    view.setAttention({appIDs[1]});
    const QImage picture = render(view, 1440, 48);
    const QList<TaskbarIconButton*> buttons = view.appButtons();
    ASSERT_EQ(buttons.size(), 6);
    int active = 0;
    for (TaskbarIconButton* button : buttons) {
        // Icon-only at icon size 28: 6.16 points each side of the icon, 12 above and below.
        EXPECT_EQ(button->size(), QSize(40, 40)) << button->app().id.toStdString();
        EXPECT_EQ(QRectF(button->geometry()).center().y(), 24);
        active += button->app().isActive ? 1 : 0;
    }
    EXPECT_EQ(active, 1);
    // The badge: red near the top right corner of the Browser's button.
    const QRect browser = buttons.at(1)->geometry();
    const QColor badge = picture.pixelColor(browser.right() - 8, browser.top() + 8);
    EXPECT_GT(badge.red(), 200);
    EXPECT_LT(badge.green(), 120);
    // Its pill is the badges' own red, and it reads as its whole label.
    QHash<QRgb, int> reds;
    for (int x = browser.right() - 24; x <= browser.right(); ++x)
        for (int y = browser.top(); y <= browser.top() + 16; ++y)
            if (const QColor seen = picture.pixelColor(x, y); seen.red() > 150 && seen.green() < 100)
                ++reds[seen.rgb()];
    ASSERT_FALSE(reds.isEmpty());
    const QColor pill = QColor::fromRgb(
        std::max_element(reds.begin(), reds.end()).key());
    const QColor red = QColor::fromRgbF(0.86f, 0.15f, 0.13f);
    EXPECT_LE(std::abs(pill.red() - red.red()) + std::abs(pill.green() - red.green()) +
                  std::abs(pill.blue() - red.blue()),
              3)
        << pill.name().toStdString();
    EXPECT_EQ(buttons.at(1)->accessibleDescription(), "1000 notifications");
    // It asks for attention: an orange tint over its button's lower left, where no icon is.
    EXPECT_TRUE(buttons.at(1)->asksForAttention());
    EXPECT_FALSE(buttons.at(0)->asksForAttention());
    const QColor tint = picture.pixelColor(browser.left() + 2, browser.bottom() - 4);
    const QColor plain = picture.pixelColor(buttons.at(0)->geometry().left() + 2,
                                            buttons.at(0)->geometry().bottom() - 4);
    EXPECT_GT(tint.red() - tint.blue(), plain.red() - plain.blue() + 40)
        << tint.name().toStdString() << " beside " << plain.name().toStdString();
    // The active entry's accent marker at the bottom centre of its button.
    const QRect notes = buttons.at(5)->geometry();
    const QColor marker = picture.pixelColor(notes.center().x(), notes.bottom() - 2);
    EXPECT_GT(marker.blue(), 180);
    keep(picture, QStringLiteral("marks"));
}

TEST_F(TaskbarViewTest, ClickingAButtonBringsItsProgramForward)
{
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    render(view, 1440, 48);
    TaskbarIconButton* mail = view.appButtons().first();
    ASSERT_EQ(mail->app().id, appIDs[0]);
    QTest::mouseClick(mail, Qt::LeftButton);
    const std::optional<platform::RunningApplication> front = workspace().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processId, 100);
}

// The bar changes under a button held down (a window comes, a title changes): the press is kept,
// and its release still clicks that button.
TEST_F(TaskbarViewTest, AButtonHeldDownWhileTheBarChangesStillClicksOnItsRelease)
{
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    view.resize(1440, 48);
    view.show();
    view.rebuild();
    QWindow* window = view.windowHandle();
    ASSERT_TRUE(window);
    TaskbarIconButton* mail = view.appButtons().first();
    ASSERT_EQ(mail->app().id, appIDs[0]);
    const QPoint at = mail->geometry().center();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QSignalSpy changed(&model_, &TaskbarModel::appsChanged);
    open(101, QStringLiteral("Browser window 2"));
    model_.refresh();
    ASSERT_EQ(changed.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(workspace().frontmostApplication()->processId, 100);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QCoreApplication::sendPostedEvents();
    const std::optional<platform::RunningApplication> front = workspace().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processId, 100);
    // The bar then shows the change.
    EXPECT_EQ(view.appButtons().at(1)->app().windowCount, 2);
}

// The show-desktop corner at the right end of a full-width bar: a click clears the desktop, the
// next brings the windows back. The floating bar has none.
TEST_F(TaskbarViewTest, TheShowDesktopCornerClearsTheDesktopAndBringsItBack)
{
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    view.show();
    render(view, 1440, 48);
    QAbstractButton* corner = view.showDesktopCorner();
    ASSERT_TRUE(corner);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(corner->geometry(), QRect(1432, 0, 8, 48));
    EXPECT_EQ(corner->toolTip(), "Show desktop");
    const auto hidden = [&] {
        int count = 0;
        for (const auto& application : workspace().runningApplications())
            count += workspace().isHidden(application.processId) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(hidden(), 0);
    QTest::mouseClick(corner, Qt::LeftButton);
    // The program in front goes a moment after the others.
    advance(std::chrono::seconds(1));
    EXPECT_EQ(hidden(), 6) << "every program's windows put away";
    QTest::mouseClick(corner, Qt::LeftButton);
    EXPECT_EQ(hidden(), 0) << "and back";

    setBar([](BarPrefs& bar) { bar.floating = true; });
    render(view, 1440, 64);
    EXPECT_FALSE(corner->isVisible());
    setBar([](BarPrefs& bar) {
        bar.floating = false;
        bar.showDesktopCorner = false;
    });
    render(view, 1440, 48);
    EXPECT_FALSE(corner->isVisible());
}

// A click whose action changes the settings rebuilds the bar from inside the button's own
// click: the button must outlive it.
TEST_F(TaskbarViewTest, ASettingsChangeFromItsOwnButtonRebuildsSafely)
{
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    render(view, 1440, 48);
    QObject::connect(&view, &TaskbarView::startRequested, &view,
                     [this] { setBar([](BarPrefs& bar) { bar.showsTitles = !bar.showsTitles; }); });
    QAbstractButton* start = view.findChildren<TaskbarButton*>().first();
    QPointer<QAbstractButton> guard(start);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(guard);
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(view.appButtons().size(), 6);
}

TEST_F(TaskbarViewTest, NarrowScreenMovesTheRestIntoTheOverflow)
{
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    // 400 points less the tray and the reserved width leave the floor of 120 points.
    view.setScreen(400, false);
    render(view, 400, 48);
    EXPECT_EQ(view.appButtons().size(), 2);
    EXPECT_EQ(view.metrics().overflow.size(), 4);
    // The overflow button follows the last app button, as high as it, and counts the rest.
    QAbstractButton* more = view.overflowButton();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->size(), QSize(32, 40));
    EXPECT_EQ(more->x(), view.appButtons().last()->geometry().right() + 1 + 2);
    EXPECT_EQ(more->toolTip(), "4 more");
}

// Where the start buttons, the app buttons and the tray stand on a 1440-point bar, in both
// forms: 8 points at the left end, the buttons 2 points apart, the app area 2 points after the
// start buttons; centred, the group stands in the middle of the width left of the tray.
TEST_F(TaskbarViewTest, LaysTheBarOutInItsRows)
{
    struct Case {
        const char* name;
        bool centered, floating;
    };
    for (const Case& c : {Case{"leading", false, false}, Case{"centred", true, false},
                          Case{"floating", true, true}}) {
        SCOPED_TRACE(c.name);
        setBar([&c](BarPrefs& bar) {
            bar.centered = c.centered;
            bar.floating = c.floating;
        });
        TaskbarView view(model_, true, QStringLiteral("0"), 1);
        render(view, 1440, c.floating ? 64 : 48);
        const QList<TaskbarIconButton*> buttons = view.appButtons();
        ASSERT_EQ(buttons.size(), 6);
        const QRect tray = view.tray()->geometry();
        const int first = buttons.first()->x();
        const int last = buttons.last()->geometry().right() + 1;
        if (c.floating) {
            const double pill = view.contentWidth() - 16;
            const int left = int(std::round((1440 - pill) / 2));
            EXPECT_EQ(first, left + 10 + 40 + 2 + 40 + 2 + 2);
            // The separator's 6 points either side, then the tray and 10 points to the end.
            EXPECT_EQ(tray.left(), last + 6 + 1 + 6);
            EXPECT_EQ(tray.right() + 1, int(std::round(left + pill - 10)));
        } else if (c.centered) {
            const int before = first - 2 - 2 - 82 - 8;
            const int after = tray.left() - last;
            EXPECT_LE(std::abs(before - after), 1) << before << " " << after;
            EXPECT_EQ(tray.right() + 1, 1440 - 8);
        } else {
            EXPECT_EQ(first, 8 + 40 + 2 + 40 + 2);
            EXPECT_EQ(tray.right() + 1, 1440 - 8);
        }
    }
}

TEST_F(TaskbarViewTest, TheBarsMenuSetsTheIconSizeAndTheFormAndReachesTheDesktop)
{
    bool iconsHidden = false;
    int settingsOpened = 0;
    TaskbarView::setMenuHooks({
        .desktopIconsHidden = [&iconsHidden] { return iconsHidden; },
        .setDesktopIconsHidden = [&iconsHidden](bool hidden) { iconsHidden = hidden; },
        .openTaskbarSettings = [&settingsOpened] { ++settingsOpened; },
    });
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    const auto titles = [](const QMenu& menu) {
        QStringList list;
        for (QAction* action : menu.actions())
            list << action->text();
        return list;
    };
    const auto item = [](const QMenu& menu, const QString& text) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    };
    // The simulated desktop keeps the Mac's words.
    const QString floating = SystemWords::onMac() ? QStringLiteral("Floating taskbar (Dock style)")
                                                  : QStringLiteral("Floating taskbar");
    QMenu menu;
    view.fillBarMenu(menu);
    EXPECT_EQ(titles(menu), QStringList({"Icon size", floating, "Hide the desktop icons",
                                         "Taskbar settings…"}));
    QMenu* sizes = menu.actions().first()->menu();
    ASSERT_TRUE(sizes);
    EXPECT_EQ(titles(*sizes),
              QStringList({"Small", QString::fromUtf8("\u2713 Medium"), "Large", "Extra large"}));
    item(*sizes, "Large")->trigger();
    EXPECT_EQ(PrefsStore::shared().config().taskbar.iconSize, 36);
    item(menu, floating)->trigger();
    EXPECT_TRUE(PrefsStore::shared().config().taskbar.floating);
    item(menu, "Hide the desktop icons")->trigger();
    EXPECT_TRUE(iconsHidden);
    item(menu, "Taskbar settings…")->trigger();
    EXPECT_EQ(settingsOpened, 1);

    setBar([](BarPrefs& bar) { bar.iconSize = 30; });
    QMenu again;
    view.fillBarMenu(again);
    EXPECT_EQ(titles(again), QStringList({"Icon size", "Full-width taskbar",
                                          "Show the desktop icons", "Taskbar settings…"}));
    EXPECT_EQ(titles(*again.actions().first()->menu()),
              QStringList({"Small", "Medium", "Large", "Extra large"}))
        << "no size is checked";
    TaskbarView::setMenuHooks({});
}

// The tray widening (a battery appears beside the volume) moves the tray and keeps the app
// buttons as they are while they still fit; once they no longer do, the bar fits them again.
TEST_F(TaskbarViewTest, AWiderTrayLaysTheButtonsOutAgainWithoutMakingThemAgain)
{
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    render(view, 1440, 48);
    QList<QPointer<TaskbarIconButton>> before;
    for (TaskbarIconButton* button : view.appButtons())
        before << button;
    ASSERT_EQ(before.size(), 6);
    const QRect tray = view.tray()->geometry();

    const QList<QVariantMap> battery{{{"Type", QStringLiteral("InternalBattery")},
                                      {"Current Capacity", 50},
                                      {"Max Capacity", 100},
                                      {"Is Charging", false}}};
    desktop().powerSources().setDescriptions(battery);
    const QRect wider = view.tray()->geometry();
    EXPECT_GT(wider.width(), tray.width());
    EXPECT_EQ(wider.right(), tray.right());
    ASSERT_EQ(view.appButtons().size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(before.at(i)) << i;
        EXPECT_EQ(view.appButtons().at(i), before.at(i).data()) << i;
        EXPECT_FALSE(view.appButtons().at(i)->isHidden()) << i;
    }

    // On a screen just wide enough for every button beside the narrow tray, the wider one
    // leaves room for fewer: they are fitted again.
    desktop().powerSources().setDescriptions({});
    double screen = 1440;
    while (screen > 400 && view.metrics().overflow.isEmpty())
        view.setScreen(screen -= 2, false);
    view.setScreen(screen + 2, false);
    ASSERT_TRUE(view.metrics().overflow.isEmpty());
    desktop().powerSources().setDescriptions(battery);
    EXPECT_FALSE(view.metrics().overflow.isEmpty());
    EXPECT_LT(view.appButtons().size(), 6);
}

TEST_F(TaskbarViewTest, FloatingPillReportsItsWidth)
{
    setBar([](BarPrefs& bar) { bar.floating = true; });
    TaskbarView view(model_, true, QStringLiteral("3"), 1);
    const QImage picture = render(view, 1440, 64);
    const double wide = view.contentWidth();
    ASSERT_GT(wide, 0);
    // Without the start button the pill narrows by the button and its gap.
    QSignalSpy reported(&view, &TaskbarView::contentWidthChanged);
    setBar([](BarPrefs& bar) { bar.showStartButton = false; });
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(view.contentWidth(), wide - 42);
    EXPECT_EQ(reported.last().at(0).toDouble(), view.contentWidth());
    EXPECT_EQ(reported.last().at(1).toString(), QStringLiteral("3"));
    // Outside the pill the panel stays clear; its middle is drawn.
    EXPECT_EQ(picture.pixelColor(2, 32).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(720, 4).alpha(), 0);
    EXPECT_GT(picture.pixelColor(720, 32).alpha(), 0);
}

struct LookCase {
    const char* name;
    TaskbarLook look;
    RGBA color;
    double intensity;
};

void PrintTo(const LookCase& c, std::ostream* out)
{
    *out << c.name;
}

class TaskbarLookTest : public TaskbarViewTest, public testing::WithParamInterface<LookCase> {};

// Each look in both forms over an opaque desktop colour: the full-width bar is covered edge to
// edge with its 1-point top line lighter than the row below; the pill leaves its corners clear.
TEST_P(TaskbarLookTest, DrawsTheLookInBothForms)
{
    const LookCase& c = GetParam();
    setBar([&c](BarPrefs& bar) {
        bar.look = c.look;
        bar.lookColor = c.color;
        bar.lookIntensity = c.intensity;
        bar.showsTitles = true;
    });
    TaskbarView full(model_, true, QStringLiteral("0"), 1);
    full.setBadges({{appIDs[2], QStringLiteral("3")}});
    full.setTranslucent(false, QColor(38, 52, 72));
    const QImage wide = render(full, 1440, 48);
    EXPECT_EQ(wide.pixelColor(0, 30).alpha(), 255);
    EXPECT_EQ(wide.pixelColor(1439, 30).alpha(), 255);
    EXPECT_GT(wide.pixelColor(1439, 0).lightness(), wide.pixelColor(1439, 1).lightness());
    keep(wide, QStringLiteral("full-%1").arg(QString::fromLatin1(c.name)));

    setBar([](BarPrefs& bar) { bar.floating = true; });
    TaskbarView floating(model_, true, QStringLiteral("0"), 1);
    floating.setBadges({{appIDs[2], QStringLiteral("3")}});
    floating.setTranslucent(false, QColor(38, 52, 72));
    floating.resize(1440, 64);
    floating.rebuild();
    const QImage pill = render(floating, int(std::ceil(floating.contentWidth())), 64);
    EXPECT_EQ(pill.pixelColor(8, 8).alpha(), 0);
    EXPECT_EQ(pill.pixelColor(pill.width() / 2, 32).alpha(), 255);
    keep(pill, QStringLiteral("floating-%1").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, TaskbarLookTest,
    testing::Values(LookCase{"glass", TaskbarLook::glass, {}, 0.5},
                    LookCase{"color", TaskbarLook::color, RGBA{0.95, 0.95, 0.9, 1}, 0.8},
                    LookCase{"gradient", TaskbarLook::gradient, RGBA{0.45, 0.3, 0.98, 1}, 0.5},
                    LookCase{"dockGlass", TaskbarLook::dockGlass, {}, 0.5},
                    LookCase{"clearGlass", TaskbarLook::clearGlass, {}, 0.5},
                    LookCase{"macGlass", TaskbarLook::macGlass, {}, 0.5},
                    // Out of 0...1 in the settings file: drawn held to it.
                    LookCase{"colorOutOfRange", TaskbarLook::color, RGBA{4, -2, 9, 3}, 5}),
    [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

} // namespace
