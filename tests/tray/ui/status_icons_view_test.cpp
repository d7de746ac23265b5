// The tray's strip of other programs' status icons: what each button does to an icon, its menu
// as a Qt menu, the chevron, a Command-drag that moves an icon behind the divider, and
// pictures of five icons hidden and shown.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_status_icons.h"
#include "settings/shared_prefs.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "tray/menu_bar_hider.h"
#include "tray/status_icon_strip.h"
#include "tray/ui/status_icons_view.h"

#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using platform::StatusIcon;
using platform::StatusMenuEntry;

// Makes an icon whose name is also its title and the key its slot is found by. An invalid colour
// leaves the pixmap null. The id must match what the fixture's id() builds: "mail" gives
// ":1.mail/StatusNotifierItem" in both.
StatusIcon stripIcon(const char* name, QColor colour)
{
    StatusIcon icon;
    icon.name = QString::fromLatin1(name);
    icon.id = QStringLiteral(":1.") + icon.name + QStringLiteral("/StatusNotifierItem");
    icon.title = icon.name;
    if (colour.isValid()) {
        icon.pixmap = QImage(32, 32, QImage::Format_ARGB32);
        icon.pixmap.fill(colour);
    }
    return icon;
}

// Four flat, opaque colours, each used by one icon, so that finding a colour in a picture proves
// that its icon was drawn.
const QColor stripRed(220, 30, 30);
const QColor stripGreen(30, 180, 60);
const QColor stripBlue(30, 90, 220);
const QColor stripOrange(240, 150, 20);

class StatusIconsViewTest : public testing_support::SimDesktopTest {
protected:
    // Fills the simulated desktop with five icons first, then starts the strip, then installs and
    // applies the hider, and sizes the view last, when the slots are known.
    StatusIconsViewTest()
    {
        // These preferences outlive a single test, so they are reset here and once more in the
        // destructor.
        sharedPrefs().setConfig(AppPrefs());
        sharedPrefs().update([](AppPrefs& config) {
            config.menuBar.enabled = true;
            config.menuBar.hideAfterSeconds = 10;
        });
        desktop().statusIcons().put(stripIcon("mail", stripRed));
        desktop().statusIcons().put(stripIcon("chat", stripGreen));
        desktop().statusIcons().put(stripIcon("sync", stripBlue));
        StatusIcon menuOnly = stripIcon("music", stripOrange);
        menuOnly.hasMenu = true;
        // With this set, a left click opens the menu instead of activating the icon.
        menuOnly.itemIsMenu = true;
        desktop().statusIcons().put(menuOnly);
        // Neither a theme name nor a picture: a stand-in symbol.
        desktop().statusIcons().put(stripIcon("plain", QColor()));
        // The ids 1 to 5 are what comes back in the recorded calls. Entry 2 is a separator, 3 a
        // ticked check item, and 4 a submenu whose one child, 5, is a chosen radio item.
        desktop().statusIcons().setMenu(
            id("music"),
            {{1, QStringLiteral("&Play"), true, false, StatusMenuEntry::Toggle::none, false, {}},
             {2, {}, true, true, StatusMenuEntry::Toggle::none, false, {}},
             {3, QStringLiteral("Repeat"), true, false, StatusMenuEntry::Toggle::check, true, {}},
             {4,
              QStringLiteral("Output"),
              true,
              false,
              StatusMenuEntry::Toggle::none,
              false,
              {{5,
                QStringLiteral("Speakers"),
                true,
                false,
                StatusMenuEntry::Toggle::radio,
                true,
                {}}}}});
        strip_.start();
        MenuBarHider::install(&hider_);
        hider_.apply();
        // No layout manages the view, so it has to be given its size by hand before slots can be
        // clicked.
        view_.resize(view_.sizeHint());
    }
    ~StatusIconsViewTest() override
    {
        // Runs before the members are destroyed, so nothing can reach hider_ through the global
        // pointer afterwards.
        MenuBarHider::install(nullptr);
        sharedPrefs().setConfig(AppPrefs());
    }

    // The id under which the desktop records calls for the icon of this name; it has to be built
    // exactly as in stripIcon().
    static QString id(const char* name)
    {
        return QStringLiteral(":1.") + QString::fromLatin1(name) +
               QStringLiteral("/StatusNotifierItem");
    }
    // Asks the view for its present slots on each call, because a drag or the chevron moves them;
    // a point kept from before may lie on another icon. An unknown key marks the test as failed
    // and gives the point (0, 0), so the test goes on.
    QPoint centreOf(const QString& key) const
    {
        for (const StatusIconsView::Slot& slot : view_.slotsNow())
            if (slot.entry.key == key)
                return slot.rect.center();
        ADD_FAILURE() << "no slot " << key.toStdString();
        return {};
    }
    // The keys in slot order, from the left end of the strip, with the divider and the chevron
    // among the icons.
    QStringList keys() const
    {
        QStringList keys;
        for (const StatusIconsView::Slot& slot : view_.slotsNow())
            keys << slot.entry.key;
        return keys;
    }
    QImage picture(QColor bar, QColor content)
    {
        view_.setContentColor(content);
        // The number of slots may have changed since the last sizing, and the tests compare the
        // widths of the pictures.
        view_.resize(view_.sizeHint());
        // Double resolution, so one point of the view is two pixels of the picture; the width
        // checks multiply by 2 for that reason.
        QImage picture(view_.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(bar);
        // On the bar's own colour: no window background of the style's.
        view_.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        return picture;
    }
    // Looks for one pixel of exactly this colour. Blended edge pixels don't match, so a solid area
    // has to have been drawn unchanged.
    static bool shows(const QImage& picture, QColor colour)
    {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    // Declared before hider_ and view_, which are both built on it and are destroyed before it.
    StatusIconStrip strip_{platform()};
    MenuBarHider hider_{platform(), strip_};
    // A child, so that no window manager's least size applies to it.
    QWidget bar_;
    // Must stay below bar_: members are destroyed in reverse, so the view leaves its parent first.
    // The other way round, bar_ would try to delete a child that is not on the heap.
    StatusIconsView view_{strip_, &bar_};
};

// The chevron and the divider have slots with keys like the icons, so the tests can look them up
// and compare them in the same lists.
const QString stripChevron = QString::fromLatin1(StatusIconStrip::chevronName);
const QString stripDivider = QString::fromLatin1(StatusIconStrip::dividerName);

TEST_F(StatusIconsViewTest, ButtonsAndTheWheelReachTheIcon)
{
    const QPoint mail = centreOf(QStringLiteral("mail"));
    const QPoint global = view_.mapToGlobal(mail);
    // The calls are recorded with the global position as "x,y", not the position in the view.
    const QString at = QString::number(global.x()) + QLatin1Char(',') + QString::number(global.y());
    QTest::mouseClick(&view_, Qt::LeftButton, {}, mail);
    QTest::mouseClick(&view_, Qt::MiddleButton, {}, mail);
    // Mail serves no menu: its owner opens its own.
    QTest::mouseClick(&view_, Qt::RightButton, {}, mail);
    // A vertical turn has its angle in y, the sideways one below in x; the recorded call must name
    // the matching direction and keep the sign.
    QWheelEvent wheel(mail, global, {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&view_, &wheel);
    QWheelEvent sideways(mail, global, {}, QPoint(120, 0), Qt::NoButton, {}, Qt::NoScrollPhase,
                         false);
    QCoreApplication::sendEvent(&view_, &sideways);
    // The whole list is compared, so the order counts, and a call too many, such as one for the
    // press and another for the release, would fail.
    EXPECT_EQ(
        desktop().statusIcons().calls(),
        (QStringList{QStringLiteral("activate ") + id("mail") + QLatin1Char(' ') + at,
                     QStringLiteral("secondaryActivate ") + id("mail") + QLatin1Char(' ') + at,
                     QStringLiteral("contextMenu ") + id("mail") + QLatin1Char(' ') + at,
                     QStringLiteral("scroll ") + id("mail") + QStringLiteral(" -120 vertical"),
                     QStringLiteral("scroll ") + id("mail") + QStringLiteral(" 120 horizontal")}));
}

// The bar's window is never active: the view shows an icon's tooltip itself, as plain text.
TEST_F(StatusIconsViewTest, ThePointerRestingOnAnIconShowsItsTooltip)
{
    StatusIcon marked = stripIcon("mail", stripRed);
    // Markup in a text that comes from another program: it has to be read as typed, not turned
    // into bold.
    marked.toolTip = QStringLiteral("<b>3</b> new");
    desktop().statusIcons().put(marked);
    bar_.show();
    const QPoint mail = centreOf(QStringLiteral("mail"));
    // A move with no button held, so that it counts as resting and not as a drag.
    QMouseEvent rest(QEvent::MouseMove, QPointF(mail), view_.mapToGlobal(QPointF(mail)),
                     Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&view_, &rest);
    // The tip may appear only after a delay, so this waits instead of checking at once.
    ASSERT_TRUE(testing_support::waitUntil([] { return QToolTip::isVisible(); }));
    // The conversion escapes the angle brackets, so the tip displays the tags themselves.
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(QStringLiteral("<b>3</b> new")));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view_, &leave);
    EXPECT_TRUE(testing_support::waitUntil([] { return !QToolTip::isVisible(); }));
}

TEST_F(StatusIconsViewTest, AMenuOnlyIconOpensItsMenuAsAQtMenu)
{
    QTest::mouseClick(&view_, Qt::LeftButton, {}, centreOf(QStringLiteral("music")));
    QMenu* menu = view_.openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(desktop().statusIcons().calls().isEmpty()) << "a menu-only icon is not activated";
    const QList<QAction*> actions = menu->actions();
    // Speakers is not counted here, as it sits in the submenu of Output.
    ASSERT_EQ(actions.size(), 4);
    // The ampersand is passed on unchanged, as Qt uses the same sign to mark the shortcut letter.
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Play"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isCheckable());
    EXPECT_TRUE(actions[2]->isChecked());
    ASSERT_NE(actions[3]->menu(), nullptr);
    EXPECT_TRUE(actions[3]->menu()->actions().at(0)->isChecked());

    // Stands for the user opening the submenu, without putting one on the screen. The owner is
    // told the id of the entry, 4, before the submenu is used.
    emit actions[3]->menu()->aboutToShow();
    actions[2]->trigger();
    EXPECT_EQ(desktop().statusIcons().calls(),
              (QStringList{QStringLiteral("menuOpening ") + id("music") + QStringLiteral(" 4"),
                           QStringLiteral("menuClicked ") + id("music") + QStringLiteral(" 3")}));

    // The icon goes: its menu closes.
    desktop().statusIcons().remove(id("music"));
    // The menu may be deleted only when events are handled, hence the wait.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !view_.openMenu(); }));
}

TEST_F(StatusIconsViewTest, TheChevronAndACommandDragHideAndShowIcons)
{
    // The divider is at the far left, so nothing is behind it and no icon is hidden yet.
    EXPECT_EQ(keys(), (QStringList{stripDivider, stripChevron, QStringLiteral("mail"),
                                   QStringLiteral("chat"), QStringLiteral("sync"),
                                   QStringLiteral("music"), QStringLiteral("plain")}));
    // Expanded first, so that mail stays in the strip once it is behind the divider and its new
    // place can be checked.
    QTest::mouseClick(&view_, Qt::LeftButton, {}, centreOf(stripChevron));
    EXPECT_TRUE(hider_.expanded());

    // Command-drag mail to the left end: the mark shows while the drag lasts.
    QTest::mousePress(&view_, Qt::LeftButton, Qt::ControlModifier,
                      centreOf(QStringLiteral("mail")));
    // The press alone with the modifier already begins the drag. Qt's control modifier is the
    // Command key on a Mac.
    EXPECT_TRUE(hider_.guide());
    // The mark describes itself to assistive programs; resting on it shows no tip.
    EXPECT_TRUE(view_.accessibleDescription().contains(QStringLiteral("Hidden icons start here")));
    // Tooltips are shared by the whole application, so one left from before is taken down first.
    QToolTip::hideText();
    const QPoint mark = centreOf(stripDivider);
    QHelpEvent help(QEvent::ToolTip, mark, view_.mapToGlobal(mark));
    QCoreApplication::sendEvent(&view_, &help);
    EXPECT_FALSE(QToolTip::isVisible());
    // A point at the left end, before the divider, with the left button still held as in a real
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 20), view_.mapToGlobal(QPointF(1, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(&view_, &move);
    QTest::mouseRelease(&view_, Qt::LeftButton, Qt::ControlModifier, QPoint(1, 20));
    EXPECT_FALSE(hider_.guide());
    EXPECT_FALSE(view_.accessibleDescription().contains(QStringLiteral("Hidden icons start here")));
    // Mail now stands before the divider, which makes it one of the icons the chevron hides.
    EXPECT_EQ(keys().mid(0, 3), (QStringList{QStringLiteral("mail"), stripDivider, stripChevron}));
    EXPECT_TRUE(desktop().statusIcons().calls().isEmpty()) << "a drag activates nothing";

    // Hidden by the chevron, mail is out of the strip.
    QTest::mouseClick(&view_, Qt::LeftButton, {}, centreOf(stripChevron));
    EXPECT_FALSE(hider_.expanded());
    EXPECT_FALSE(keys().contains(QStringLiteral("mail")));
}

// Pictures of the strip with five icons, hidden and shown, to look at.
// A picture drawn in black alone (the suite's own glyph, symbolic icons) takes the bar's content
// colour, white on a dark bar; a coloured one, or one with colours beside its black, stays
// as it is.
TEST_F(StatusIconsViewTest, BlackPicturesTakeTheBarsContentColour)
{
    // A black 16 by 16 square on a transparent ground. Its left column is only partly opaque, like
    // a softened edge, and must still count as black.
    QImage glyph(32, 32, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            glyph.setPixelColor(x, y, QColor(0, 0, 0, x == 8 ? 120 : 255));
    QImage mixed = glyph.copy();
    // A single coloured pixel is enough to make the picture a coloured one.
    mixed.setPixelColor(12, 12, stripRed);
    // Wholly transparent: there is no black in it to recolour, so the answer is no.
    QImage empty(32, 32, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    EXPECT_TRUE(StatusIconsView::drawnInBlackAlone(glyph));
    EXPECT_FALSE(StatusIconsView::drawnInBlackAlone(mixed));
    EXPECT_FALSE(StatusIconsView::drawnInBlackAlone(empty));
    EXPECT_FALSE(StatusIconsView::drawnInBlackAlone(stripIcon("mail", stripRed).pixmap));

    StatusIcon own = stripIcon("tavelin", QColor());
    own.pixmap = glyph;
    desktop().statusIcons().put(own);
    // The strip may take up the new icon only after events are handled; a picture made too early
    // would not contain it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return keys().contains("tavelin"); }));
    // Nothing else on the bar is black: the glyph's inside would be, drawn as it came.
    const QImage onDark = picture(QColor(32, 32, 32), Qt::white);
    // The bar is a dark grey, not pure black, so any black pixel found could come only from a
    // glyph drawn without recolouring.
    EXPECT_FALSE(shows(onDark, Qt::black));
    EXPECT_TRUE(shows(onDark, stripRed));
}

TEST_F(StatusIconsViewTest, PicturesOfFiveIconsHiddenAndShown)
{
    // Moves both icons before the divider, the same result as dragging them there; with the hider
    // not yet expanded they drop out of the strip.
    strip_.move(QStringLiteral("mail"), stripDivider);
    strip_.move(QStringLiteral("chat"), stripDivider);
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    const QImage hidden = picture(QColor(32, 32, 32), Qt::white);
    ASSERT_TRUE(hidden.save(folder.filePath(QStringLiteral("status-icons-hidden.png"))));
    hider_.toggle();
    const QImage shown = picture(QColor(32, 32, 32), Qt::white);
    ASSERT_TRUE(shown.save(folder.filePath(QStringLiteral("status-icons-shown.png"))));
    // Puts up the drag mark without a real drag, and takes it down again once the picture is made.
    hider_.stripDrag(true);
    const QImage marked = picture(QColor(243, 243, 243), Qt::black);
    ASSERT_TRUE(marked.save(folder.filePath(QStringLiteral("status-icons-drag-mark.png"))));
    hider_.stripDrag(false);

    EXPECT_FALSE(shows(hidden, stripRed));
    EXPECT_FALSE(shows(hidden, stripGreen));
    EXPECT_TRUE(shows(hidden, stripBlue));
    EXPECT_TRUE(shows(hidden, stripOrange));
    EXPECT_TRUE(shows(shown, stripRed));
    EXPECT_TRUE(shows(shown, stripGreen));
    // Two more icons of one slot each, in a picture with two pixels per point: hence 2 * 2 slot
    // widths.
    EXPECT_EQ(shown.width() - hidden.width(), 2 * 2 * StatusIconsView::slotWidth);
    // The mark widens the divider by its guide width, doubled here for the pixel ratio, while the
    // icons keep their size.
    EXPECT_EQ(marked.width() - shown.width(), 2 * int(StatusIconStrip::dividerGuide));
}

} // namespace
