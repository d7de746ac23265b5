// The layout picker's panel drawn offscreen (a picture written to screenshots/ in the build
// folder, to look at): its rows for the screens attached now, following the store, closing
// before it restores, Escape, and the toggle.
#include "brand/brand_fonts.h"
#include "brand/text_styles.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_windows.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "windows/layout_picker.h"
#include "windows/layout_store.h"
#include "windows/ui/layout_picker_panel.h"
#include "windows/ui/layout_picker_view.h"
#include "windows/window_layouts.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QLayout>
#include <QScrollArea>

#include <functional>

namespace {

// The restores asked for, and whether the panel still showed at that moment.
class PickerRestores final : public WindowLayouts {
public:
    // Stands in for the real restoring: while it is installed, the panel's requests land here as
    // text and no window is moved.
    PickerRestores() { install(this); }
    ~PickerRestores() override { install(nullptr); }
    Q_DISABLE_COPY_MOVE(PickerRestores)

    void restoreAll(bool quiet) override
    {
        // Gives "restoreAll(false)", or "restoreAll(false) while shown" if the panel was still
        // visible. The state is read at the moment of the call, which is how a test can tell the
        // order of closing and restoring.
        calls << QStringLiteral("restoreAll(%1)%2").arg(quiet ? "true" : "false", shown());
    }
    void restoreNamed(const WindowLayout& layout) override
    {
        calls << QStringLiteral("restoreNamed(%1)%2").arg(layout.name, shown());
    }

    QStringList calls;
    // May be left empty; the entries then carry no remark about the panel.
    std::function<bool()> panelShows;

private:
    QString shown() const
    {
        return panelShows && panelShows() ? QStringLiteral(" while shown") : QString();
    }
};

// Each call makes a new id, so two layouts with the same name are still different ones. The setup
// is the key of the attached screens, such as "display-1" or "display-1|display-2", and the list
// of windows stays empty.
WindowLayout pickerLayout(const QString& name, const QString& setup)
{
    return {QUuid::createUuid(), name, QDateTime::currentDateTimeUtc(), setup, {}};
}

void clickOn(QWidget& widget)
{
    // The middle of the widget, halved as a floating number so that odd sizes are not rounded.
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

// Keeps the view's order, so a comparison checks the sorting as well as the names.
QStringList titles(const LayoutPickerView& view)
{
    QStringList list;
    for (const LayoutPickerRow* row : view.namedRows())
        list << row->text();
    return list;
}

// Puts a store of its own and the recorder in place of the real ones and drives one panel against
// them. Most tests fill the store, toggle the panel and then look at the view.
class LayoutPickerPanelTest : public testing_support::SimDesktopTest {
protected:
    // The store's folder lies under the test's own root and its time is the platform's; both come
    // from the base class, which is built first.
    LayoutPickerPanelTest() : store_(root() + QStringLiteral("/Ostrevin"), platform().clock())
    {
        LayoutStore::install(&store_);
        // The recorder asks this panel when a restore arrives. The panel is declared after the
        // recorder but is complete by now, since the constructor's body runs after all members are
        // built.
        restores_.panelShows = [this] { return picker_.isShown(); };
    }
    // Uninstalls the store before the members are destroyed, so nothing can reach it through the
    // shared pointer while it goes.
    ~LayoutPickerPanelTest() override { LayoutStore::install(nullptr); }

    // The simulated desktop's one display.
    const QString here = QStringLiteral("display-1");
    LayoutStore store_;
    PickerRestores restores_;
    // Declared last and so destroyed first, while the store and the recorder still exist.
    LayoutPickerPanel picker_;
};

TEST_F(LayoutPickerPanelTest, ASetUpWithNothingSavedShowsTheTitleTheEmptyTextAndClose)
{
    picker_.toggle();
    ASSERT_TRUE(picker_.isShown());
    LayoutPickerView* view = picker_.view();
    ASSERT_NE(view, nullptr);
    // The numbers fit a centred panel: (1440 - 320) / 2 = 560 across, and 25 + (875 - 360) / 2 =
    // 282.5, rounded to 283, down a screen whose top 25 are taken.
    EXPECT_EQ(picker_.panel()->geometry(), QRect(560, 283, 320, 360));
    EXPECT_TRUE(picker_.panel()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(picker_.panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The row for the attached screens needs a saved main layout, and there is none.
    EXPECT_EQ(view->currentRow(), nullptr);
    ASSERT_NE(view->emptyText(), nullptr);
    EXPECT_EQ(view->emptyText()->text(), QStringLiteral("No saved layouts for these screens yet."));
    EXPECT_TRUE(view->namedRows().isEmpty());
    EXPECT_EQ(view->closeButton()->text(), QStringLiteral("Close"));
    // Nothing was made for these screens by looking.
    EXPECT_TRUE(store_.profiles().isEmpty());
}

TEST_F(LayoutPickerPanelTest, TheRowsFollowTheSetUpAndTheStore)
{
    store_.setProfiles({{here, QStringLiteral("Built-in Display"),
                         pickerLayout(QStringLiteral("Built-in Display"), here)}});
    picker_.toggle();
    // The same view pointer serves to the end of the test, so changes in the store must be taken
    // up by the open view and not by a new one.
    LayoutPickerView* view = picker_.view();
    ASSERT_NE(view, nullptr);
    // A main layout but no named layouts: the screens' row, and the empty text.
    ASSERT_NE(view->currentRow(), nullptr);
    EXPECT_EQ(view->currentRow()->text(), QStringLiteral("These screens (Built-in Display)"));
    EXPECT_EQ(view->currentRow()->symbol(), QStringLiteral("display"));
    EXPECT_NE(view->emptyText(), nullptr);

    // Saved meanwhile (from the settings page, say): listed at once, newest first; another
    // set-up's named layout is not.
    store_.setLayouts({pickerLayout(QStringLiteral("Reading"), here),
                       pickerLayout(QStringLiteral("Desk"), QStringLiteral("display-1|display-2")),
                       pickerLayout(QStringLiteral("Coding"), here)});
    // "Desk" is left out because its key names two displays and only display-1 is attached; the
    // others keep the order in which the store was given them.
    EXPECT_EQ(titles(*view), (QStringList{QStringLiteral("Reading"), QStringLiteral("Coding")}));
    EXPECT_EQ(view->namedRows()[0]->symbol(), QStringLiteral("rectangle.3.group"));
    EXPECT_EQ(view->emptyText(), nullptr);

    // The main layout deleted: its row goes.
    store_.setProfiles({});
    EXPECT_EQ(view->currentRow(), nullptr);
    // The named rows do not depend on the main layout and stay.
    EXPECT_EQ(titles(*view).size(), 2);
}

TEST_F(LayoutPickerPanelTest, ARowClosesThePanelBeforeItRestores)
{
    store_.setProfiles({{here, QStringLiteral("Built-in Display"),
                         pickerLayout(QStringLiteral("Built-in Display"), here)}});
    store_.setLayouts({pickerLayout(QStringLiteral("Reading"), here)});
    picker_.toggle();
    ASSERT_NE(picker_.view()->currentRow(), nullptr);
    clickOn(*picker_.view()->currentRow());
    EXPECT_FALSE(picker_.isShown());

    // The first click closed the panel, so this toggle opens it again for the second row.
    picker_.toggle();
    ASSERT_EQ(picker_.view()->namedRows().size(), 1);
    clickOn(*picker_.view()->namedRows()[0]);
    EXPECT_FALSE(picker_.isShown());
    // Neither entry ends in " while shown", which proves that the panel was hidden before each
    // restore was asked for. The first also shows that a restore from the picker is not a quiet
    // one.
    EXPECT_EQ(restores_.calls, (QStringList{QStringLiteral("restoreAll(false)"),
                                            QStringLiteral("restoreNamed(Reading)")}));
}

TEST_F(LayoutPickerPanelTest, EscapeCloseAndASecondToggleHideThePanelWhichIsKept)
{
    // The ways of closing are tried in turn on one panel: the Escape key, the Close button and the
    // toggle.
    const std::function<void()> hideBy[] = {
        [this] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(picker_.view(), &escape);
        },
        [this] { picker_.view()->closeButton()->click(); },
        [this] { picker_.toggle(); },
    };
    picker_.toggle();
    // The view must hold the focus, or a real Escape key press would not reach it; the test itself
    // sends the key to the view directly.
    EXPECT_EQ(picker_.panel()->focusWidget(), picker_.view());
    const QPointer<KeyablePanel> panel = picker_.panel();
    for (const auto& hide : hideBy) {
        // The panel is already open in the first round. Later rounds find it hidden by the round
        // before and open it again.
        if (!picker_.isShown())
            picker_.toggle();
        ASSERT_TRUE(picker_.isShown());
        hide();
        EXPECT_FALSE(picker_.isShown());
        // The same window object comes back each time: closing hides it and does not delete it.
        EXPECT_EQ(picker_.panel(), panel.data());
    }
    // None of the ways of closing may count as choosing a layout.
    EXPECT_TRUE(restores_.calls.isEmpty());
}

TEST_F(LayoutPickerPanelTest, OnTheSecondDisplayHoldingTheKeyWindowItIsCentredThere)
{
    platform::Display left;
    // These frames are measured upwards from the bottom of the first display: a visible height of
    // 875 out of 900 leaves 25 free at the top.
    left.frame = QRectF(0, 0, 1440, 900);
    left.visibleFrame = QRectF(0, 0, 1440, 875);
    left.number = 1;
    // Begins as a copy, so each field that differs has to be set again below.
    platform::Display right = left;
    right.frame = QRectF(1440, 0, 1920, 1080);
    right.visibleFrame = QRectF(1440, 0, 1920, 1080);
    right.number = 2;
    // The second argument is the place in the list, counted from 0, of the display holding the key
    // window: here the right one.
    desktop().displays().setScreens({left, right}, 1);
    picker_.toggle();
    ASSERT_TRUE(picker_.isShown());
    // Widget coordinates run downwards from the first display's top. Both displays stand on the
    // same bottom line, so the taller one starts at 900 - 1080 = -180.
    EXPECT_EQ(picker_.panel()->geometry().center(), QRect(1440, -180, 1920, 1080).center());

    // With no screen at all there is nowhere to show it.
    picker_.toggle();
    desktop().displays().setScreens({});
    // The toggle before this one closed the panel, so this is an attempt to open it, and it must
    // do nothing without a screen.
    picker_.toggle();
    EXPECT_FALSE(picker_.isShown());
}

TEST_F(LayoutPickerPanelTest, ThePickerCastsAShadowWhereWindowsBlend)
{
    const QRect place(560, 283, 320, 360);
    const int room = LayoutPickerPanel::shadowRoom;
    for (const bool blends : {true, false, true}) {
        SCOPED_TRACE(blends ? "blending" : "not blending");
        // Set while the panel is closed, so each round opens it under the new setting. The one
        // panel is used for all rounds and has to change its room both ways.
        desktop().panelWindows().setBlendsTranslucency(blends);
        picker_.toggle();
        ASSERT_TRUE(picker_.isShown());
        LayoutPickerView* view = picker_.view();
        ASSERT_NE(view, nullptr);
        // The ground itself stands centred, whatever room is kept round it.
        EXPECT_EQ(QRect(picker_.panel()->mapToGlobal(view->pos()), view->size()), place);
        if (blends) {
            EXPECT_EQ(picker_.panel()->geometry(), place.adjusted(-room, -room, room, room));
            QImage picture(picker_.panel()->size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            picker_.panel()->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            // Just below the ground's bottom edge. The picture began transparent, so the alpha
            // here can only be the shadow's.
            EXPECT_GT(picture.pixelColor(picture.width() / 2, picture.height() - room + 3).alpha(),
                      20);
        } else {
            EXPECT_EQ(picker_.panel()->geometry(), place);
        }
        // Closes the panel, so that the toggle at the top of the next round opens it.
        picker_.toggle();
    }
}

TEST_F(LayoutPickerPanelTest, APictureOfThePicker)
{
    store_.setProfiles({{here, QStringLiteral("Built-in Display"),
                         pickerLayout(QStringLiteral("Built-in Display"), here)}});
    store_.setLayouts({pickerLayout(QStringLiteral("Writing — two columns"), here),
                       pickerLayout(QStringLiteral("Mail and calendar"), here),
                       pickerLayout(QStringLiteral("Café research"), here)});
    picker_.toggle();
    LayoutPickerView* view = picker_.view();
    ASSERT_NE(view, nullptr);
    QImage picture(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    {
        // The painter lives in a block of its own because it must have finished before the view is
        // rendered into the same picture.
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, view->width(), view->height());
        sky.setColorAt(0, QColor(74, 110, 160));
        sky.setColorAt(1, QColor(160, 120, 170));
        painter.fillRect(QRect(QPoint(0, 0), view->size()), sky);
    }
    view->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    EXPECT_TRUE(picture.save(folder.filePath(QStringLiteral("layout_picker.png"))));
    // The panel's ground covers the desktop behind it, with no edge stroked round it: its top
    // row is the material as it is a few pixels further in.
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() - 120);
    // The backdrop alone would fail this: its two end colours have a lightness of (160 + 74) / 2 =
    // 117 and (170 + 120) / 2 = 145. More than 150 means that the ground is really painted over
    // it.
    EXPECT_GT(middle.lightness(), 150);
    const QColor top = picture.pixelColor(picture.width() / 2, 0);
    const QColor inside = picture.pixelColor(picture.width() / 2, 8);
    // Compares the top row with one 4 points below it. A small sum is allowed because the backdrop
    // is a gradient and may show faintly through the material.
    EXPECT_LE(std::abs(top.red() - inside.red()) + std::abs(top.green() - inside.green()) +
                  std::abs(top.blue() - inside.blue()),
              6);
}

TEST_F(LayoutPickerPanelTest, TheTextsAreInTheHousesStylesAndTheRowsKeepThePointer)
{
    store_.setProfiles({{here, QStringLiteral("Built-in Display"),
                         pickerLayout(QStringLiteral("Built-in Display"), here)}});
    picker_.toggle();
    LayoutPickerView* view = picker_.view();
    ASSERT_NE(view, nullptr);
    // Found by its object name, so renaming the label breaks this lookup and not the layout.
    const auto* title = view->findChild<QLabel*>(QStringLiteral("LayoutPickerTitle"));
    ASSERT_NE(title, nullptr);
    // The expected font is worked out from the view's own font, so the check holds whatever font
    // the machine has.
    EXPECT_EQ(title->font().pixelSize(), BrandFonts::headline(view->font()).pixelSize());
    EXPECT_EQ(title->font().bold(), BrandFonts::headline(view->font()).bold());
    ASSERT_NE(view->emptyText(), nullptr);
    EXPECT_EQ(view->emptyText()->font().pixelSize(),
              TextStyles::font(TextStyle::callout, BrandFonts::system(13, QFont::Normal,
                                                                      view->font()))
                  .pixelSize());
    ASSERT_NE(view->currentRow(), nullptr);
    // Qt sets this attribute when a widget is given a cursor of its own; unset means that the
    // pointer keeps its usual shape over the row.
    EXPECT_FALSE(view->currentRow()->testAttribute(Qt::WA_SetCursor));

    // A name longer than the row wraps onto more lines instead of being cut short.
    const QString longName =
        QStringLiteral("Writing in two columns with the notes, the mail and the calendar beside");
    store_.setLayouts({pickerLayout(longName, here)});
    ASSERT_EQ(view->namedRows().size(), 1);
    // Fetched after the store has changed, since the new layout brings a new row.
    LayoutPickerRow* row = view->namedRows()[0];
    // At 4000 wide the name fits on one line, so a greater height at the row's real width means
    // that it wraps.
    EXPECT_GT(row->heightForWidth(row->width()), row->heightForWidth(4000));
    // Layout changes travel as posted events, and handling one can post another for the parent, so
    // a single pass might stop before the row has its final height.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    // Asking for enough height is not the same as getting it; this checks that the row was really
    // given the height its wrapped text needs.
    EXPECT_EQ(row->height(), row->heightForWidth(row->width())) << row->width();
}

} // namespace
