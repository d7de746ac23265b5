// The program's own windows in the window list: titled windows only, never panels, minimised
// ones on request, and the markup editor's windows with the screenshot editor's icon.
#include "brand/symbols.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/focus_history.h"
#include "windows/markup_window.h"
#include "windows/snap_icon.h"
#include "windows/window_list.h"

#include <QCoreApplication>
#include <QWindow>

#include <thread>

namespace {

// Keeps the order of the items, so a test that compares the result directly also checks the order
// of the list.
QStringList ownTitles(const QList<WindowItem>& items)
{
    QStringList titles;
    for (const WindowItem& item : items)
        titles.append(item.title);
    return titles;
}

// Fixture that owns the QWindows it makes. The list under test hands out plain pointers to them,
// such as `ownWindow`, so they live until the test is over.
class OwnWindowsTest : public testing_support::SimDesktopTest {
protected:
    // Runs before the base class is torn down, so the windows go while the simulated desktop is
    // still there.
    ~OwnWindowsTest() override { qDeleteAll(windows_); }

    // Flags and title are set before the window is shown. The reference stays valid until the
    // fixture is destroyed, because `windows_` keeps the pointer.
    QWindow& show(const QString& title, Qt::WindowFlags flags = Qt::Window)
    {
        auto* window = new QWindow;
        window->setFlags(flags);
        window->setTitle(title);
        window->resize(300, 200);
        window->show();
        windows_.append(window);
        return *window;
    }

    // A window "Note" of another program, "Notes" (pid 501); its number.
    quint32 openNote()
    {
        // The program is added before its window; the window belongs to it only through the shared
        // pid 501.
        platform::SimApplication notes;
        notes.pid = 501;
        notes.name = QStringLiteral("Notes");
        desktop().windows().addApplication(notes);
        platform::SimWindow note;
        note.pid = 501;
        note.title = QStringLiteral("Note");
        note.frame = QRectF(0, 0, 300, 200);
        return desktop().windows().addWindow(note);
    }

    // Also holds windows that a test makes by hand and never shows, so that the destructor deletes
    // them too.
    QList<QWindow*> windows_;
};

TEST_F(OwnWindowsTest, TitledWindowsAreListedPanelsAndFramelessOnesNever)
{
    QWindow& settings = show(QStringLiteral("Settings"));
    show(QStringLiteral("Dialog"), Qt::Dialog);
    show(QStringLiteral("Tool panel"), Qt::Tool);
    show(QStringLiteral("Pop-up"), Qt::Popup);
    show(QStringLiteral("Tooltip"), Qt::ToolTip);
    show(QStringLiteral("Frameless"), Qt::Window | Qt::FramelessWindowHint);
    // It has a title and ordinary flags, so being left unshown is all that can keep it out of the
    // list.
    auto* hidden = new QWindow;
    hidden->setTitle(QStringLiteral("Never shown"));
    windows_.append(hidden);

    const QList<WindowItem> items = WindowList::ownWindows(false);
    QStringList titles = ownTitles(items);
    // Sorted because this test asks which windows are listed and not in what order.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Dialog"), QStringLiteral("Settings")}));

    const auto found = std::find_if(items.begin(), items.end(), [&](const WindowItem& item) {
        return item.title == "Settings";
    });
    // Ends the test here if the item is absent, since the next line dereferences the iterator.
    ASSERT_NE(found, items.end());
    const WindowItem& item = *found;
    // The id is the native window number behind a fixed prefix: window 7 would be "own-7".
    EXPECT_EQ(item.id, QStringLiteral("own-%1").arg(settings.winId()));
    EXPECT_EQ(item.windowID, quint32(settings.winId()));
    EXPECT_EQ(item.pid, QCoreApplication::applicationPid());
    // The element stands for the whole program, not for one window; `ownWindow` is what leads back
    // to the QWindow.
    EXPECT_TRUE(item.element.isApplication());
    EXPECT_EQ(item.element.pid, QCoreApplication::applicationPid());
    EXPECT_EQ(item.element.messagingTimeout, 0.25);
    EXPECT_EQ(item.appName, QStringLiteral("Tavelin"));
    EXPECT_EQ(item.ownWindow, &settings);
    EXPECT_FALSE(item.isMinimized);
    EXPECT_FALSE(item.isHidden);
    EXPECT_FALSE(item.isOtherSpace);
    EXPECT_FALSE(item.bounds);
    // No window icon set: the desktop's icon for applications.
    EXPECT_EQ(item.icon, desktop().workspace().genericApplicationIcon());
}

TEST_F(OwnWindowsTest, MinimisedWindowsOnlyWhenAskedFor)
{
    show(QStringLiteral("Open"));
    QWindow& minimised = show(QStringLiteral("Minimised"));
    minimised.setWindowStates(Qt::WindowMinimized);

    EXPECT_EQ(ownTitles(WindowList::ownWindows(false)), QStringList{QStringLiteral("Open")});
    const QList<WindowItem> both = WindowList::ownWindows(true);
    // The size is asserted first, or the loop below would pass on an empty list without checking
    // anything.
    ASSERT_EQ(both.size(), 2);
    for (const WindowItem& item : both)
        EXPECT_EQ(item.isMinimized, item.title == QLatin1String("Minimised"));
}

TEST_F(OwnWindowsTest, AnUntitledWindowIsCalledAfterTheProgram)
{
    // A window without a title is not dropped: it is listed under the program's name.
    show(QString());
    EXPECT_EQ(ownTitles(WindowList::ownWindows(false)), QStringList{QStringLiteral("Tavelin")});
}

TEST_F(OwnWindowsTest, MarkupWindowsShowTheScreenshotEditorsIcon)
{
    QWindow& markup = show(QStringLiteral("Markup"));
    // The mark is set on a window that is already shown; it has to be there before the list is
    // read, as the icon is compared on the items returned.
    MarkupWindow::mark(markup);
    show(QStringLiteral("Other"));

    for (const WindowItem& item : WindowList::ownWindows(false)) {
        if (item.title == QLatin1String("Markup"))
            EXPECT_EQ(item.icon, SnapIcon::image());
        else
            EXPECT_NE(item.icon, SnapIcon::image());
    }
    // The size is in device-independent units: at a pixel ratio of 2 the image would hold 128 x
    // 128 pixels.
    EXPECT_EQ(SnapIcon::image().deviceIndependentSize(), QSizeF(64, 64));
    // Drawn once and shared.
    EXPECT_EQ(SnapIcon::image().cacheKey(), SnapIcon::image().cacheKey());
}

TEST(SnapIcon, CarriesTheCataloguesCameraViewfinderInWhiteCentredOnThePicture)
{
    // ARGB32 is not premultiplied, so a colour can be compared without its alpha having scaled it
    // down.
    const QImage icon = SnapIcon::image().convertToFormat(QImage::Format_ARGB32);
    // The symbol is drawn at the icon's own ratio, so that one pixel of it matches one pixel of
    // the icon.
    const qreal ratio = icon.devicePixelRatio();
    const QImage symbol = Symbols::pixmap(QStringLiteral("camera.viewfinder"), SnapIcon::symbolSide,
                                          Qt::white, ratio)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(symbol.isNull());
    // Whole pixels, rounded down: a symbol 71 wide on an icon 128 wide starts at 28.
    const QPoint offset((icon.width() - symbol.width()) / 2, (icon.height() - symbol.height()) / 2);
    const QRect symbolArea(offset, symbol.size());
    // The gradient never comes near white: white pixels are the symbol's, and every solid pixel
    // of the symbol is white on the picture.
    const auto isWhite = [](const QColor& c) {
        // The limits lie a little under 255, so small rounding differences from drawing still
        // count as white.
        return c.alpha() > 250 && c.red() > 240 && c.green() > 240 && c.blue() > 240;
    };
    int strays = 0, missing = 0, solid = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QPoint at(x, y);
            // The area is tested first, so `pixelColor` is never asked for a point outside the
            // symbol.
            const bool inSymbol = symbolArea.contains(at)
                && symbol.pixelColor(at - offset).alpha() > 250;
            const bool white = isWhite(icon.pixelColor(at));
            solid += inSymbol;
            missing += inSymbol && !white;
            // Strays are counted outside the symbol's whole rectangle only, so its soft edges and
            // gaps don't matter here.
            strays += white && !symbolArea.contains(at);
        }
    }
    // Without this a blank symbol would pass, as nothing could be missing from it.
    EXPECT_GT(solid, 200);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(strays, 0);
}

TEST_F(OwnWindowsTest, NoneOffTheMainThread)
{
    show(QStringLiteral("Settings"));
    // Starts at 1 so that the 0 expected below can only come from the call on the other thread.
    // The join comes before the read, which makes reading `count` free of a race.
    std::size_t count = 1;
    std::thread other([&] { count = std::size_t(WindowList::ownWindows(true).size()); });
    other.join();
    EXPECT_EQ(count, 0u);
}

TEST_F(OwnWindowsTest, TheSnapshotOfThisProgramHoldsOnlyItsOwnWindows)
{
    openNote();
    show(QStringLiteral("Settings"));
    show(QStringLiteral("Panel"), Qt::Tool);

    const qint32 own = qint32(QCoreApplication::applicationPid());
    // The third argument limits the snapshot to one process. The panel stays out here just as it
    // does in `ownWindows`.
    EXPECT_EQ(ownTitles(WindowList::snapshot(false, false, own, false, false)),
              QStringList{QStringLiteral("Settings")});
    // Without a process: the other program's windows, then this program's.
    EXPECT_EQ(ownTitles(WindowList::snapshot(false, false, std::nullopt, false, false)),
              (QStringList{QStringLiteral("Note"), QStringLiteral("Settings")}));
    EXPECT_TRUE(WindowList::snapshot(false, false, 501, false, false).size() == 1);
}

// By recent use the window in front comes first: this program's own active window, which the
// focus history never records, before the other programs' windows the history holds.
TEST_F(OwnWindowsTest, AnActiveOwnWindowComesFirstByRecentUse)
{
    const quint32 number = openNote();
    // The history is shared by the whole process, so it is emptied before the test and again at
    // its end, or entries would leak between tests.
    FocusHistory::shared().clear();
    FocusHistory::shared().use(number);
    show(QStringLiteral("Idle"));
    QWindow& settings = show(QStringLiteral("Settings"));
    settings.requestActivate();
    // Activation is not immediate after `requestActivate`, so the test waits for it, two seconds
    // at most.
    ASSERT_TRUE(testing_support::waitUntil([&] { return settings.isActive(); },
                                           std::chrono::seconds(2)));
    // The last argument asks for recent use. Settings is active, Note is in the history, and Idle
    // is neither, so it comes last although it belongs to the same program as Settings.
    EXPECT_EQ(ownTitles(WindowList::snapshot(false, false, std::nullopt, false, true)),
              (QStringList{QStringLiteral("Settings"), QStringLiteral("Note"),
                           QStringLiteral("Idle")}));
    FocusHistory::shared().clear();
}

} // namespace
