// The Window Layouts page with the real layout store on the simulated desktop; the window
// operations it calls are recorded (and save what they would into the store).
#include "core/date_texts.h"
#include "platform/file_writer.h"
#include "platform/sim/sim_desktop.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/app_lists.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/layouts_page.h"
#include "settingsui/mouse_sections.h"
#include "settingsui/settings_form.h"
#include "support/test_support.h"
#include "windows/layout_store.h"
#include "windows/screen_setup.h"
#include "windows/window_layouts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

namespace {

// Window operations that save what they would without reading any window, and say what they
// were asked.
class RecordedLayouts final : public WindowLayouts {
public:
    // Registering the object here is what lets the page's buttons reach it, since the page is
    // handed the store but never this recorder. The destructor installs null so that no pointer to
    // a destroyed recorder stays behind for the next test.
    explicit RecordedLayouts(LayoutStore& store) : store_(store) { install(this); }
    ~RecordedLayouts() override { install(nullptr); }

    void saveAll() override
    {
        calls << QStringLiteral("saveAll");
        // Asking for the current profile also creates one when these screens have none, so
        // setMain() has an id to attach the arrangement to. Saving on an empty store therefore
        // leaves exactly one profile, with its main arrangement set.
        const LayoutProfile profile = store_.currentProfile();
        store_.setMain(made(profile.name, profile.id), profile.id);
    }
    void restoreAll(bool quiet) override
    {
        // The flag is written out as a word so that a test can tell the two kinds of restore apart
        // by comparing a string. Nothing in the store changes.
        calls << QStringLiteral("restoreAll %1").arg(quiet ? "quiet" : "loud");
    }
    void saveNamed(const QString& name) override
    {
        calls << QStringLiteral("saveNamed ") + name;
        QList<WindowLayout> layouts = store_.layouts();
        // The new layout goes to the front, and the tests rely on that when they look for a just
        // saved name in the first row.
        layouts.prepend(made(name, ScreenSetup::current().id));
        store_.setLayouts(std::move(layouts));
    }
    void restoreNamed(const WindowLayout& layout) override
    {
        calls << QStringLiteral("restoreNamed ") + layout.name;
    }

    // Each call draws a new id, so layouts with equal names stay distinct. The date is fixed in
    // UTC and there are two empty windows, which is where the "2 windows" expected by several
    // tests comes from.
    static WindowLayout made(const QString& name, const QString& setup)
    {
        WindowLayout layout;
        layout.id = QUuid::createUuid();
        layout.name = name;
        layout.date = QDateTime(QDate(2026, 3, 4), QTime(9, 30), QTimeZone::utc());
        layout.setupID = setup;
        layout.windows = {SavedWindow{}, SavedWindow{}};
        return layout;
    }

    QStringList calls;

private:
    // Held by reference, so the store has to outlive this object. The fixture ensures it by
    // declaring the store before the recorder.
    LayoutStore& store_;
};

QString layoutsFolder(const QString& root)
{
    const QString folder = root + QStringLiteral("/support");
    // The folder is created before a store is built on it. The renaming test calls this again with
    // the same root to open a second store on the same files.
    QDir().mkpath(folder);
    return folder;
}

class LayoutsPageTest : public testing_support::SimDesktopTest {
protected:
    // The members are already constructed when this body runs, so the installed address refers to
    // a finished store.
    LayoutsPageTest() { LayoutStore::install(&layouts_); }
    ~LayoutsPageTest() override
    {
        // The page goes first, while the store it refers to is still installed. The chooser is
        // cleared as well, because a test may have set one that captures its local variables.
        page_.reset();
        LayoutStore::install(nullptr);
        AppChooser::setChooser({});
    }

    LayoutsPage& open()
    {
        // A second call builds the new page before the assignment destroys the old one. The page
        // is then shown, because isVisible() is true only for a widget whose ancestors are shown
        // too.
        page_ = std::make_unique<LayoutsPage>(PageContext{&store_, nullptr, {}}, layouts_);
        page_->resize(700, 900);
        page_->show();
        return *page_;
    }
    SectionCard* section(const QString& name) const
    {
        return page_->findChild<SectionCard*>(name);
    }
    // The sections shown under the switch.
    QStringList shownSections() const
    {
        QStringList names;
        // isHidden() looks at the card's own state, whether or not its parents are on screen.
        // Cards without an object name are skipped, and the order found is the order the
        // expectations compare.
        for (SectionCard* card : page_->findChildren<SectionCard*>())
            if (!card->isHidden() && !card->objectName().isEmpty())
                names << card->objectName();
        return names;
    }
    // Appends to what is stored and counts from 0 on each call. Adding 2 and then 1 gives "Saved
    // 0", "Saved 1", "Saved 0", so a name alone does not identify a layout.
    void addLayouts(int count, const QString& setup)
    {
        QList<WindowLayout> layouts = layouts_.layouts();
        for (int i = 0; i < count; ++i)
            layouts.append(RecordedLayouts::made(QStringLiteral("Saved %1").arg(i), setup));
        layouts_.setLayouts(std::move(layouts));
    }

    // The order of these members matters: the recorder needs the store, and the page needs both
    // stores. Destruction runs the other way round, so what a member refers to is still there when
    // it goes.
    PrefsStore store_{platform().scheduler()};
    LayoutStore layouts_{layoutsFolder(root()), platform().clock()};
    RecordedLayouts operations_{layouts_};
    std::unique_ptr<LayoutsPage> page_;
};

TEST_F(LayoutsPageTest, OffShowsTheSwitchAloneAndOnShowsEverySection)
{
    // The setting is off before the page is built, so this checks the state the page starts in.
    // The click further down then checks that the same page reveals its sections without being
    // opened again.
    store_.update([](AppPrefs& config) { config.layouts.enabled = false; });
    LayoutsPage& page = open();
    EXPECT_EQ(shownSections(), QStringList());
    ASSERT_NE(page.findChild<ModuleSwitch*>(), nullptr);
    page.findChild<ModuleSwitch*>()->toggle()->click();
    EXPECT_TRUE(store_.config().layouts.enabled);
    // Without another set-up, its section stays away.
    EXPECT_EQ(shownSections(),
              (QStringList{QStringLiteral("theseScreens"), QStringLiteral("restoreAutomatically"),
                           QStringLiteral("desktops"), QStringLiteral("savedLayouts"),
                           QStringLiteral("appsLeftAlone"), QStringLiteral("shortcuts")}));
}

TEST_F(LayoutsPageTest, ANewScreenSetupHasNothingToRestoreUntilSaved)
{
    LayoutsPage& page = open();
    EXPECT_FALSE(page.setupName()->isVisible());
    EXPECT_TRUE(page.nothingSaved()->isVisible());
    EXPECT_EQ(page.nothingSaved()->text(), QStringLiteral("Nothing saved for these screens yet."));
    EXPECT_FALSE(page.savedRow()->isVisible());
    EXPECT_FALSE(page.restore()->isEnabled());
    // Showing the page made no profile.
    EXPECT_TRUE(layouts_.profiles().isEmpty());

    // The click goes through the installed recorder, which changes the store. The page opened
    // earlier has to pick that change up by itself, as the checks that follow use the same page.
    page.saveNow()->click();
    EXPECT_EQ(operations_.calls, QStringList{QStringLiteral("saveAll")});
    EXPECT_TRUE(page.setupName()->isVisible());
    EXPECT_EQ(page.setupName()->text(), ScreenSetup::current().name);
    // The date abbreviated in the user's locale, with its short time.
    ASSERT_EQ(layouts_.profiles().size(), 1);
    // The arrangement is optional and is dereferenced on the next line, so the test has to stop
    // here if it is empty.
    ASSERT_TRUE(layouts_.profiles().first().main);
    // The stored time is UTC while the page shows local time. 09:30 UTC reads as 10:30 in a zone
    // one hour ahead, so the expected text is built from the converted value instead of being
    // written out.
    const QDateTime when = layouts_.profiles().first().main->date.toLocalTime();
    const QLocale locale;
    // A labelled value: the row's title "Saved", its value the date and the count.
    EXPECT_TRUE(page.savedRow()->isVisible());
    EXPECT_FALSE(page.nothingSaved()->isVisible());
    EXPECT_EQ(page.savedValue()->text(), abbreviatedDate(when.date(), locale) +
                                             QStringLiteral(" at ") +
                                             locale.toString(when.time(), QLocale::ShortFormat) +
                                             QStringLiteral(" · 2 windows"));
    QStringList titles;
    for (const QLabel* label : page.savedRow()->findChildren<QLabel*>())
        titles << label->text();
    EXPECT_EQ(titles.first(), QStringLiteral("Saved"));
    EXPECT_TRUE(page.restore()->isEnabled());
    page.restore()->click();
    EXPECT_EQ(operations_.calls.last(), QStringLiteral("restoreAll loud"));
}

TEST_F(LayoutsPageTest, AProfileWithoutArrangementShowsItsNameAndCannotRestore)
{
    // Called for its side effect alone: it stores a profile for the current screens with no
    // arrangement in it. That is the state between an unknown screen set-up and a saved one.
    layouts_.currentProfile();
    LayoutsPage& page = open();
    EXPECT_TRUE(page.setupName()->isVisible());
    EXPECT_TRUE(page.nothingSaved()->isVisible());
    EXPECT_FALSE(page.savedRow()->isVisible());
    EXPECT_FALSE(page.restore()->isEnabled());
}

TEST_F(LayoutsPageTest, ANewLayoutIsNamedAsTypedOnOneLineOrNumbered)
{
    // A name that is blank after trimming becomes "Layout" and the number of existing layouts plus
    // one, so two existing ones give "Layout 3". A line break inside a name turns into one space,
    // breaks at the end disappear, and 1000 characters are kept whole.
    const struct {
        QString typed;
        int existing;
        QString saved;
    } cases[] = {
        {QString(), 0, QStringLiteral("Layout 1")},
        {QStringLiteral(" \t "), 2, QStringLiteral("Layout 3")},
        {QStringLiteral("  Work\t"), 0, QStringLiteral("Work")},
        {QStringLiteral("Two\nlines\r\n"), 0, QStringLiteral("Two lines")},
        {QString(1000, QLatin1Char('x')), 0, QString(1000, QLatin1Char('x'))},
    };
    for (const auto& each : cases) {
        // The cases share one store, and the number in a default name depends on how many layouts
        // it holds. It is emptied and refilled so that no case counts the layouts of the one
        // before.
        layouts_.setLayouts({});
        addLayouts(each.existing, ScreenSetup::current().id);
        operations_.calls.clear();
        LayoutsPage& page = open();
        page.newName()->setText(each.typed);
        page.saveCurrent()->click();
        EXPECT_EQ(operations_.calls, QStringList{QStringLiteral("saveNamed ") + each.saved});
        EXPECT_TRUE(page.newName()->text().isEmpty());
        // Put first, its row at the top.
        ASSERT_EQ(page.layoutNames().size(), each.existing + 1);
        EXPECT_EQ(page.layoutNames().first()->text(), each.saved);
    }
}

TEST_F(LayoutsPageTest, TheNewNameFieldIsLabelledAndOnlyItsButtonSaves)
{
    LayoutsPage& page = open();
    ASSERT_TRUE(page.newNameLabel());
    EXPECT_TRUE(page.newNameLabel()->isVisible());
    EXPECT_EQ(page.newNameLabel()->text(), QStringLiteral("New layout name"));
    EXPECT_EQ(page.newNameLabel()->buddy(), page.newName());
    page.newName()->setText(QStringLiteral("Work"));
    // Return and the keypad's Enter are different key codes, so both are tried. Neither may save,
    // and the typed text has to stay in the field.
    QTest::keyClick(page.newName(), Qt::Key_Return);
    QTest::keyClick(page.newName(), Qt::Key_Enter);
    EXPECT_TRUE(operations_.calls.isEmpty());
    EXPECT_EQ(page.newName()->text(), QStringLiteral("Work"));
}

TEST_F(LayoutsPageTest, TheDesktopsNoteIsSmallerThanTheLayoutsCaption)
{
    open();
    const auto captionIn = [&](const QString& name, const QString& start) -> QLabel* {
        for (QLabel* label : section(name)->findChildren<QLabel*>())
            if (label->text().startsWith(start))
                return label;
        return nullptr;
    };
    QLabel* note = captionIn(QStringLiteral("desktops"), QStringLiteral("Windows on every"));
    QLabel* caption = captionIn(QStringLiteral("savedLayouts"), QStringLiteral("Keep several"));
    // The lookup gives null when no label starts with the wanted words. Stopping here keeps a
    // changed text from turning into a null dereference in the font comparisons.
    ASSERT_TRUE(note && caption);
    EXPECT_LT(note->font().pointSizeF(), caption->font().pointSizeF());
    // The expected size is read from a newly made caption instead of a fixed number, so the check
    // holds for whatever font the system uses. The page is its parent and deletes it.
    EXPECT_EQ(note->font().pointSizeF(),
              SettingsStyle::smallCaption(QStringLiteral("x"), page_.get())->font().pointSizeF());
    EXPECT_EQ(caption->font().pointSizeF(),
              SettingsStyle::caption(QStringLiteral("x"), page_.get())->font().pointSizeF());
}

TEST_F(LayoutsPageTest, ANameStoredOnSeveralLinesIsShownOnOneAndNotRewritten)
{
    QList<WindowLayout> stored{RecordedLayouts::made(QStringLiteral("Desk\nat home "), QString())};
    layouts_.setLayouts(stored);
    LayoutsPage& page = open();
    ASSERT_EQ(page.layoutNames().size(), 1);
    EXPECT_EQ(page.layoutNames().first()->text(), QStringLiteral("Desk at home"));
    // Comparing the whole list shows that the line break and the trailing space are still stored.
    // The joined name exists only in the field, and building the page saved nothing.
    EXPECT_EQ(layouts_.layouts(), stored);
}

TEST_F(LayoutsPageTest, RenamingSavesEachChangeAndKeepsTheFieldAndItsFocus)
{
    addLayouts(2, ScreenSetup::current().id);
    addLayouts(1, QStringLiteral("display-9"));
    LayoutsPage& page = open();
    page.activateWindow();
    // Keyboard focus belongs to the active window. Without this wait focusWidget() could still be
    // null when it is compared below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    const QList<QLineEdit*> fields = page.layoutNames();
    ASSERT_EQ(fields.size(), 3);
    QLineEdit* second = fields[1];
    second->setFocus();
    // Selecting everything makes the first key replace "Saved 1" instead of adding to it. Each of
    // the five keys then stores a name, so a page that rebuilt its rows on a store change would
    // lose the field after the first letter.
    second->selectAll();
    QTest::keyClicks(second, QStringLiteral("Focus"));
    EXPECT_EQ(layouts_.layouts()[1].name, QStringLiteral("Focus"));
    EXPECT_EQ(page.layoutNames()[1], second);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // On disk as soon as the write lands.
    platform::FileWriter::flushAll();
    // A second store on the same folder reads what was written to disk, not the memory of the
    // first one. The flush before it completes the pending write.
    LayoutStore reread(layoutsFolder(root()), platform().clock());
    EXPECT_EQ(reread.layouts()[1].name, QStringLiteral("Focus"));

    // Where each was saved; restoring one of other screens is offered too.
    const auto where = [&page](int row) {
        return page.layoutNames()[row]->parentWidget()->findChild<QLabel*>(QStringLiteral("where"))->text();
    };
    EXPECT_EQ(where(0), QStringLiteral("these screens"));
    EXPECT_EQ(where(2), QStringLiteral("other screens"));
    page.layoutNames()[2]->parentWidget()->findChild<QPushButton*>(QStringLiteral("restoreLayout"))->click();
    EXPECT_EQ(operations_.calls.last(), QStringLiteral("restoreNamed Saved 0"));

    // Removed at once, without a question.
    page.layoutNames()[0]->parentWidget()->findChild<QPushButton*>(QStringLiteral("remove"))->click();
    EXPECT_EQ(layouts_.layouts().size(), 2);
    EXPECT_EQ(page.layoutNames().size(), 2);
}

TEST_F(LayoutsPageTest, OtherScreenSetupsAreListedAndRemovedButNeverTheCurrentOne)
{
    LayoutProfile projector{QStringLiteral("display-7"), QStringLiteral("Projector"), std::nullopt};
    LayoutProfile desk{QStringLiteral("display-8|display-9"), QStringLiteral("Desk"),
                       RecordedLayouts::made(QStringLiteral("Desk"), QStringLiteral("display-8|display-9"))};
    layouts_.currentProfile();
    LayoutsPage& page = open();
    EXPECT_TRUE(page.otherSetups()->isHidden());

    // The two new profiles are added to the existing list, so the current set-up stays at index 0.
    // Three profiles must then give only two rows, because the current one is not listed.
    QList<LayoutProfile> profiles = layouts_.profiles();
    profiles << projector << desk;
    layouts_.setProfiles(profiles);
    ASSERT_FALSE(page.otherSetups()->isHidden());
    const QList<QWidget*> rows = page.otherSetups()->findChildren<QWidget*>(QStringLiteral("setup"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("setupName"))->text(), QStringLiteral("Projector"));
    // A set-up without an arrangement has an empty count, not a zero.
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("count"))->text(), QString());
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("count"))->text(), QStringLiteral("2 windows"));

    rows[0]->findChild<QPushButton*>(QStringLiteral("remove"))->click();
    ASSERT_EQ(layouts_.profiles().size(), 2);
    EXPECT_EQ(layouts_.profiles()[0].id, ScreenSetup::current().id);
    EXPECT_EQ(layouts_.profiles()[1].id, desk.id);
}

TEST_F(LayoutsPageTest, WindowCountsAgreeWithTheirNumber)
{
    const struct {
        int windows;
        const char* text;
    } cases[] = {{1, "1 window"}, {2, "2 windows"}, {5, "5 windows"}};
    QList<LayoutProfile> profiles = layouts_.profiles();
    for (const auto& row : cases) {
        WindowLayout layout = RecordedLayouts::made(QStringLiteral("Desk"), QStringLiteral("elsewhere-%1").arg(row.windows));
        // Builds that many default windows. Only their number matters here, with 1 as the single
        // case that takes the singular.
        layout.windows = QList<SavedWindow>(row.windows);
        profiles << LayoutProfile{layout.setupID, QStringLiteral("Setup %1").arg(row.windows), layout};
    }
    layouts_.setProfiles(profiles);
    LayoutsPage& page = open();
    const QList<QWidget*> rows = page.otherSetups()->findChildren<QWidget*>(QStringLiteral("setup"));
    ASSERT_EQ(rows.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->findChild<QLabel*>(QStringLiteral("count"))->text(), QLatin1String(cases[i].text));
}

TEST_F(LayoutsPageTest, AnAppAlreadyLeftAloneIsNotAddedTwice)
{
    store_.update([](AppPrefs& config) { config.layouts.ignoredApps = {QStringLiteral("org.example.a")}; });
    LayoutsPage& page = open();
    std::optional<QString> answer = QStringLiteral("org.example.a");
    // The answer is captured by reference, so assigning to it later changes what the next click on
    // the button chooses.
    AppChooser::setChooser([&answer](QWidget*) { return answer; });
    QPushButton* add = page.findChild<QPushButton*>(QStringLiteral("addApp"));
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(store_.config().layouts.ignoredApps, QStringList{QStringLiteral("org.example.a")});
    answer = QStringLiteral("org.example.b");
    add->click();
    EXPECT_EQ(store_.config().layouts.ignoredApps,
              (QStringList{QStringLiteral("org.example.a"), QStringLiteral("org.example.b")}));
    EXPECT_EQ(page.ignoredApps()->rowCount(), 2);
    // The shortcuts write their own fields.
    const HotKey recorded{1, {Mods::win, Mods::shift}, QStringLiteral("s")};
    // Emitting the signal stands in for pressing a shortcut, so the test covers the step from the
    // row to the stored field and not the recording of keys.
    emit page.findChild<HotKeyRow*>(QStringLiteral("saveKey"))->recorded(recorded);
    EXPECT_EQ(store_.config().layouts.saveKey, recorded);
}

} // namespace
