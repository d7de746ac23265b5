#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "settings/bar_prefs.h"
#include "support/test_support.h"
#include "tray/keyboard_languages.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Source = KeyboardLanguages::Source;
using Label = KeyboardLanguages::Label;

namespace {

// An empty language, the default, leaves the table or the name to decide the code.
Source keyboardSource(const QString& id, const QString& name, const QString& language = {})
{
    return Source{id, name, language};
}

TEST(KeyboardLanguages, CodesComeFromTheTableThenTheLanguageThenTheName)
{
    struct Case {
        Source source;
        QString code;
    };
    // The table is asked first, so Swiss French gives CH although its language is fr. Next comes
    // the language, cut to two letters: zzz gives ZZ. Last come the first two letters of the name,
    // skipping digits, spaces and punctuation: "2ab layout" gives AB, and a name without letters
    // gives an empty code.
    const Case cases[] = {
        {keyboardSource("com.apple.keylayout.British", "British"), "GB"},
        {keyboardSource("com.apple.keylayout.ABC", "ABC"), "US"},
        {keyboardSource("com.apple.keylayout.SwissFrench", "Swiss French", "fr"), "CH"},
        {keyboardSource("com.apple.keylayout.PolishPro", "Polish Pro"), "PL"},
        // Lookup is exact and case-sensitive.
        {keyboardSource("com.apple.keylayout.british", "british"), "BR"},
        {keyboardSource("com.apple.inputmethod.Kotoeri.Japanese", "Hiragana", "ja"), "JA"},
        {keyboardSource("fr(azerty)", "French (AZERTY)", "fr"), "FR"},
        {keyboardSource("us", "English (US)", "en-US"), "EN"},
        {keyboardSource("zz", "2ab layout"), "AB"},
        {keyboardSource("x.Écrire", "Écrire"), "ÉC"},
        {keyboardSource("x.y", "9 . ?"), ""},
        // A language is its identifier's language code, known to the locale data or not.
        {keyboardSource("x.Klingon", "Klingon", "zzz"), "ZZ"},
        {keyboardSource("x.Chinese", "Pinyin", "zh_Hans"), "ZH"},
        // An identifier without a language code falls back to the name.
        {keyboardSource("x.Odd", "Odd layout", "1x"), "OD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyboardLanguages::code(c.source), c.code) << c.source.id.toStdString();
}

TEST(KeyboardLanguages, SourcesSharingACodeAreToldApartByAWordOfTheirNames)
{
    struct Case {
        const char* what;
        QList<Source> sources;
        QHash<QString, Label> labels;
    };
    // The table goes by the last part of the identifier, so a.British gives GB as the full Apple
    // identifier does. A word is added only where codes clash. Names are split at punctuation,
    // which makes U.S. yield U, and compared without regard to case, so "Plain US" and "US plain"
    // have no word to tell them apart.
    const Case cases[] = {
        {"different codes",
         {keyboardSource("a.British", "British"), keyboardSource("a.French", "French")},
         {{"a.British", {"GB", std::nullopt}}, {"a.French", {"FR", std::nullopt}}}},
        {"one code, the first word the other lacks, cut to four",
         {keyboardSource("a.ABC", "ABC Extended"), keyboardSource("a.US", "U.S. International")},
         {{"a.ABC", {"US", "ABC"}}, {"a.US", {"US", "U"}}}},
        {"names of the same words",
         {keyboardSource("a.US", "Plain US"), keyboardSource("a.ABC", "US plain")},
         {{"a.US", {"US", std::nullopt}}, {"a.ABC", {"US", std::nullopt}}}},
        {"long words",
         {keyboardSource("a.French", "French Classic"),
          keyboardSource("a.French-PC", "French Numerical")},
         {{"a.French", {"FR", "CLAS"}}, {"a.French-PC", {"FR", "NUME"}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyboardLanguages::labels(c.sources), c.labels) << c.what;
}

TEST(KeyboardLanguages, TheMenuStandsSixPointsAboveTheBarCentredOnThePointer)
{
    BarPrefs bar;
    // The bar is the larger of 48 and 32 + 20 = 52, plus 10 for floating: 62.
    bar.height = 48;
    bar.iconSize = 32;
    bar.floating = true;
    // Here y grows upwards, so the menu's top is its height above its lower edge: -200 + 62 + 6 +
    // 100 = -32 on the second screen. The x is the pointer's less half the menu's width and is not
    // held inside the screen: -50 - 100 = -150.
    const QList<QRectF> screens{QRectF(0, 0, 1440, 900), QRectF(1440, -200, 1920, 1080)};
    // On the second screen, whose bottom edge is at -200: 52 + 10 of bar, 6, then the menu.
    EXPECT_EQ(KeyboardLanguages::menuTopLeft({2000, 30}, screens, screens[0], bar, {200, 100}),
              QPointF(1900, -200 + 62 + 6 + 100));
    // A pointer off every screen takes the main one.
    EXPECT_EQ(KeyboardLanguages::menuTopLeft({-50, 30}, screens, screens[0], bar, {200, 100}),
              QPointF(-150, 62 + 6 + 100));
}

// Keyboard layouts whose answers a test changes without telling, and that count the readings.
class QuietKeyboardLayouts final : public platform::KeyboardLayouts {
public:
    QString currentLayout() const override { return {}; }
    QStringList characterTable() const override { return {}; }
    QList<platform::InputSource> enabledSources() const override
    {
        ++readings;
        return sources;
    }
    std::optional<platform::InputSource> selectedSource() const override { return selected; }
    // Refuses every choice; tests that select a source use the simulated platform's layouts.
    bool selectSource(const QString&) override { return false; }
    // Sends the signal without touching the sources, so a test decides separately what the next
    // reading finds.
    void announce() { emit inputSourcesChanged(); }

    QList<platform::InputSource> sources;
    std::optional<platform::InputSource> selected;
    // Mutable because the const enabledSources counts its own calls.
    mutable int readings = 0;
};

class KeyboardLanguagesModel : public testing_support::SimDesktopTest {
protected:
    platform::FixedKeyboardLayouts& layouts() { return desktop().keyboardLayouts(); }
    // Uses the platform's own tables, whose identifiers the tests then pass to choose and compare
    // with the current layout.
    void enableUsAndFrench()
    {
        layouts().setEnabledSources(
            {platform::FixedKeyboardLayouts::sourceOf(platform::keyboard_tables::usAnsi),
             platform::FixedKeyboardLayouts::sourceOf(platform::keyboard_tables::french)});
    }
};

TEST_F(KeyboardLanguagesModel, AChangeIsReadAtOnceThenAfterHalfASecondAndTwoSeconds)
{
    QuietKeyboardLayouts quiet;
    KeyboardLanguages keyboards(quiet, platform().scheduler());
    // The constructor reads once by itself, so the counts below start from 1.
    ASSERT_EQ(quiet.readings, 1);
    quiet.announce();
    EXPECT_EQ(quiet.readings, 1); // not within the signal
    // Moving the clock by nothing runs what is already due, here the first reading after the
    // change.
    advance(0ms);
    EXPECT_EQ(quiet.readings, 2);
    // The system settles later: the source enabled meanwhile shows at the next reading.
    quiet.sources = {keyboardSource("a.German", "German")};
    QSignalSpy sourcesChanged(&keyboards, &KeyboardLanguages::sourcesChanged);
    // The delays count from the announcement: 499 + 1 is the half second, and 1499 + 1 more makes
    // two seconds. Stopping a millisecond short each time pins the moment from both sides.
    advance(499ms);
    EXPECT_EQ(quiet.readings, 2);
    advance(1ms);
    EXPECT_EQ(quiet.readings, 3);
    EXPECT_EQ(sourcesChanged.size(), 1);
    advance(1499ms);
    EXPECT_EQ(quiet.readings, 3);
    advance(1ms);
    EXPECT_EQ(quiet.readings, 4);
    // Nothing new: nobody is woken.
    EXPECT_EQ(sourcesChanged.size(), 1);
    // Two seconds is the last reading; the model does not go on polling.
    advance(10s);
    EXPECT_EQ(quiet.readings, 4);
}

TEST_F(KeyboardLanguagesModel, AModelGoneBeforeItsReadingsReadsNothingMore)
{
    // Declared outside the block so that it outlives the model and can still count a reading made
    // after the model is gone.
    QuietKeyboardLayouts quiet;
    {
        KeyboardLanguages keyboards(quiet, platform().scheduler());
        for (int change = 0; change < 4; ++change)
            quiet.announce();
    }
    // Taken after the model's end, so the test does not depend on how many readings were made
    // before. The 3 seconds that follow go past the last delay of two seconds; a reading still
    // scheduled would run on a destroyed object.
    const int readings = quiet.readings;
    advance(3s);
    EXPECT_EQ(quiet.readings, readings);
}

TEST_F(KeyboardLanguagesModel, ACurrentSourceOutsideTheListStillGetsALabel)
{
    QuietKeyboardLayouts quiet;
    quiet.sources = {keyboardSource("a.ABC", "ABC"), keyboardSource("a.French", "French")};
    // Selected but not among the enabled sources.
    quiet.selected = keyboardSource("a.US", "U.S.");
    KeyboardLanguages keyboards(quiet, platform().scheduler());
    // Listed with the current one, ABC and U.S. share the code US.
    EXPECT_EQ(keyboards.label(), (Label{"US", "U"}));
    quiet.selected.reset();
    keyboards.reload();
    EXPECT_EQ(keyboards.label(), std::nullopt);
    EXPECT_FALSE(keyboards.showsButton());
}

TEST_F(KeyboardLanguagesModel, ChoosingASourceSelectsItAndTheMenuFollows)
{
    enableUsAndFrench();
    KeyboardLanguages keyboards(layouts(), platform().scheduler());
    // US and FR differ, so neither label needs a word.
    EXPECT_EQ(keyboards.label(), (Label{"US", std::nullopt}));
    using Item = KeyboardLanguages::MenuItem;
    // Entries keep the order in which the sources were enabled, and the current one is checked.
    EXPECT_EQ(keyboards.menuItems(),
              (QList<Item>{{"U.S.", platform::keyboard_tables::usAnsi, true},
                           {"French", platform::keyboard_tables::french, false}}));
    QSignalSpy currentChanged(&keyboards, &KeyboardLanguages::currentChanged);
    EXPECT_TRUE(keyboards.choose(platform::keyboard_tables::french));
    // The clock has not moved since the choice: the model follows it at once, without waiting for
    // a delayed reading.
    EXPECT_EQ(currentChanged.size(), 1);
    EXPECT_EQ(keyboards.label(), (Label{"FR", std::nullopt}));
    EXPECT_EQ(layouts().currentLayout(), platform::keyboard_tables::french);
    EXPECT_EQ(keyboards.menuItems().at(1).checked, true);
    // The later readings find nothing new.
    advance(3s);
    EXPECT_EQ(currentChanged.size(), 1);
}

TEST_F(KeyboardLanguagesModel, ASourceDisabledBeforeTheChoiceSelectsNothing)
{
    enableUsAndFrench();
    KeyboardLanguages keyboards(layouts(), platform().scheduler());
    // Taken before the change, as by a menu that is still open while a source is disabled.
    const QList<KeyboardLanguages::MenuItem> items = keyboards.menuItems();
    layouts().setEnabledSources(
        {platform::FixedKeyboardLayouts::sourceOf(platform::keyboard_tables::usAnsi)});
    // The identifier now names a source that is no longer enabled. The choice is refused and the
    // current layout stays. The clock has not moved, yet the model's list is already down to one
    // source, so it did not take a delayed reading to drop the stale entry.
    EXPECT_FALSE(keyboards.choose(items.at(1).id));
    EXPECT_EQ(layouts().currentLayout(), platform::keyboard_tables::usAnsi);
    EXPECT_EQ(keyboards.sources().size(), 1);
}

} // namespace
