/*
 * Drives a LauncherView on simulated desktop services and checks its pages, tiles, result rows,
 * launch signal, user name and power menu. The fixture keeps one store, index, model, icon source
 * and view together: a test changes the store or the model, or types and clicks in the view, and
 * then reads back the widgets the view has built. Delays run on the fixture's clock through
 * advance(), while index rebuilds and file results are awaited with waitUntil(). Several tests
 * also save a picture of the view in the build tree for people to look at.
 */
#include "brand/brand_fonts.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_file_search.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "settings/prefs_store.h"
#include "startmenu/app_index.h"
#include "startmenu/launcher_model.h"
#include "startmenu/ui/launch_icons.h"
#include "startmenu/ui/launcher_view.h"
#include "startmenu/ui/result_row.h"
#include "support/mac_words.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;
using Page = LauncherView::Page;

class LauncherViewTest : public testing_support::SimDesktopTest {
protected:
    LauncherViewTest()
    {
        // The members are already built when this body runs, so the view meets the emptied lists
        // as a change to its store, not as its starting state. With them empty, a test sees just
        // the pins and searches it adds itself.
        store_.update([](AppPrefs& config) {
            config.launcher.pinned.clear();
            config.launcher.recent.clear();
            config.launcher.recentSearches.clear();
            config.taskbar.pinnedApps.clear();
        });
    }
    // Installs applications of those names and pins them.
    void installPinned(const QStringList& names)
    {
        // "Notes" becomes the folder Applications/Notes.app under the test's root, with the
        // identifier org.example.Notes.
        QStringList identifiers;
        for (const QString& name : names) {
            const QString path = root() + "/Applications/" + name + ".app";
            EXPECT_TRUE(QDir().mkpath(path));
            identifiers << "org.example." + name;
            desktop().installedApplications().setIdentifier(identifiers.last(), path);
        }
        // The list is replaced, not extended: a second call in one test pins the new names alone,
        // though the folders of the first call stay.
        store_.update([&](AppPrefs& config) { config.launcher.pinned = identifiers; });
        // The count is read before rebuild() starts, so a rebuild that finishes at once is noticed
        // too.
        const int before = index_.rebuilds();
        index_.rebuild();
        ASSERT_TRUE(waitUntil([&] { return index_.rebuilds() > before; }));
    }
    // QLineEdit::setText() does not emit textEdited, which stands for typing by the user, so it is
    // emitted by hand. The first advance lets the debounce run out; the second, of zero length,
    // gives work queued without a delay its turn.
    void type(const QString& text)
    {
        view_.searchField()->setText(text);
        emit view_.searchField()->textEdited(text);
        advance(LauncherModel::debounce);
        advance(std::chrono::milliseconds(0));
    }
    // Looks the rows up anew at each call, because a page that is rendered again may have replaced
    // the widgets found earlier.
    QList<ResultRow*> rows() const
    {
        return view_.pageArea()->widget()->findChildren<ResultRow*>();
    }
    // Pages hold other buttons as well, such as the recent searches, so the object name tells the
    // tiles apart.
    QList<QAbstractButton*> tiles() const
    {
        QList<QAbstractButton*> found;
        for (QAbstractButton* button :
             view_.pageArea()->widget()->findChildren<QAbstractButton*>()) {
            if (button->objectName() == QLatin1String("tile"))
                found << button;
        }
        return found;
    }
    // The image has twice the view's size in pixels, so a point at logical (x, y) is found at
    // pixel (2x, 2y) of the returned image. Without DrawWindowBackground the fill colour stays
    // where the view paints nothing itself.
    QImage savePicture(const char* name)
    {
        view_.show();
        QCoreApplication::processEvents();
        QImage image(view_.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(QColor(60, 90, 130));
        view_.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QDir folder(testing_support::buildPath(u"screenshots"));
        folder.mkpath(QStringLiteral("."));
        EXPECT_TRUE(image.save(folder.filePath(QString::fromLatin1(name))));
        return image;
    }

    // Members are built in this order and destroyed in reverse. The model needs the store and the
    // index, and the view needs the model, the store and the icons, so the view stands last and
    // goes first.
    PrefsStore store_{desktop().scheduler()};
    AppIndex index_;
    LauncherModel model_{store_, index_};
    LaunchIcons icons_{desktop().workspace()};
    LauncherView view_{model_, store_, icons_, QStringLiteral("Ada Lovelace")};
};

TEST_F(LauncherViewTest, TheStartPageShowsThePinnedTilesInRowsOfSix)
{
    // Seven apps fill one row of six and start a second. Nineteen are cut to 18 tiles, which is
    // three full rows.
    const struct {
        int installed;
        int tiles;
        int rows;
    } cases[] = {{7, 7, 2}, {19, 18, 3}};
    for (const auto& c : cases) {
        QStringList names;
        for (int at = 0; at < c.installed; ++at)
            names << QStringLiteral("App %1").arg(at, 2, 10, QLatin1Char('0'));
        installPinned(names);
        model_.reset();
        emit model_.searchModeChanged(); // renders anew
        EXPECT_EQ(view_.page(), Page::home);
        EXPECT_EQ(view_.headers(), QStringList{"Pinned"}); // no recent items
        EXPECT_EQ(view_.searchField()->placeholderText(), "Type to find apps, files and settings");
        const QList<QAbstractButton*> found = tiles();
        ASSERT_EQ(found.size(), c.tiles) << c.installed;
        QSet<int> tops;
        // The layout index divided by the column count is the row: with six columns, indexes 0 to
        // 5 give 0 and index 6 gives 1. The set keeps each row number once, so its size is the
        // number of rows.
        for (QAbstractButton* tile : found)
            tops.insert(tile->parentWidget()->layout()->indexOf(tile) / LauncherView::columns);
        EXPECT_EQ(tops.size(), c.rows) << c.installed;
        // The tiles show their names themselves: no tip.
        for (QAbstractButton* tile : found)
            EXPECT_TRUE(tile->toolTip().isEmpty());
    }
    // The headers in the headline style.
    for (const QLabel* label : view_.pageArea()->widget()->findChildren<QLabel*>()) {
        // A label without this property returns an invalid QVariant, which reads as false, so
        // other labels are passed over.
        if (label->property("header").toBool()) {
            EXPECT_EQ(label->font(), BrandFonts::headline(view_.font()))
                << label->text().toStdString();
        }
    }
    const QImage picture = savePicture("startmenu_home.png");
    // The panel's ground reaches its edge: nothing is stroked round it.
    const int middle = view_.width();
    EXPECT_EQ(picture.pixelColor(middle, 0), picture.pixelColor(middle, 6));
}

TEST_F(LauncherViewTest, ATileOrARowHandsItsItemToLaunch)
{
    installPinned({"Notes"});
    model_.reset();
    emit model_.searchModeChanged();
    QSignalSpy launched(&view_, &LauncherView::launch);
    ASSERT_EQ(tiles().size(), 1);
    tiles().first()->click();
    // The count is asserted first because first() must not be called on an empty list.
    ASSERT_EQ(launched.count(), 1);
    EXPECT_EQ(launched.first().first().value<LaunchItem>().title, "Notes");
}

TEST_F(LauncherViewTest, TheSearchPageListsRecentSearchesAndOneFillsTheField)
{
    model_.setSearchMode(true);
    EXPECT_EQ(view_.page(), Page::searchHome);
    // Both headers stand even with no recent searches; the "noSearches" label then takes the place
    // of the list.
    EXPECT_EQ(view_.headers(), (QStringList{"Top apps", "Recent searches"}));
    EXPECT_EQ(view_.searchField()->placeholderText(), "Search apps, files and settings");
    EXPECT_NE(view_.pageArea()->widget()->findChild<QLabel*>("noSearches"), nullptr);
    savePicture("startmenu_search_empty.png");

    store_.update([](AppPrefs& config) {
        config.launcher.recentSearches = {"weather", "2+2"};
    });
    // The page was open when the store changed, so the label has to vanish without any call to the
    // view.
    EXPECT_EQ(view_.pageArea()->widget()->findChild<QLabel*>("noSearches"), nullptr);
    savePicture("startmenu_search.png");
    QAbstractButton* recent = nullptr;
    for (QAbstractButton* button : view_.pageArea()->widget()->findChildren<QAbstractButton*>()) {
        if (button->objectName() == QLatin1String("recentSearch") && button->text() == "2+2")
            recent = button;
    }
    ASSERT_NE(recent, nullptr);
    recent->click();
    EXPECT_EQ(view_.page(), Page::results);
    EXPECT_EQ(view_.searchField()->text(), "2+2");
}

TEST_F(LauncherViewTest, OnlySpacesShowTheEmptyResultsUntilTheFieldIsEmpty)
{
    // Spaces count as typed text and lead to the results page, but find nothing. Only an empty
    // field leads back to the home page.
    type(QStringLiteral("   "));
    EXPECT_EQ(view_.page(), Page::results);
    EXPECT_TRUE(rows().isEmpty());
    type(QString());
    EXPECT_EQ(view_.page(), Page::home);
}

TEST_F(LauncherViewTest, TheFilesCaptionStandsOnceAboveTheFirstFileAndTheSelectionIsDrawn)
{
    installPinned({"Calendar", "Calculator"});
    QList<platform::SimFileSearch::Item> items;
    for (int at = 0; at < 10; ++at)
        items << platform::SimFileSearch::Item{
            root() + QStringLiteral("/Documents/cal%1.txt").arg(at), "public.plain-text",
            QDateTime::currentDateTime().addSecs(-at)};
    desktop().fileSearch().setItems(items);
    type(QStringLiteral("cal"));
    // File results may come in after type() has returned. Events are processed in the condition so
    // that queued deliveries can reach the model and the view.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return !model_.files().isEmpty();
    }));
    const QList<QLabel*> captions =
        view_.pageArea()->widget()->findChildren<QLabel*>("filesCaption");
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions.first()->font(), BrandFonts::caption(view_.font()));
    const QList<ResultRow*> found = rows();
    ASSERT_EQ(found.size(), model_.all().size());
    // Files follow the other results in the list, so the number of results is the index of the
    // first file: with two results, row 2.
    const int firstFile = int(model_.results().size());
    // Caption and rows may have different parents, so their tops are compared in window
    // coordinates.
    const auto top = [](QWidget* widget) { return widget->mapTo(widget->window(), QPoint()).y(); };
    view_.show();
    QCoreApplication::processEvents();
    EXPECT_LT(top(captions.first()), top(rows()[firstFile]));
    if (firstFile > 0) {
        EXPECT_GT(top(captions.first()), top(rows()[firstFile - 1]));
    }
    savePicture("startmenu_results.png");

    // The highlight follows the selection, and the list scrolls to the last row.
    const int last = int(model_.all().size()) - 1;
    model_.setSelection(last);
    QCoreApplication::processEvents();
    // If no row were selected this would stay 0 and differ from last, which is above 0 with the
    // files in the list.
    int selected = 0;
    for (qsizetype at = 0; at < rows().size(); ++at) {
        if (rows()[at]->isSelected())
            selected = int(at);
    }
    EXPECT_EQ(selected, last);
    EXPECT_GT(view_.pageArea()->verticalScrollBar()->value(), 0);
}

TEST_F(LauncherViewTest, TheUserNameFollowsItsSettingAndThePowerMenuSaysWhatWasChosen)
{
    // isVisible() is true only while all the parents are shown too, so the view has to be shown
    // before the label can be judged.
    view_.show();
    EXPECT_TRUE(view_.userNameLabel()->isVisible());
    store_.update([](AppPrefs& config) { config.launcher.showsUserName = false; });
    EXPECT_FALSE(view_.userNameLabel()->isVisible());
    store_.update([](AppPrefs& config) { config.launcher.showsUserName = true; });
    EXPECT_TRUE(view_.userNameLabel()->isVisible());

    QStringList labels;
    for (QAction* action : view_.powerMenu()->actions())
        labels << action->text();
    EXPECT_EQ(labels, (QStringList{"Lock", "Sleep", "", "Restart…", "Shut Down…", "Log Out…"}));
    QSignalSpy chosen(&view_, &LauncherView::powerChosen);
    // The separator counts as an action with an empty text, so index 4 is "Shut Down…", not "Log
    // Out…".
    view_.powerMenu()->actions()[4]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().value<LauncherView::PowerAction>(),
              LauncherView::PowerAction::shutDown);

    // Elsewhere the menu speaks as a PC does.
    desktop().systemInfo().setMac(false);
    // A second view is built after the switch, on the same model, store and icons. Only the last
    // two labels differ from those above.
    const LauncherView elsewhere{model_, store_, icons_, QStringLiteral("Ada Lovelace")};
    labels.clear();
    for (QAction* action : elsewhere.powerMenu()->actions())
        labels << action->text();
    EXPECT_EQ(labels, (QStringList{"Lock", "Sleep", "", "Restart…", "Shut down…", "Sign out…"}));
    EXPECT_TRUE(testing_support::macWordsIn(*elsewhere.powerMenu(), "power").isEmpty());
}

} // namespace
