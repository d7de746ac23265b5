/*
 * Works the snapshots sheet as a user would, through its buttons, folder rows and menus, and
 * checks both the sheet and the store behind it. The window state's request makes the window's
 * sheets present it, and closing the sheet clears that request. Form entries become rules in the
 * store, and the store's rules and run outcomes come back as rows. Runs finish in the background,
 * so a test waits for them before it reads an outcome from a row. A sheet pointer is good for one
 * opening and is fetched again after the next.
 */
#include "explorer/command_fixture.h"
#include "explorer/panes/pane_state.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/sheets/snapshot_view.h"
#include "explorer/tools/snapshot_store.h"
#include "explorer/window_sheets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace explorer_testing;

namespace {

// The snapshots sheet over real folders, presented by a window's sheets as the main window
// does, on a store of the test's own.
class SnapshotViewTest : public CommandTest {
protected:
    ~SnapshotViewTest() override
    {
        // The order matters. The host goes first and takes along the sheets, which refer to the
        // state and the store; after that, runs still copying are waited for while the store and
        // the folders exist.
        host_.reset();
        settle();
        waitForRuns();
    }

    // Opens the sheet from a window on `relative`.
    SnapshotView* open(const QString& relative = QString())
    {
        state_ = openWindow(relative);
        host_ = std::make_unique<QWidget>();
        host_->resize(900, 700);
        state_->setWindow(host_.get());
        // The host widget is its parent and deletes it, hence the plain pointer in the fixture.
        sheets_ = new WindowSheets(*state_, host_.get());
        sheets_->setSnapshotStore(store_);
        host_->show();
        // Comes last, because the sheet is built during this call and needs the window and the
        // store by then. The pointer returned next is null if no sheet came up.
        state_->setShowSnapshots(true);
        return sheets_->snapshots();
    }
    void waitForRuns()
    {
        ASSERT_TRUE(testing_support::waitUntil([&] { return store_.running().isEmpty(); }));
        // One more pass, so that whatever the outcome has queued for the sheet arrives before a
        // test reads the rows.
        QApplication::processEvents();
    }
    static QPushButton* button(QWidget* sheet, const char* name)
    {
        // Object names are what ties these tests to the sheet's widgets. An unknown name gives
        // null here, while text() below uses its label directly and so needs a name that exists.
        return sheet->findChild<QPushButton*>(QLatin1String(name));
    }
    static QString text(QWidget* row, const char* name)
    {
        return row->findChild<QLabel*>(QLatin1String(name))->text();
    }
    static QStringList menuTexts(SnapshotRuleRow* row)
    {
        QStringList texts;
        // A menu is made afresh for each call and reflects the rule as it is now, so a test can
        // compare the items before and after a run. Separators are listed as "-".
        const std::unique_ptr<QMenu> menu = row->makeMenu();
        for (QAction* action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    static void trigger(SnapshotRuleRow* row, const QString& item)
    {
        const std::unique_ptr<QMenu> menu = row->makeMenu();
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                action->trigger();
                // Leaves at once: the action may have closed the sheet or removed this very row,
                // so the row is not used again.
                return;
            }
        }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    static void keep(QWidget* sheet, const QString& name)
    {
        QApplication::processEvents();
        const QImage picture = sheet->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        // The picture is written to disk when this variable names a folder. Without it, the check
        // is just that the sheet can be drawn.
        const QString folder = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name + ".png"));
    }

    // Declared before the state and the host so that it is destroyed after them; the sheet holds
    // on to this store.
    SnapshotStore store_;
    std::unique_ptr<WindowState> state_;
    std::unique_ptr<QWidget> host_;
    WindowSheets* sheets_ = nullptr;
};

TEST_F(SnapshotViewTest, OpensOnTheWindowsFolderWithTheAddButtonsOff)
{
    makeFile("Documents/notes.txt");
    SnapshotView* sheet = open("Documents");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), SnapshotView::frame);
    EXPECT_EQ(sheet->sourceRow()->folder(), path("Documents"));
    EXPECT_EQ(sheet->sourceRow()->shownText(), path("Documents"));
    EXPECT_FALSE(sheet->destinationRow()->folder());
    // Text shown in place of a path. folder() stays empty, so a caller can tell this from a folder
    // that was chosen.
    EXPECT_EQ(sheet->destinationRow()->shownText(), "Pick a folder");
    EXPECT_EQ(sheet->frequency(), SnapshotFrequency::daily);
    EXPECT_EQ(sheet->keepStepper()->value(), 10);
    EXPECT_EQ(sheet->keepStepper()->text(), "Keep last 10");
    // The source is already filled in from the window, so the missing destination is what keeps
    // both add buttons off.
    EXPECT_FALSE(button(sheet, "addRule")->isEnabled());
    EXPECT_FALSE(button(sheet, "addAndSnapshot")->isEnabled());
    EXPECT_TRUE(button(sheet, "addAndSnapshot")->isDefault());
    EXPECT_EQ(button(sheet, "addAndSnapshot")->text(), "Add && Snapshot Now"); // no mnemonic
    // isVisibleTo asks whether the label would show along with the sheet, so the answer does not
    // depend on whether the window is on the screen.
    EXPECT_FALSE(sheet->findChild<QLabel*>("error")->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->showsEmptyNotice());
    EXPECT_EQ(sheet->findChild<QLabel*>("empty")->text(), "No snapshot rules yet.");
    keep(sheet, "snapshotsEmpty");

    // Close (as Escape) ends it and clears the request; a new opening starts afresh.
    sheet->destinationRow()->setFolder(path("Backups"));
    button(sheet, "close")->click();
    EXPECT_FALSE(state_->showSnapshots());
    EXPECT_EQ(sheets_->snapshots(), nullptr);
    state_->setShowSnapshots(true);
    sheet = sheets_->snapshots();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->destinationRow()->folder());
    // This is what Escape calls on a dialog; it has to clear the request just as the Close button
    // does.
    sheet->reject();
    EXPECT_FALSE(state_->showSnapshots());

    // The request cleared by the state closes the sheet.
    state_->setShowSnapshots(true);
    // A QPointer, because the sheet is deleted later and not within the call. snapshots() is null
    // at once, but the widget itself goes when events are next handled, hence the wait.
    QPointer<SnapshotView> shown = sheets_->snapshots();
    state_->setShowSnapshots(false);
    EXPECT_EQ(sheets_->snapshots(), nullptr);
    EXPECT_TRUE(testing_support::waitUntil([&] { return shown.isNull(); }));
}

TEST_F(SnapshotViewTest, RecentsProposesNoFolder)
{
    state_ = openWindow();
    waitForListing(*state_->activePane(),
                   [&] { state_->activePane()->navigate(PaneState::recentsURL()); });
    // Built directly, without a window's sheets, from the address of the Recents listing. No
    // folder lies behind that address, so the source row starts empty instead of showing it.
    SnapshotView sheet(store_, state_->activePane()->currentURL(), {});
    EXPECT_FALSE(sheet.sourceRow()->folder());
    EXPECT_EQ(sheet.sourceRow()->shownText(), "Pick a folder");
}

TEST_F(SnapshotViewTest, Texts)
{
    const std::pair<SnapshotFrequency::Value, const char*> labels[] = {
        {SnapshotFrequency::manual, "Manual only"},
        {SnapshotFrequency::hourly, "Every hour"},
        {SnapshotFrequency::daily, "Every day"},
        {SnapshotFrequency::weekly, "Every week"}};
    for (const auto& [frequency, label] : labels)
        EXPECT_EQ(SnapshotView::frequencyLabel(frequency), label);
    // Zero means no limit, so it gets wording of its own and not "Keep last 0".
    const std::pair<qint64, const char*> keeps[] = {{0, "Keep all snapshots"},
                                                    {1, "Keep last 1"},
                                                    {10, "Keep last 10"},
                                                    {200, "Keep last 200"}};
    for (const auto& [keep, text] : keeps)
        EXPECT_EQ(SnapshotView::keepText(keep), text);
    const std::pair<qsizetype, const char*> counts[] = {
        {0, "0 snapshots"}, {1, "1 snapshot"}, {2, "2 snapshots"}, {12, "12 snapshots"}};
    for (const auto& [count, text] : counts)
        EXPECT_EQ(SnapshotView::countText(count), text);
    EXPECT_EQ(SnapshotView::lastRunText(std::nullopt), "Never run");
    // The default locale decides how the date is written, so it is fixed to one whose result is
    // known. It holds for the whole process, which is why it is set again below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The time 14:07:09 appears as 2:07 PM: seconds are dropped and the hour follows the locale's
    // 12-hour form.
    const QDateTime run(QDate(2024, 3, 5), QTime(14, 7, 9));
    // (The locale data may put a narrow no-break space before "PM".)
    EXPECT_EQ(SnapshotView::lastRunText(run).replace(QChar(0x202f), ' '),
              "Last: Mar 5, 2024 at 2:07 PM");
    QLocale::setDefault(QLocale::system());

    // The stepper stays within 0 and 200, and reads its count.
    makeFolder("Documents");
    SnapshotView sheet(store_, path("Documents"), {});
    QSpinBox* stepper = sheet.keepStepper();
    // Values outside the range are pulled to its nearest end: -1 becomes 0 and 201 becomes 200.
    const std::tuple<int, int, const char*> steps[] = {{0, 0, "Keep all snapshots"},
                                                       {-1, 0, "Keep all snapshots"},
                                                       {1, 1, "Keep last 1"},
                                                       {201, 200, "Keep last 200"}};
    for (const auto& [asked, value, shown] : steps) {
        stepper->setValue(asked);
        EXPECT_EQ(stepper->value(), value);
        EXPECT_EQ(stepper->text(), shown);
    }
    stepper->setValue(0);
    // Stepping down from 0 stays there and does not wrap round to 200. Stepping up from 0 goes
    // from keeping everything to keeping a single snapshot.
    stepper->stepDown();
    EXPECT_EQ(stepper->value(), 0);
    stepper->stepUp();
    EXPECT_EQ(stepper->text(), "Keep last 1");
}

TEST_F(SnapshotViewTest, AddingChecksTheDestinationAndKeepsTheForm)
{
    makeFile("Documents/notes.txt");
    makeFolder("Documents/Inner");
    makeFolder("Documents copy");
    SnapshotView* sheet = open();
    sheet->sourceRow()->setFolder(path("Documents"));
    const QString refusal = "Choose where to save snapshots outside the folder you are backing up.";
    // Accepted destinations follow refused ones, so the run through the list also shows that a
    // good add clears the earlier error. The last case is the parent of the source, which is
    // allowed.
    const struct {
        const char* destination;
        bool added;
    } cases[] = {
        {"Documents", false},     {"Documents/", false}, {"Documents/Inner", false},
        {"Documents copy", true}, {".", true},
    };
    qsizetype rules = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        sheet->destinationRow()->setFolder(path(c.destination));
        // Enabled even for a destination that will be refused: the buttons depend on both folders
        // being chosen, and the nesting is checked on the click.
        ASSERT_TRUE(button(sheet, "addAndSnapshot")->isEnabled());
        button(sheet, "addRule")->click();
        rules += c.added ? 1 : 0;
        EXPECT_EQ(store_.configs().size(), rules);
        EXPECT_EQ(sheet->error(), c.added ? std::nullopt : std::optional<QString>(refusal));
        EXPECT_EQ(sheet->findChild<QLabel*>("error")->isVisibleTo(sheet), !c.added);
        // The form keeps its folders.
        EXPECT_EQ(sheet->sourceRow()->folder(), path("Documents"));
        // The row holds the clean form, so "Documents/" loses its slash and "." becomes the
        // temporary folder itself.
        EXPECT_EQ(sheet->destinationRow()->folder(), QDir::cleanPath(path(c.destination)));
    }

    // A refused "Add & Snapshot Now" starts nothing.
    sheet->destinationRow()->setFolder(path("Documents/Inner"));
    button(sheet, "addAndSnapshot")->click();
    EXPECT_EQ(store_.configs().size(), rules);
    EXPECT_TRUE(store_.running().isEmpty());
    EXPECT_EQ(sheet->error(), refusal);

    // The same form twice: two rules with the same settings.
    sheet->destinationRow()->setFolder(path("Documents copy"));
    sheet->setFrequency(SnapshotFrequency::weekly);
    sheet->keepStepper()->setValue(3);
    button(sheet, "addRule")->click();
    button(sheet, "addRule")->click();
    EXPECT_FALSE(sheet->error());
    ASSERT_EQ(store_.configs().size(), rules + 2);
    const SnapshotConfig& last = store_.configs().last();
    // Two of the five cases were accepted, so rules is 2 and this is the first of the two rules
    // just added; the second is the last of the list.
    const SnapshotConfig& before = store_.configs()[rules];
    EXPECT_NE(last.id, before.id);
    // The two rules are compared field by field because their ids differ, which would make the
    // rules as a whole unequal.
    for (const SnapshotConfig& config : {before, last}) {
        EXPECT_EQ(config.source, path("Documents"));
        EXPECT_EQ(config.destination, path("Documents copy"));
        EXPECT_EQ(config.frequency, SnapshotFrequency::weekly);
        EXPECT_EQ(config.keep, 3);
        EXPECT_FALSE(config.lastRun);
    }
    EXPECT_TRUE(store_.running().isEmpty()); // "Add Rule" does not run
    ASSERT_EQ(sheet->rows().size(), rules + 2);
    EXPECT_EQ(text(sheet->rows().last(), "lastRun"), "Never run");
    EXPECT_EQ(text(sheet->rows().last(), "count"), "0 snapshots");
    EXPECT_FALSE(sheet->showsEmptyNotice());
}

TEST_F(SnapshotViewTest, AddAndSnapshotNowCopiesTheFolder)
{
    makeFile("Documents/notes.txt", "notes");
    makeFile("Documents/Inner/deep.txt", "deep");
    makeFolder("Backups");
    SnapshotView* sheet = open("Documents");
    sheet->destinationRow()->setFolder(path("Backups"));
    button(sheet, "addAndSnapshot")->click();
    ASSERT_EQ(store_.configs().size(), 1);
    ASSERT_EQ(sheet->rows().size(), 1);
    SnapshotRuleRow* row = sheet->rows().first();
    EXPECT_EQ(text(row, "name"), "Documents");
    // The run shows in its row while it copies, and its outcome after.
    if (!store_.running().isEmpty()) {
        EXPECT_TRUE(row->isRunning());
        EXPECT_TRUE(row->findChild<QWidget*>("busy")->isVisibleTo(row));
        // The busy sign takes the button's place while the rule runs, and waiting for the run
        // brings the button back.
        EXPECT_FALSE(button(row, "snapshotNow")->isVisibleTo(row));
    }
    waitForRuns();
    // The same row object is still in use: an outcome changes the row in place, so the pointer
    // taken before the run stays good.
    EXPECT_FALSE(row->isRunning());
    EXPECT_TRUE(button(row, "snapshotNow")->isVisibleTo(row));
    ASSERT_EQ(row->snapshots().size(), 1);
    const QString snapshot = row->snapshots().first();
    EXPECT_TRUE(QFileInfo(snapshot).fileName().startsWith("Documents – "));
    EXPECT_EQ(QFileInfo(snapshot).path(), path("Backups"));
    QFile copied(snapshot + "/Inner/deep.txt");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "deep");
    EXPECT_EQ(text(row, "count"), "1 snapshot");
    EXPECT_TRUE(text(row, "lastRun").startsWith("Last: "));
    EXPECT_FALSE(row->findChild<QLabel*>("lastError")->isVisibleTo(row));

    // "Snapshot Now" makes another.
    button(row, "snapshotNow")->click();
    waitForRuns();
    EXPECT_EQ(text(row, "count"), "2 snapshots");
    EXPECT_EQ(row->snapshots().size(), 2);
}

TEST_F(SnapshotViewTest, AFailedRunShowsItsErrorInItsRow)
{
    makeFolder("Backups");
    SnapshotConfig rule;
    // This folder is never made. The rule can still be added, and the failure comes when it runs.
    rule.source = path("Gone");
    rule.destination = path("Backups");
    ASSERT_TRUE(store_.add(rule));
    SnapshotView* sheet = open();
    ASSERT_EQ(sheet->rows().size(), 1);
    SnapshotRuleRow* row = sheet->rows().first();
    EXPECT_EQ(text(row, "lastRun"), "Never run");
    button(row, "snapshotNow")->click();
    waitForRuns();
    ASSERT_TRUE(store_.configs().first().lastError);
    auto* error = row->findChild<QLabel*>("lastError");
    EXPECT_TRUE(error->isVisibleTo(row));
    // The row shows the store's text unchanged, so the wording of a failure is decided in one
    // place.
    EXPECT_EQ(error->text(), *store_.configs().first().lastError);
    // A failed run has a date as well, while the count below stays at 0 because nothing was left
    // in the destination.
    EXPECT_TRUE(text(row, "lastRun").startsWith("Last: "));
    EXPECT_EQ(text(row, "count"), "0 snapshots");
}

TEST_F(SnapshotViewTest, TheRowChangesShowsAndDeletesItsRule)
{
    makeFile("Documents/notes.txt");
    makeFolder("Backups");
    SnapshotConfig rule;
    rule.source = path("Documents");
    rule.destination = path("Backups");
    rule.keep = 4;
    ASSERT_TRUE(store_.add(rule));
    SnapshotView* sheet = open();
    ASSERT_EQ(sheet->rows().size(), 1);
    SnapshotRuleRow* row = sheet->rows().first();
    EXPECT_EQ(row->findChild<ElidedText*>("folders")->text(),
              path("Documents") + "  →  " + path("Backups"));

    // The frequency changes in the store at once, and nothing else does.
    row->chooseFrequency(SnapshotFrequency::hourly);
    // A copy of the original rule with one field changed. Comparing whole rules shows that the id,
    // the folders and keep = 4 came through the change untouched.
    SnapshotConfig expected = rule;
    expected.frequency = SnapshotFrequency::hourly;
    EXPECT_EQ(store_.configs().first(), expected);
    EXPECT_EQ(row->findChild<QComboBox*>("frequency")->currentText(), "Every hour");
    EXPECT_EQ(sheet->rows().first(), row); // the same row, changed

    // No snapshot yet: nothing to open.
    EXPECT_EQ(menuTexts(row), (QStringList{"Show Snapshots", "-", "Delete Rule"}));
    button(row, "snapshotNow")->click();
    waitForRuns();
    EXPECT_EQ(menuTexts(row),
              (QStringList{"Show Snapshots", "Open Latest Snapshot", "-", "Delete Rule"}));

    // "Open Latest Snapshot" closes the sheet and opens the snapshot in a new tab after the
    // current one.
    const QString newest = row->snapshots().first();
    trigger(row, "Open Latest Snapshot");
    EXPECT_FALSE(state_->showSnapshots());
    EXPECT_EQ(state_->tabs().size(), 2);
    EXPECT_EQ(selectedIndex(*state_), 1);
    EXPECT_EQ(state_->activePane()->currentURL(), newest);

    // "Show Snapshots" does the same with the destination.
    state_->selectTab(-1);
    state_->setShowSnapshots(true);
    sheet = sheets_->snapshots();
    ASSERT_NE(sheet, nullptr);
    trigger(sheet->rows().first(), "Show Snapshots");
    EXPECT_FALSE(state_->showSnapshots());
    EXPECT_EQ(state_->tabs().size(), 3);
    EXPECT_EQ(selectedIndex(*state_), 1);
    EXPECT_EQ(state_->activePane()->currentURL(), path("Backups"));

    // "Delete Rule" takes the row away at once; the snapshot stays.
    state_->setShowSnapshots(true);
    sheet = sheets_->snapshots();
    // The row leaves rows() at once, but it is deleted later, because the action that removes it
    // comes from the row's own menu.
    QPointer<SnapshotRuleRow> gone = sheet->rows().first();
    trigger(gone, "Delete Rule");
    EXPECT_TRUE(store_.configs().isEmpty());
    EXPECT_TRUE(sheet->rows().isEmpty());
    EXPECT_TRUE(sheet->showsEmptyNotice());
    EXPECT_TRUE(QFileInfo(newest).isDir());
    // Deletions put off with deleteLater wait for the event loop. Sending them here makes the row
    // go now, so that the next line can check it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(state_->showSnapshots()); // deleting does not close the sheet
}

TEST_F(SnapshotViewTest, FolderRowsTakeTheFirstDroppedFolderAndThePanelsChoice)
{
    makeFile("a.txt");
    makeFile("b.txt");
    makeFolder("Docs");
    makeFolder("Pics");
    const auto url = [&](const char* relative) { return QUrl::fromLocalFile(path(relative)); };
    const struct {
        const char* name;
        QList<QUrl> dropped;
        std::optional<QString> folder;
    } drops[] = {
        {"a file, then a folder", {url("a.txt"), url("Docs")}, path("Docs")},
        {"a folder, then a file", {url("Pics"), url("a.txt")}, path("Pics")},
        {"two folders", {url("Pics"), url("Docs")}, path("Pics")},
        {"files only", {url("a.txt"), url("b.txt")}, std::nullopt},
        {"a folder that is gone", {url("Gone")}, std::nullopt},
        {"not a file", {QUrl("https://example.com/Docs")}, std::nullopt},
    };
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.name);
        // A new row for each case, so that a folder taken in an earlier case cannot pass for the
        // result of this one.
        SnapshotFolderRow row("Folder", "Pick the folder to back up");
        // The return value says whether a folder was taken. Files are passed over on the way to
        // the first folder, and a web address is not taken even though its last part looks like a
        // folder's name.
        EXPECT_EQ(row.takeDrop(drop.dropped), drop.folder.has_value());
        EXPECT_EQ(row.folder(), drop.folder);
    }

    // The panel starts in the bound folder; OK binds its folder in clean form, OK without one
    // unbinds, Cancel changes nothing.
    SnapshotFolderRow row("Save to", "Pick where backups are stored");
    std::optional<QString> answer = path("Docs/../Pics/");
    QString message;
    QStringList starts;
    // Replaces the real folder dialog, which would wait for a user, and records the prompt and the
    // starting folder it was given.
    row.setPanel([&](QWidget*, const QString& asked, const QString& start) {
        message = asked;
        starts.append(start);
        return answer;
    });
    row.choose();
    EXPECT_EQ(message, "Pick where backups are stored");
    EXPECT_EQ(row.folder(), path("Pics"));
    answer = std::nullopt;
    row.choose();
    EXPECT_EQ(row.folder(), path("Pics"));
    answer = QString();
    row.choose();
    EXPECT_FALSE(row.folder());
    // With nothing bound, it starts in the home folder, never the program's working folder.
    EXPECT_EQ(starts, (QStringList{QDir::homePath(), path("Pics"), path("Pics")}));

    // In the sheet, the panels start where the window is; the panel's choice enables the add
    // buttons.
    SnapshotView* sheet = open("Docs");
    QStringList sheetStarts;
    // Set once on the sheet, this serves the source row and the destination row alike.
    sheet->setFolderPanel([&](QWidget*, const QString&, const QString& start) {
        sheetStarts.append(start);
        return path("Pics");
    });
    sheet->destinationRow()->findChild<QPushButton*>("choose")->click();
    EXPECT_EQ(sheet->destinationRow()->folder(), path("Pics"));
    EXPECT_TRUE(button(sheet, "addRule")->isEnabled());
    // Without a folder of its own, the source panel has to fall back on the window's folder, Docs.
    // It must not start in Pics, which the destination row has by now.
    sheet->sourceRow()->setFolder(std::nullopt);
    sheet->sourceRow()->findChild<QPushButton*>("choose")->click();
    EXPECT_EQ(sheetStarts, (QStringList{path("Docs"), path("Docs")}));
}

TEST(SheetPickerFolder, StartsAtTheFirstExistingFolderElseHome)
{
    QTemporaryDir where;
    ASSERT_TRUE(where.isValid());
    const QString folder = QDir(where.path()).filePath("Docs");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(where.path()).filePath("a.txt");
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    // The candidates are tried in order, and the first that exists as a folder wins, in its clean
    // form. An empty path has to be skipped, as Qt would take it for the working folder.
    const struct {
        const char* name;
        std::optional<QString> first;
        std::optional<QString> second;
        QString start;
    } cases[] = {
        {"its own folder", folder, where.path(), folder},
        {"its own folder, spelt loosely", folder + "/../Docs/", std::nullopt, folder},
        {"none, then the other", std::nullopt, folder, folder},
        {"empty, then the other", QString(), folder, folder},
        {"a file is no folder", file, std::nullopt, QDir::homePath()},
        {"a folder that is gone", folder + "/gone", std::nullopt, QDir::homePath()},
        {"nothing at all", std::nullopt, std::nullopt, QDir::homePath()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetParts::pickerFolder({c.first, c.second}), c.start) << c.name;
}

TEST_F(SnapshotViewTest, PictureOfTheSheetWithRules)
{
    makeFile("Documents/notes.txt");
    makeFile("Photos/Holiday with a rather long name/img.jpg");
    makeFolder("Backups");
    SnapshotConfig documents;
    documents.source = path("Documents");
    documents.destination = path("Backups");
    SnapshotConfig photos;
    photos.source = path("Photos");
    photos.destination = path("Backups/Photos");
    photos.frequency = SnapshotFrequency::weekly;
    // The outcome is filled in by hand, so this row shows a date and an error without a run.
    photos.lastRun = QDateTime::currentDateTime();
    photos.lastError = "“Photos” could not be copied: No space left on device";
    ASSERT_TRUE(store_.add(documents));
    ASSERT_TRUE(store_.add(photos));
    // Run before the sheet opens, so the row has to find the snapshot already in the folder when
    // it is built, rather than learn of it from a run it watched.
    store_.run(documents.id);
    waitForRuns();
    SnapshotView* sheet = open("Documents");
    // The same folder as the source, so the add is refused and the list stays at two rows while
    // the error line is in the picture.
    sheet->destinationRow()->setFolder(path("Documents"));
    button(sheet, "addRule")->click(); // the refusal shows under the form
    ASSERT_EQ(sheet->rows().size(), 2);
    EXPECT_EQ(text(sheet->rows()[0], "count"), "1 snapshot");
    keep(sheet, "snapshotsSheet");
}

} // namespace
