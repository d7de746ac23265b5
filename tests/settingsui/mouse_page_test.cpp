/*
 * Drives the mouse settings page on a simulated desktop and checks both what it shows and what it
 * stores. Mice enter through the simulated HID devices, pass through the device list and arrive in
 * the page's chooser, while settings travel both ways between the page and the preferences store.
 * The fixture owns the store, the device list and the page, and counts the store's change signals,
 * so a test can tell a value that is merely displayed from one that was written. The device list
 * is started and the event loop run before a page is built, since the list is published through
 * that loop. Pages are normally built without being shown, which is why the tests ask isHidden()
 * and not isVisible().
 */
#include "brand/app_label.h"
#include "input/mouse_devices.h"
#include "platform/hid_devices.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_hid_devices.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "settings/app_prefs.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/mouse_page.h"
#include "settingsui/mouse_sections.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_form.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

QVariantMap mouseProperties(const QString& name, int vendor, int product)
{
    // The vendor and product numbers together form the id used in the chooser and as the key of a
    // profile: 1 and 2 give "1:2". The name plays no part in it, so two mice of one model share an
    // id.
    return {{QStringLiteral("Product"), name},
            {QStringLiteral("VendorID"), vendor},
            {QStringLiteral("ProductID"), product}};
}

class MousePageTest : public testing_support::SimDesktopTest {
protected:
    MousePageTest()
    {
        // Counts changes from any source, including the tests' own updates. A test that wants to
        // know whether the page wrote something takes the count after its own update and compares
        // it later.
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
        // The chooser reads the member when the button is clicked, so a test sets it just before
        // the click. An empty optional stands for a choice that was cancelled.
        AppChooser::setChooser([this](QWidget*) { return chosenApp_; });
    }
    ~MousePageTest() override
    {
        // The installed function captures this fixture and must not outlive it. The default locale
        // belongs to the whole process, so it is put back as well for the tests that follow.
        AppChooser::setChooser({});
        QLocale::setDefault(QLocale::c());
    }

    platform::SimHidDevices& hid() { return desktop().hidDevices(); }

    // Connects a mouse; the device list, published through the event loop, has it after.
    quint64 connectMouse(const QString& name, int vendor, int product)
    {
        // The handle identifies this one device, which the id cannot do when two of a model are
        // connected. It is needed to remove the mouse again.
        const quint64 handle = hid().connect(mouseProperties(name, vendor, product));
        QCoreApplication::processEvents();
        return handle;
    }

    MousePage& openPage()
    {
        devices_.start();
        // The list is published through the event loop.
        QCoreApplication::processEvents();
        PageContext context;
        context.store = &store_;
        // Assigning over an open page destroys the old one only after the new one is built. Tests
        // that change the locale, the platform or the availability of devices reset the pointer
        // first, so the two never overlap there.
        page_ = std::make_unique<MousePage>(context, devices_);
        page_->resize(720, 900);
        return *page_;
    }

    // Gives null when the name is wrong or the widget has another type. The hidden state makes no
    // difference, so rows that are out of sight can be found too.
    template <class T> T* find(const QString& name) const { return page_->findChild<T*>(name); }
    SectionCard* card(const char* name) const { return page_->section(QString::fromLatin1(name)); }

    // The chooser's entries after "All mice", as shown.
    QStringList chooserNames() const
    {
        QStringList names;
        QComboBox* picker = page_->mousePicker()->picker();
        // Entry 0 is "All mice", so counting starts at 1 and an empty result means that no mouse
        // is known.
        for (int i = 1; i < picker->count(); ++i)
            names << picker->itemText(i);
        return names;
    }

    void choose(const QString& id)
    {
        QComboBox* picker = page_->mousePicker()->picker();
        // Entries are found by the id stored with them and not by their text. An empty id selects
        // "All mice". An unknown id stops this helper, but the test that called it goes on.
        const int index = picker->findData(id);
        ASSERT_GE(index, 0) << id.toStdString();
        picker->setCurrentIndex(index);
        // QComboBox sends activated() only for a choice made by the user. Setting the index alone
        // would not look like one, so the signal is emitted by hand.
        emit picker->activated(index);
    }

    // Does for a picker inside a section what choose() does for the mouse chooser, by position
    // instead of id. The signal follows the new index, so a handler that reads the picker sees the
    // new choice.
    static void pick(QComboBox* picker, int index)
    {
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }

    QList<QWidget*> mappingRows() const
    {
        auto* section = find<ButtonMappingSettings>(QStringLiteral("buttonActions"));
        QList<QWidget*> rows;
        // Rows come in the order of the stored mappings, so row 0 belongs to mapping 0. The
        // pointers are good only until a row is removed and its deletion has been delivered.
        for (int i = 0; i < section->rows()->rowCount(); ++i)
            rows << section->rows()->row(i);
        return rows;
    }

    // The page refers to the store and to the device list, so both are declared before it and are
    // destroyed after it.
    PrefsStore store_{platform().scheduler()};
    MouseDevices devices_;
    std::unique_ptr<MousePage> page_;
    int changes_ = 0;
    std::optional<QString> chosenApp_;
};

TEST_F(MousePageTest, RemembersAndConnectedMiceAreListedOncePerModel)
{
    // Connected mice come first, so "5:6" precedes the remembered "1:2" although it sorts after
    // it. For a mouse that is both, the connected name wins over the one in the profile.
    // Remembered entries follow the map's key order, which puts the empty key before "garbage".
    const struct {
        const char* what;
        QList<QPair<QString, QString>> connected;
        QMap<QString, QString> profiles; // id -> profile name
        QStringList expected;            // "id=name"
    } cases[] = {
        {"nothing known", {}, {}, {}},
        {"two of one model", {{"1133:49291", "Gaming Mouse"}, {"1133:49291", "Gaming Mouse"}}, {},
         {"1133:49291=Gaming Mouse"}},
        {"a profile of a connected mouse is not listed twice",
         {{"1:2", "Alpha"}},
         {{"1:2", "Alpha (old name)"}},
         {"1:2=Alpha"}},
        {"remembered after the connected ones",
         {{"5:6", "Zed"}},
         {{"1:2", "Travel Mouse"}},
         {"5:6=Zed", "1:2=Travel Mouse"}},
        {"a key that is not vendor:product is listed under its name",
         {},
         {{"garbage", "Odd"}, {"", ""}},
         {"=", "garbage=Odd"}},
        {"a profile with a blank name is listed under that name", {}, {{"3:4", " "}}, {"3:4= "}},
    };
    for (const auto& each : cases) {
        WheelPrefs prefs;
        for (auto it = each.profiles.begin(); it != each.profiles.end(); ++it)
            prefs.perMouse.insert(it.key(), MouseProfile{it.value(), {}, false, 1.0});
        QStringList listed;
        // The function is static and works on its arguments alone, so the merging is checked here
        // without a page or any device.
        for (const MousePage::KnownMouse& mouse : MousePage::knownMice(each.connected, prefs))
            listed << mouse.id + QLatin1Char('=') + mouse.name;
        EXPECT_EQ(listed, each.expected) << each.what;
    }
}

TEST_F(MousePageTest, ConnectedMiceShowInTheChooserOncePerModel)
{
    connectMouse(QStringLiteral("Office Mouse"), 1133, 49291);
    openPage();
    // A second mouse of a model already listed, this time connected while the page is open. It
    // must not add an entry, which is why the wait below expects two names from three devices.
    connectMouse(QStringLiteral("Office Mouse"), 1133, 49291);
    connectMouse(QStringLiteral("Gaming Mouse"), 4660, 22136);
    testing_support::waitUntil([&] { return chooserNames().size() == 2; },
                               std::chrono::seconds(5));
    // "Gaming Mouse" comes first although it was connected last, so the order is not that of
    // connection. The choice stays on "All mice" when entries appear.
    EXPECT_EQ(chooserNames(), (QStringList{"Gaming Mouse", "Office Mouse"}));
    EXPECT_EQ(page_->mousePicker()->picker()->itemText(0), QStringLiteral("All mice"));
    EXPECT_EQ(page_->mousePicker()->picker()->currentIndex(), 0);
}

TEST_F(MousePageTest, AMouseConnectedWhileOpenAppearsWithoutRebuildingTheOtherSections)
{
    MousePage& page = openPage();
    EXPECT_TRUE(card("mouse")->isHidden());
    // A QPointer becomes null when its widget is deleted. A plain pointer could match a new widget
    // that happened to reuse the same address, and a rebuilt section would go unnoticed.
    QPointer<QWidget> wheelSpeed = find<SliderRow>(QStringLiteral("wheelSpeed"));
    QPointer<QWidget> addMapping = find<QPushButton>(QStringLiteral("addMapping"));

    const quint64 handle = connectMouse(QStringLiteral("Travel Mouse"), 1, 2);
    testing_support::waitUntil([&] { return !chooserNames().isEmpty(); }, std::chrono::seconds(5));
    EXPECT_EQ(chooserNames(), QStringList{QStringLiteral("Travel Mouse")});
    EXPECT_FALSE(card("mouse")->isHidden());
    EXPECT_EQ(wheelSpeed.data(), find<SliderRow>(QStringLiteral("wheelSpeed")));
    EXPECT_EQ(addMapping.data(), find<QPushButton>(QStringLiteral("addMapping")));
    // Connecting a mouse only changes what is offered. A profile is stored when the user turns its
    // switch on, not before.
    EXPECT_EQ(changes_, 0);

    // With a profile it stays listed when removed; the chosen mouse stays chosen.
    choose(QStringLiteral("1:2"));
    page.profileSwitch()->toggle()->click();
    ASSERT_TRUE(store_.config().pointer.perMouse.contains(QStringLiteral("1:2")));
    // The mouse is gone from the device list after this, so the entry that remains in the chooser
    // can come only from the stored profile.
    hid().remove(handle);
    testing_support::waitUntil([&] { return devices_.connected().isEmpty(); },
                               std::chrono::seconds(5));
    EXPECT_EQ(chooserNames(), QStringList{QStringLiteral("Travel Mouse")});
    EXPECT_EQ(page.selectedMouse(), QStringLiteral("1:2"));
    EXPECT_EQ(page.mousePicker()->picker()->currentIndex(), 1);
    EXPECT_FALSE(card("mousePointer")->isHidden());
}

TEST_F(MousePageTest, SectionsShowForAllMiceOrTheChosenMouse)
{
    // This mouse is never connected and gets into the chooser through its profile alone. The one
    // connected below has no profile, which gives the table both kinds.
    store_.update([](AppPrefs& config) {
        config.pointer.perMouse.insert(QStringLiteral("9:9"),
                                       MouseProfile{QStringLiteral("Own"), {}, false, 1.0});
    });
    connectMouse(QStringLiteral("Plain"), 3, 4);
    openPage();

    const char* const always[] = {"scrollWheel", "mouse"};
    const char* const allMiceBlock[] = {"keysWheel", "middleClick", "buttonActions", "holdButton",
                                        "clicks",    "pointer",     "appRules"};
    // Wheel rows need the wheel setting on, and either all mice or a mouse with a profile. Pointer
    // rows need only the second condition. The touchpad section needs all mice and the wheel
    // setting, while the acceleration row depends on all mice alone. A mouse without a profile,
    // "3:4", therefore shows none of them.
    const struct {
        const char* what;
        const char* mouse;
        bool wheelHandled;
        bool wheel, pointer, allMice, trackpad, curve;
    } cases[] = {
        {"all mice", "", true, true, true, true, true, true},
        {"all mice, wheel left to others", "", false, false, true, true, false, true},
        {"a mouse without a profile", "3:4", true, false, false, false, false, false},
        {"a mouse with a profile", "9:9", true, true, true, false, false, false},
        {"a mouse with a profile, wheel left to others", "9:9", false, false, true, false, false,
         false},
    };
    for (const auto& each : cases) {
        // The section states have to follow a change made in the store, with the page staying open
        // across all cases.
        store_.update([&](AppPrefs& config) { config.pointer.enabled = each.wheelHandled; });
        choose(QString::fromLatin1(each.mouse));
        for (const char* name : always)
            EXPECT_FALSE(card(name)->isHidden()) << each.what << " " << name;
        EXPECT_EQ(!card("mouseWheel")->isHidden(), each.wheel) << each.what;
        EXPECT_EQ(!card("mousePointer")->isHidden(), each.pointer) << each.what;
        for (const char* name : allMiceBlock)
            EXPECT_EQ(!card(name)->isHidden(), each.allMice) << each.what << " " << name;
        EXPECT_EQ(!card("trackpad")->isHidden(), each.trackpad) << each.what;
        EXPECT_EQ(!find<PickerRow>(QStringLiteral("pointerAcceleration"))->isHidden(), each.curve)
            << each.what;
        // The first character tells an empty id from a real one. The profile switch makes sense
        // only for a single mouse and is hidden for all of them.
        const bool chosen = *each.mouse != 0;
        EXPECT_EQ(!page_->profileSwitch()->isHidden(), chosen) << each.what;
    }
    // The module switch neither hides nor disables anything.
    choose(QString());
    // This is a different flag from the one varied in the table: mouse.enabled is the module,
    // pointer.enabled the wheel handling. Only the second one affects which sections appear.
    store_.update([](AppPrefs& config) { config.mouse.enabled = false; });
    EXPECT_FALSE(card("buttonActions")->isHidden());
    EXPECT_TRUE(card("buttonActions")->isEnabled());
}

TEST_F(MousePageTest, ANewProfileCopiesTheSharedValuesAndThenOnlyTheProfileChanges)
{
    connectMouse(QStringLiteral("Travel Mouse"), 1, 2);
    // Each value that a profile copies is set to something recognisable, so a copy can be told
    // from a profile filled with other values.
    store_.update([](AppPrefs& config) {
        config.pointer.mouse.speed = 2.5;
        config.pointer.mouse.style = ScrollStyle::smooth;
        config.pointer.pointerSpeed = 1.75;
        config.mouse.swapButtons = true;
    });
    MousePage& page = openPage();
    choose(QStringLiteral("1:2"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("profileCaption"))->text(),
              QStringLiteral("This mouse uses the settings shared by all mice."));
    EXPECT_FALSE(page.profileSwitch()->toggle()->isChecked());

    page.profileSwitch()->toggle()->click();
    // A copy of the configuration taken right after the profile was made. The shared scroll
    // settings are compared with it after the edits, which shows that no edit reached them.
    const AppPrefs made = store_.config();
    ASSERT_TRUE(made.pointer.perMouse.contains(QStringLiteral("1:2")));
    const MouseProfile profile = made.pointer.perMouse.value(QStringLiteral("1:2"));
    EXPECT_EQ(profile.name, QStringLiteral("Travel Mouse"));
    EXPECT_EQ(profile.scroll, made.pointer.mouse);
    EXPECT_TRUE(profile.swapButtons);
    EXPECT_DOUBLE_EQ(profile.pointerSpeed, 1.75);
    EXPECT_EQ(find<QLabel>(QStringLiteral("profileCaption"))->text(),
              QStringLiteral("The wheel, pointer speed and left-handed settings below apply to "
                             "this mouse only."));

    // Edits go to the profile alone.
    find<SliderRow>(QStringLiteral("wheelSpeed"))->slider()->setValue(0); // 0.25
    // Position 0 is the slider's lower end and stands for 0.25, not for zero. The wheel speed
    // slider above starts at the same value.
    find<SliderRow>(QStringLiteral("pointerSpeed"))->slider()->setValue(0);
    find<ToggleRow>(QStringLiteral("swapButtons"))->toggle()->click();
    // The picker's second entry is the natural direction. The edits cover a slider, a switch and a
    // picker, because each of them has to find its way to the profile instead of the shared
    // values.
    pick(find<PickerRow>(QStringLiteral("wheelDirection"))->picker(), 1);
    const AppPrefs after = store_.config();
    const MouseProfile edited = after.pointer.perMouse.value(QStringLiteral("1:2"));
    EXPECT_DOUBLE_EQ(edited.scroll.speed, 0.25);
    EXPECT_DOUBLE_EQ(edited.pointerSpeed, 0.25);
    EXPECT_FALSE(edited.swapButtons);
    EXPECT_EQ(edited.scroll.wheelDirection, WheelDirection::natural);
    EXPECT_EQ(edited.name, QStringLiteral("Travel Mouse"));
    EXPECT_EQ(after.pointer.mouse, made.pointer.mouse);
    EXPECT_DOUBLE_EQ(after.pointer.pointerSpeed, 1.75);
    EXPECT_TRUE(after.mouse.swapButtons);

    // All mice again: the shared values are shown and edited.
    choose(QString());
    // Still 2.50 although the profile went down to 0.25. Changing the chosen mouse changes which
    // values the same rows show and edit.
    EXPECT_EQ(find<SliderRow>(QStringLiteral("wheelSpeed"))->valueLabel()->text(),
              QStringLiteral("2.50"));
    EXPECT_TRUE(find<ToggleRow>(QStringLiteral("swapButtons"))->toggle()->isChecked());

    // Off removes it; on again copies the shared values of that moment.
    choose(QStringLiteral("1:2"));
    page.profileSwitch()->toggle()->click();
    EXPECT_FALSE(store_.config().pointer.perMouse.contains(QStringLiteral("1:2")));
    EXPECT_TRUE(card("mouseWheel")->isHidden());
    page.profileSwitch()->toggle()->click();
    // The new profile holds the shared 2.5 and not the 0.25 that was edited before. Turning the
    // switch off discards the profile and its edits.
    EXPECT_DOUBLE_EQ(store_.config().pointer.perMouse.value(QStringLiteral("1:2")).scroll.speed,
                     2.5);
}

TEST_F(MousePageTest, TheWheelRowsFollowTheStyleAndKeepTheHiddenValues)
{
    openPage();
    // With steps, the switch for line by line scrolling decides whether the lines row shows, and
    // the stored distance has no effect. With smooth and glide it is the reverse: the distance
    // picks lines or pixels. The first and third case store a value for the setting that is not in
    // use to prove that it is ignored.
    const struct {
        ScrollStyle style;
        bool lineByLine;
        ScrollDistance distance;
        bool sameDistance, distancePicker, lines, pixels;
    } cases[] = {
        {ScrollStyle::steps, true, ScrollDistance::pixels, true, false, true, false},
        {ScrollStyle::steps, false, ScrollDistance::lines, true, false, false, false},
        {ScrollStyle::smooth, true, ScrollDistance::lines, false, true, true, false},
        {ScrollStyle::glide, false, ScrollDistance::pixels, false, true, false, true},
    };
    for (const auto& each : cases) {
        store_.update([&](AppPrefs& config) {
            config.pointer.mouse.style = each.style;
            config.pointer.mouse.lineByLineScroll = each.lineByLine;
            config.pointer.mouse.distance = each.distance;
        });
        // The three inputs joined as numbers, so a failed check names its case.
        const std::string what = std::to_string(int(each.style)) + "/" +
                                 std::to_string(each.lineByLine) + "/" +
                                 std::to_string(int(each.distance));
        EXPECT_EQ(!find<QWidget>(QStringLiteral("lineByLine"))->isHidden(), each.sameDistance) << what;
        EXPECT_EQ(!find<QWidget>(QStringLiteral("distance"))->isHidden(), each.distancePicker) << what;
        EXPECT_EQ(!find<QWidget>(QStringLiteral("linesPerNotch"))->isHidden(), each.lines) << what;
        EXPECT_EQ(!find<QWidget>(QStringLiteral("pixelsPerNotch"))->isHidden(), each.pixels) << what;
    }
    const DeviceScroll before = store_.config().pointer.mouse;
    pick(find<PickerRow>(QStringLiteral("scrollStyle"))->picker(), 0);
    DeviceScroll after = store_.config().pointer.mouse;
    EXPECT_EQ(after.style, ScrollStyle::steps);
    // The style is the one field that may differ. Putting the old one back lets a single
    // comparison cover all the others, including those whose rows have just been hidden.
    after.style = before.style;
    EXPECT_EQ(after, before);
}

TEST_F(MousePageTest, SliderValuesHaveTwoDecimalsInTheUsersLocale)
{
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* pointer;
        const char* clickLock;
    } cases[] = {
        {QLocale::English, QLocale::UnitedStates, "1.00", "1.00 s"},
        {QLocale::German, QLocale::Germany, "1,00", "1,00 s"},
        {QLocale::French, QLocale::France, "1,00", "1,00 s"},
    };
    store_.update([](AppPrefs& config) { config.mouse.clickLock = true; });
    for (const auto& each : cases) {
        // The locale is set before the page is built, so its texts are made under the new one. The
        // old page is dropped first and takes no part in the change.
        QLocale::setDefault(QLocale(each.language, each.territory));
        page_.reset();
        openPage();
        EXPECT_EQ(find<SliderRow>(QStringLiteral("pointerSpeed"))->valueLabel()->text(),
                  QString::fromUtf8(each.pointer));
        // The values stand in a box at the trailing edge of a 200-point slider: 36 points for
        // the speeds, 52 for the seconds with their unit.
        for (const auto& [name, box] : {std::pair{"pointerSpeed", 36}, std::pair{"wheelSpeed", 36},
                                        std::pair{"clickLockSeconds", 52}}) {
            const SliderRow* row = find<SliderRow>(QLatin1String(name));
            EXPECT_EQ(row->valueLabel()->maximumWidth(), box) << name;
            EXPECT_EQ(row->slider()->maximumWidth(), 200) << name;
        }
        // The unit follows the number after a space in each locale, and only the decimal sign
        // differs: "1.00 s" against "1,00 s".
        EXPECT_EQ(find<SliderRow>(QStringLiteral("clickLockSeconds"))->valueLabel()->text(),
                  QString::fromUtf8(each.clickLock));
    }
}

TEST_F(MousePageTest, StoredValuesOutOfReachAreShownClampedAndNotWrittenBack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The pointer speed is shown within 0.25 to 3.00 and the wheel speed within 0.25 to 4.00.
    // Infinity is shown as the lowest value and not the highest, the same as NaN, while a large
    // finite number such as 1e9 goes to the top.
    const struct {
        double pointerSpeed;
        double wheelSpeed;
        const char* pointerShown;
        const char* wheelShown;
    } cases[] = {
        {nan, nan, "0.25", "0.25"},
        {1e9, 1e9, "3.00", "4.00"},
        {-1e9, -3, "0.25", "0.25"},
        {std::numeric_limits<double>::infinity(), 0.1, "0.25", "0.25"},
    };
    openPage();
    for (const auto& each : cases) {
        store_.update([&](AppPrefs& config) {
            config.pointer.pointerSpeed = each.pointerSpeed;
            config.pointer.mouse.speed = each.wheelSpeed;
        });
        // Taken after the test's own update, so a difference later on could come only from the
        // page writing its clamped value back.
        const int changes = changes_;
        EXPECT_EQ(find<SliderRow>(QStringLiteral("pointerSpeed"))->valueLabel()->text(),
                  QString::fromLatin1(each.pointerShown))
            << each.pointerSpeed;
        EXPECT_EQ(find<SliderRow>(QStringLiteral("wheelSpeed"))->valueLabel()->text(),
                  QString::fromLatin1(each.wheelShown))
            << each.wheelSpeed;
        EXPECT_EQ(changes_, changes);
        const double stored = store_.config().pointer.pointerSpeed;
        // NaN is not equal to itself, so it needs its own check. A plain comparison would fail
        // even when the stored value was left alone.
        EXPECT_TRUE(std::isnan(each.pointerSpeed) ? std::isnan(stored) : stored == each.pointerSpeed);
    }
    // A profile stored under a key that is not "vendor:product" is offered under its name (none
    // here), and left as stored.
    store_.update([](AppPrefs& config) {
        config.pointer.perMouse.insert(QStringLiteral("not a mouse"),
                                       MouseProfile{QString(), {}, false, 1e9});
    });
    const int changes = changes_;
    EXPECT_EQ(chooserNames(), QStringList{QString()});
    // Choosing the mouse loads its profile into the rows. The stored 1e9 is shown as 3.00, and
    // neither the choice nor the clamping may count as a change.
    choose(QStringLiteral("not a mouse"));
    EXPECT_EQ(find<SliderRow>(QStringLiteral("pointerSpeed"))->valueLabel()->text(),
              QStringLiteral("3.00"));
    EXPECT_EQ(changes_, changes);
}

// The pointer section says only what the page says everywhere, whether or not a service of
// this system carries the pointer's speed; its sliders write their values in digits of one width.
TEST_F(MousePageTest, ThePointerSectionHasOneCaptionAndItsValuesEqualDigits)
{
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        // The old page goes before the availability changes, so each round starts with a page
        // built under the state being checked.
        page_.reset();
        hid().setAvailable(available);
        openPage();
        QStringList captions;
        for (QLabel* label : card("mousePointer")->findChildren<QLabel*>()) {
            // Both wordings are collected, so a second caption saying that the speed is not
            // applied would raise the count to two and fail the check. The message then lists what
            // was found.
            if (label->text().startsWith(QStringLiteral("Applied")) ||
                label->text().contains(QStringLiteral("not applied")))
                captions << label->text();
        }
        ASSERT_EQ(captions.size(), 1) << captions.join(" | ").toStdString();
        EXPECT_TRUE(
            captions[0].startsWith(QStringLiteral("Applied right away to connected mice;")));
    }
    for (const char* slider : {"pointerSpeed", "wheelSpeed", "clickLockSeconds"}) {
        SCOPED_TRACE(slider);
        const QFontMetricsF metrics(
            find<SliderRow>(QString::fromLatin1(slider))->valueLabel()->font());
        // Each digit is compared with the width of 0. With digits of unequal width the number
        // would shift in its box while the slider moves.
        for (const QChar digit : QStringLiteral("123456789"))
            EXPECT_EQ(metrics.horizontalAdvance(digit),
                      metrics.horizontalAdvance(QLatin1Char('0')));
    }
}

TEST_F(MousePageTest, TheTouchpadSectionIsNamedAsTheDesktopNamesIt)
{
    for (const bool onMac : {true, false}) {
        // Set before the page is built, since the title is checked on a new page in each round.
        desktop().systemInfo().setMac(onMac);
        page_.reset();
        openPage();
        EXPECT_EQ(card("trackpad")->header()->text(),
                  onMac ? QStringLiteral("Trackpad") : QStringLiteral("Touchpad"));
    }
}

TEST_F(MousePageTest, SwitchesShowTheirDependentRowsAndKeepTheirValues)
{
    // A value is stored while the switch is off, so the row has to bring back 140 when it appears
    // and not start from a default.
    store_.update([](AppPrefs& config) { config.mouse.debounceMilliseconds = 140; });
    openPage();
    auto* debounce = find<ToggleRow>(QStringLiteral("debounce"));
    auto* stepper = find<StepperRow>(QStringLiteral("debounceMilliseconds"));
    EXPECT_TRUE(stepper->isHidden());
    debounce->toggle()->click();
    EXPECT_FALSE(stepper->isHidden());
    EXPECT_EQ(stepper->stepper()->value(), 140);
    // The stored value stays within 20 and 200: entering 500 stores 200, and entering 1 stores 20.
    // Turning the switch off afterwards leaves that 20 in place.
    stepper->stepper()->setValue(500);
    EXPECT_EQ(store_.config().mouse.debounceMilliseconds, 200);
    stepper->stepper()->setValue(1);
    EXPECT_EQ(store_.config().mouse.debounceMilliseconds, 20);
    debounce->toggle()->click();
    EXPECT_TRUE(stepper->isHidden());
    EXPECT_EQ(store_.config().mouse.debounceMilliseconds, 20);

    // A modifier's choice leaves the other three as they were.
    const WheelModifiers before = store_.config().pointer.modifiers;
    auto* keys = card("keysWheel");
    QList<PickerRow*> pickers = keys->findChildren<PickerRow*>();
    ASSERT_EQ(pickers.size(), 4);
    // The third row is the Option key and the third choice is zoom. Both are found by position, so
    // a new order of rows or choices has to be followed here.
    pick(pickers[2]->picker(), 2);
    WheelModifiers expected = before;
    expected.option = WheelModifierAction::zoom;
    EXPECT_EQ(store_.config().pointer.modifiers, expected);
}

TEST_F(MousePageTest, ButtonActionsAddRemoveAndKeys)
{
    openPage();
    auto* section = find<ButtonMappingSettings>(QStringLiteral("buttonActions"));
    EXPECT_EQ(section->rows()->rowCount(), 0);

    // Two adds give two rows alike but for their ids.
    section->addButton()->click();
    section->addButton()->click();
    QList<ButtonMapping> mappings = store_.config().mouse.mappings;
    ASSERT_EQ(mappings.size(), 2);
    // The ids are the only thing that tells two new mappings apart, so removing one depends on
    // them being different and not null.
    EXPECT_NE(mappings[0].id, mappings[1].id);
    EXPECT_FALSE(mappings[0].id.isNull());
    for (const ButtonMapping& mapping : mappings) {
        EXPECT_EQ(mapping.button, 2);
        EXPECT_TRUE(mapping.modifiers.isEmpty());
        EXPECT_EQ(mapping.press, PressKind::click);
        EXPECT_EQ(mapping.action.kind, MouseActionKind::missionControl);
        EXPECT_FALSE(mapping.action.hotKey);
        EXPECT_TRUE(mapping.action.command.isEmpty());
    }
    ASSERT_EQ(mappingRows().size(), 2);
    QWidget* first = mappingRows()[0];
    EXPECT_EQ(first->findChild<PickerRow*>(QStringLiteral("button"))->picker()->currentText(),
              QStringLiteral("Middle button (wheel)"));
    EXPECT_EQ(first->findChild<MouseActionEditor*>()->kindPicker()->picker()->currentText(),
              QStringLiteral("Mission Control (Task View)"));
    EXPECT_TRUE(first->findChild<QLabel*>(QStringLiteral("plainClickWarning"))->isHidden());

    // The keys: each box sets or clears its own bit alone.
    const QList<QCheckBox*> keys = first->findChildren<QCheckBox*>(QStringLiteral("key"));
    ASSERT_EQ(keys.size(), 4);
    // The boxes stand for the bits 4, 2, 8 and 1 in their order on screen. Starting from none,
    // Ctrl gives 4, Win makes it 5, Ctrl again takes it back to 1, Shift gives 9, Option 11, and
    // Win once more leaves 10.
    const struct {
        int box; // Ctrl, Option, Shift, Win
        int expected;
    } clicks[] = {{0, 4}, {3, 5}, {0, 1}, {2, 9}, {1, 11}, {3, 10}};
    for (const auto& each : clicks) {
        keys[each.box]->click();
        EXPECT_EQ(store_.config().mouse.mappings[0].modifiers.rawValue(), each.expected)
            << "after box " << each.box;
    }
    EXPECT_TRUE(store_.config().mouse.mappings[1].modifiers.isEmpty());

    // Removing the first leaves the second.
    const QUuid second = store_.config().mouse.mappings[1].id;
    first->findChild<QPushButton*>(QStringLiteral("remove"))->click();
    ASSERT_EQ(store_.config().mouse.mappings.size(), 1);
    EXPECT_EQ(store_.config().mouse.mappings[0].id, second);
    // A removed row is deleted later through the event queue, and naming the event type delivers
    // that deletion now. The row and key pointers taken above must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mappingRows().size(), 1);
}

TEST_F(MousePageTest, PlainLeftAndRightClicksAreWarnedAboutButStored)
{
    openPage();
    auto* section = find<ButtonMappingSettings>(QStringLiteral("buttonActions"));
    section->addButton()->click();
    // value() gives null instead of failing on an empty list, so a missing row ends the test at
    // the assertion.
    QWidget* row = mappingRows().value(0);
    ASSERT_NE(row, nullptr);
    QLabel* warning = row->findChild<QLabel*>(QStringLiteral("plainClickWarning"));
    QComboBox* button = row->findChild<PickerRow*>(QStringLiteral("button"))->picker();
    const QList<QCheckBox*> keys = row->findChildren<QCheckBox*>(QStringLiteral("key"));

    // The Shift clicks add up, because the row is the same throughout. The second case turns Shift
    // on and ends the warning, the third still has it on, and the fourth turns it off, which
    // brings the warning for the left button. The last case has no key held and needs no warning,
    // as it is neither left nor right.
    const struct {
        const char* label;
        int shiftClicks; // clicks on Shift before looking
        bool warned;
        int storedButton;
    } cases[] = {
        {"Right button (with keys)", 0, true, 1},
        {"Right button (with keys)", 1, false, 1},
        {"Left button (with keys)", 0, false, 0},
        {"Left button (with keys)", 1, true, 0},
        {"Back side button", 0, false, 3},
    };
    for (const auto& each : cases) {
        pick(button, button->findText(QString::fromUtf8(each.label)));
        for (int i = 0; i < each.shiftClicks; ++i)
            keys[2]->click();
        EXPECT_EQ(!warning->isHidden(), each.warned) << each.label << " " << each.shiftClicks;
        EXPECT_EQ(store_.config().mouse.mappings[0].button, each.storedButton) << each.label;
    }
    EXPECT_EQ(store_.config().mouse.mappings.size(), 1);

    // A stored button without a label shows no choice and stays until the user picks one.
    const int changes = changes_;
    store_.update([](AppPrefs& config) { config.mouse.mappings[0].button = 9; });
    // The mapping stays at 9 with nothing selected. The count grows by one for the test's own
    // update, so the page did not replace the button with one it has a label for.
    EXPECT_EQ(button->currentIndex(), -1);
    EXPECT_EQ(store_.config().mouse.mappings[0].button, 9);
    EXPECT_EQ(changes_, changes + 1);
}

TEST_F(MousePageTest, TheActionEditorStoresShortcutsAndCommandsAsEnteredAndRunsNothing)
{
    openPage();
    find<ButtonMappingSettings>(QStringLiteral("buttonActions"))->addButton()->click();
    auto* editor = mappingRows().value(0)->findChild<MouseActionEditor*>();
    ASSERT_NE(editor, nullptr);
    // Reads the store again at each use, so the checks see the current action and not a copy from
    // before the last change.
    const auto action = [this] { return store_.config().mouse.mappings[0].action; };
    EXPECT_TRUE(editor->shortcutRow()->isHidden());
    EXPECT_TRUE(editor->commandField()->parentWidget()->isHidden());

    // A shortcut: Win+C shown until one is recorded, nothing stored till then.
    pick(editor->kindPicker()->picker(), int(MouseActionKind::keyboardShortcut));
    EXPECT_FALSE(editor->shortcutRow()->isHidden());
    EXPECT_EQ(editor->shortcutRow()->hotKey(), (HotKey{8, Mods::win, std::nullopt}));
    // The combination in the row is only a suggestion. The optional stays empty, so a shortcut
    // that was never recorded can still be told from one the user chose.
    EXPECT_FALSE(action().hotKey);
    const HotKey recorded{40, Mods{Mods::ctrl, Mods::shift}, QStringLiteral("k")};
    emit editor->shortcutRow()->recorded(recorded);
    EXPECT_EQ(action().hotKey, recorded);
    EXPECT_EQ(action().kind, MouseActionKind::keyboardShortcut);

    // A command is stored exactly as typed, white space included, and never run.
    pick(editor->kindPicker()->picker(), int(MouseActionKind::shellCommand));
    EXPECT_TRUE(editor->shortcutRow()->isHidden());
    EXPECT_FALSE(editor->commandField()->parentWidget()->isHidden());
    EXPECT_EQ(editor->commandField()->placeholderText(), QStringLiteral("open -a Calculator"));
    const QString typed = QStringLiteral("  touch '/tmp/x y' ; echo \"$HOME\"  ");
    editor->commandField()->setFocus();
    // Typed one key at a time, so the command is stored in many unfinished forms on the way. None
    // of them may be trimmed, since that would lose the leading and trailing spaces.
    for (const QChar c : typed)
        QTest::keyClicks(editor->commandField(), QString(c));
    EXPECT_EQ(action().command, typed);
    // Changing the kind of action leaves the data of the other kinds in place. That is what lets
    // the shortcut come back further down, with the command still stored beside it.
    EXPECT_EQ(action().hotKey, recorded);
    EXPECT_TRUE(desktop().commands().launches().isEmpty());
    EXPECT_TRUE(desktop().commands().calls().isEmpty());

    // Back to the shortcut: the recorded one shows again.
    pick(editor->kindPicker()->picker(), int(MouseActionKind::nothing));
    pick(editor->kindPicker()->picker(), int(MouseActionKind::keyboardShortcut));
    EXPECT_EQ(editor->shortcutRow()->hotKey(), recorded);
    EXPECT_EQ(action().command, typed);
}

TEST_F(MousePageTest, AHugeStoredCommandIsShownWholeAndNotWrittenBack)
{
    // The text is 102,400 characters long, far beyond the 32,767 that a QLineEdit holds by
    // default, and it would be cut without a larger limit. The different ending makes a lost tail
    // show up in the comparison.
    const QString huge = QString(100 * 1024 - 4, QLatin1Char('x')) + QStringLiteral(" end");
    store_.update([&](AppPrefs& config) {
        ButtonMapping mapping;
        mapping.action = MouseAction{MouseActionKind::shellCommand, std::nullopt, huge};
        config.mouse.mappings << mapping;
    });
    openPage();
    const int changes = changes_;
    QLineEdit* field = mappingRows().value(0)->findChild<MouseActionEditor*>()->commandField();
    EXPECT_EQ(field->text(), huge);
    // The field starts at the beginning of the command, where a long text would otherwise be
    // scrolled to its end.
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(changes_, changes);
    // One more character from the user keeps the rest whole.
    field->setCursorPosition(int(field->text().size()));
    // An edit stores the field's whole text. If the field had cut the command when it was loaded,
    // this one key would replace the stored original with the shortened version.
    QTest::keyClick(field, Qt::Key_Exclam);
    EXPECT_EQ(store_.config().mouse.mappings[0].action.command, huge + QLatin1Char('!'));
}

TEST_F(MousePageTest, HoldModesShowTheirRowsAndKeepWhatIsHidden)
{
    openPage();
    auto* hold = find<HoldButtonSettings>(QStringLiteral("holdButton"));
    const QStringList buttons = [&] {
        QStringList out;
        for (int i = 0; i < hold->buttonPicker()->picker()->count(); ++i)
            out << hold->buttonPicker()->picker()->itemText(i);
        return out;
    }();
    // Left and right are not offered. The list starts at the middle button, so entry 0 stands for
    // button 2.
    EXPECT_EQ(buttons, (QStringList{"Middle button (wheel)", "Back side button",
                                    "Forward side button", "Button 6", "Button 7", "Button 8"}));
    // Modes 1 and 0 come up a second time after mode 2, so the rows are also checked when
    // returning to a mode and not only on the way in.
    const struct {
        int mode;
        bool button, swipes, gesturesCaption, scrollCaption;
    } cases[] = {
        {0, false, false, false, false},
        {1, true, true, true, false},
        {2, true, false, false, true},
        {1, true, true, true, false},
        {0, false, false, false, false},
    };
    pick(hold->modePicker()->picker(), 1);
    pick(hold->buttonPicker()->picker(), 0); // middle
    // The kinds appear in the picker in the order of their enum, so the enum value serves as the
    // index. The editor at index 2 is the one for swiping up.
    pick(hold->swipeEditors()[2]->kindPicker()->picker(), int(MouseActionKind::volumeUp));
    const HoldButtonPrefs chosen = store_.config().mouse.holdButton;
    EXPECT_EQ(chosen.button, 2);
    EXPECT_EQ(chosen.swipeUp.kind, MouseActionKind::volumeUp);
    for (const auto& each : cases) {
        pick(hold->modePicker()->picker(), each.mode);
        EXPECT_EQ(!hold->buttonPicker()->isHidden(), each.button) << each.mode;
        for (MouseActionEditor* editor : hold->swipeEditors())
            EXPECT_EQ(!editor->isHidden(), each.swipes) << each.mode;
        EXPECT_EQ(!hold->findChild<QLabel*>(QStringLiteral("gesturesCaption"))->isHidden(),
                  each.gesturesCaption);
        EXPECT_EQ(!hold->findChild<QLabel*>(QStringLiteral("scrollCaption"))->isHidden(),
                  each.scrollCaption);
        HoldButtonPrefs now = store_.config().mouse.holdButton;
        EXPECT_EQ(now.mode, HoldMode(each.mode));
        // The mode is the only field allowed to change. With the chosen one put back, one
        // comparison covers the button and each swipe, also in the modes that hide them.
        now.mode = chosen.mode;
        EXPECT_EQ(now, chosen);
    }
    // A stored left or right button shows no choice.
    store_.update([](AppPrefs& config) { config.mouse.holdButton.button = 1; });
    EXPECT_EQ(hold->buttonPicker()->picker()->currentIndex(), -1);
}

TEST_F(MousePageTest, AppRulesAreAddedOncePerAppAndShowTheirApp)
{
    desktop().workspace().setInstalledApplication(
        QStringLiteral("org.example.Paint"),
        platform::ApplicationLabel{QStringLiteral("Paint"), QImage()});
    openPage();
    auto* rules = find<AppMouseRulesSettings>(QStringLiteral("appRules"));

    // A cancelled choice adds nothing and the same app is not added twice. Ids are compared with
    // their case, so "org.example.paint" is a second app. It is not installed under that spelling,
    // and its rule takes the id as its name.
    const struct {
        std::optional<QString> chosen;
        int count;
        const char* lastName;
    } cases[] = {
        {std::nullopt, 0, ""},
        {QStringLiteral("org.example.Paint"), 1, "Paint"},
        {QStringLiteral("org.example.Paint"), 1, "Paint"},
        {QStringLiteral("org.example.paint"), 2, "org.example.paint"},
        {QStringLiteral("org.example.Gone"), 3, "org.example.Gone"},
    };
    for (const auto& each : cases) {
        chosenApp_ = each.chosen;
        rules->addButton()->click();
        const QList<AppMouseRule> stored = store_.config().pointer.appRules;
        ASSERT_EQ(stored.size(), each.count) << (each.chosen ? each.chosen->toStdString() : "-");
        if (each.count > 0) {
            EXPECT_EQ(stored.last().name, QString::fromLatin1(each.lastName));
            EXPECT_FALSE(stored.last().leaveAlone);
            EXPECT_DOUBLE_EQ(stored.last().scrollSpeed, 1.0);
        }
    }
    // Delivers pending deletions before the rows are counted and searched, so that no row waiting
    // to be deleted is found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(rules->rows()->rowCount(), 3);
    QWidget* gone = rules->rows()->row(2);
    auto* label = gone->findChild<AppLabel*>();
    EXPECT_FALSE(label->isInstalled());
    EXPECT_EQ(label->name(), QStringLiteral("org.example.Gone"));

    // Leaving the app alone hides its speed and keeps it.
    QWidget* paint = rules->rows()->row(0);
    auto* speed = paint->findChild<SliderRow*>(QStringLiteral("scrollSpeed"));
    EXPECT_EQ(speed->valueLabel()->text(), QStringLiteral("1.00"));
    EXPECT_EQ(speed->valueLabel()->maximumWidth(), 36);
    EXPECT_EQ(speed->slider()->maximumWidth(), 200);
    // The end of the slider stands for 4.0. The value differs from the 1.0 of a new rule, so the
    // checks below show that it is kept and not merely reset.
    speed->slider()->setValue(speed->slider()->maximum());
    EXPECT_DOUBLE_EQ(store_.config().pointer.appRules[0].scrollSpeed, 4.0);
    paint->findChild<ToggleRow*>(QStringLiteral("leaveAlone"))->toggle()->click();
    EXPECT_TRUE(speed->isHidden());
    EXPECT_TRUE(store_.config().pointer.appRules[0].leaveAlone);
    EXPECT_DOUBLE_EQ(store_.config().pointer.appRules[0].scrollSpeed, 4.0);

    // A rule for an app that is gone can be removed.
    gone->findChild<QPushButton*>(QStringLiteral("remove"))->click();
    EXPECT_EQ(store_.config().pointer.appRules.size(), 2);
    // The other two rules keep their order, so the last one is now the rule that was second.
    EXPECT_EQ(store_.config().pointer.appRules.last().bundleID, QStringLiteral("org.example.paint"));
}

TEST_F(MousePageTest, StoredRulesAndMappingsAreShownWithoutBeingWrittenBack)
{
    // Each value is one that the page's own controls do not offer: a speed far too high, buttons
    // without a label and a time that is not a number. 15 sets all four modifier bits, 1 + 2 + 4 +
    // 8.
    store_.update([](AppPrefs& config) {
        config.pointer.appRules << AppMouseRule{QStringLiteral("com.example.NotInstalled"),
                                                QStringLiteral("Old"), false, 1e9};
        ButtonMapping mapping;
        mapping.button = 42;
        mapping.modifiers = Mods::fromRawValue(15);
        config.mouse.mappings << mapping;
        config.mouse.holdButton.button = -7;
        config.mouse.clickLockSeconds = std::numeric_limits<double>::quiet_NaN();
        config.mouse.clickLock = true;
    });
    const QJsonValue before = encodeJson(store_.config());
    openPage();
    // The one change is the update above, so building the page wrote nothing.
    EXPECT_EQ(changes_, 1);
    auto* rules = find<AppMouseRulesSettings>(QStringLiteral("appRules"));
    QWidget* row = rules->rows()->row(0);
    // An app that is not installed is shown by its id, even though the rule holds the name "Old".
    EXPECT_EQ(row->findChild<AppLabel*>()->name(), QStringLiteral("com.example.NotInstalled"));
    EXPECT_EQ(row->findChild<SliderRow*>()->valueLabel()->text(), QStringLiteral("4.00"));
    // NaN is shown here as half a second, unlike the speeds, where it is shown as the lowest
    // value.
    EXPECT_EQ(find<SliderRow>(QStringLiteral("clickLockSeconds"))->valueLabel()->text(),
              QStringLiteral("0.50 s"));
    // Going through the chooser runs the page's handling of a user's choice. Even then the encoded
    // configuration has to stay as it was.
    choose(QString());
    EXPECT_EQ(encodeJson(store_.config()), before);
    EXPECT_EQ(changes_, 1);
}

} // namespace

namespace {

// The page drawn offscreen, whole, to look at: two mice, a button action in the editor, a hold
// gesture and per-app rules; then one mouse with its own settings.
TEST_F(MousePageTest, PicturesOfThePage)
{
    desktop().workspace().setInstalledApplication(
        QStringLiteral("org.example.Paint"),
        platform::ApplicationLabel{QStringLiteral("Paint"), QImage()});
    connectMouse(QStringLiteral("Office Mouse"), 1133, 49291);
    connectMouse(QStringLiteral("Gaming Mouse"), 4660, 22136);
    store_.update([](AppPrefs& config) {
        ButtonMapping shortcut;
        shortcut.button = 3;
        shortcut.modifiers = Mods{Mods::ctrl};
        // The shortcut is left unrecorded, so the picture shows the row with its suggested
        // combination.
        shortcut.action = MouseAction{MouseActionKind::keyboardShortcut, std::nullopt, QString()};
        ButtonMapping command;
        command.button = 1;
        command.press = PressKind::longPress;
        command.action = MouseAction{MouseActionKind::shellCommand, std::nullopt,
                                     QStringLiteral("notify-send \"Hello\"")};
        config.mouse.mappings << shortcut << command;
        config.mouse.holdButton.mode = HoldMode::gestures;
        config.pointer.appRules << AppMouseRule{QStringLiteral("org.example.Paint"),
                                                QStringLiteral("Paint"), false, 1.5}
                                << AppMouseRule{QStringLiteral("com.example.Gone"),
                                                QStringLiteral("Gone"), true, 1.0};
        // Gives the second mouse settings of its own, without which the second picture would lack
        // the wheel and pointer sections.
        config.pointer.perMouse.insert(QStringLiteral("4660:22136"),
                                       MouseProfile{QStringLiteral("Gaming Mouse"), {}, true, 2.0});
    });
    openPage();
    const QDir pictures(testing_support::buildPath(u"screenshots"));
    pictures.mkpath(QStringLiteral("."));
    // Draws and saves the page in its current state. The pictures are not compared with anything;
    // the test only asks that each can be drawn and written.
    const auto save = [&](const QString& name) {
        QWidget* content = page_->widget();
        page_->resize(720, 600);
        page_->show();
        // The window is only 600 high, so the content is given its full preferred height before it
        // is grabbed. Otherwise the picture could end where the visible part does.
        content->resize(720, content->sizeHint().height());
        // This assertion leaves only the lambda when it fails, and the test then goes on to the
        // next picture.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get()));
        const QImage image = content->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(pictures.filePath(name)));
    };
    save(QStringLiteral("mouse_page_all_mice.png"));
    EXPECT_EQ(chooserNames(), (QStringList{"Gaming Mouse", "Office Mouse"}));
    choose(QStringLiteral("4660:22136"));
    save(QStringLiteral("mouse_page_one_mouse.png"));
}

} // namespace
