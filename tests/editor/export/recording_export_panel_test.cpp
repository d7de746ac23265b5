/*
 * Runs the export panel as its window would: settings go in, start() or measure() is called, and
 * the outcome is read from the phase, the output folder, the pasteboard or the preview card. The
 * fixture loads an editor once, and every panel made in a test works on that same editor, which is
 * how settings pass from one panel to the next. The jobs read generated sources, whose faults can
 * keep an export from finishing until it is cancelled. Exports end some time after start()
 * returns, so the tests wait for a phase before they look at the files.
 */
#include "editor/editor_packages.h"
#include "editor/export/export_test_source.h"
#include "editor/recording_editor_model.h"
#include "editor/export/recording_export_panel.h"
#include "platform/pasteboard.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_volumes.h"
#include "recorder/recording_preview.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Settings = RecordingExportSettings;
using PhaseKind = RecordingExportPanel::Phase::Kind;

namespace {

using SourceWatch = std::shared_ptr<std::shared_ptr<ExportTestSource::Watch>>;

// The faults and the watch are captured by value, because the panel keeps the maker after this
// call. The watch is a pointer to a pointer: the test holds the outer one from the start, and the
// inner one is filled in when a source is made.
RecordingExportPanel::JobMaker testJobs(ExportTestFaults faults = {}, SourceWatch watch = {})
{
    return [faults, watch](const RecordingEditorModel& editor, const Settings& settings) -> std::optional<RecordingExportJob> {
        RecordingExportJob job;
        job.source = exportTestSource(faults, watch);
        // Read when a job is made, so the job has the length of the cut at that moment.
        job.duration = editor.cut().duration;
        // Fixed, whatever the size of the package's pictures; the width of the sample picture is
        // checked against it.
        job.canvas = QSizeF(320, 180);
        job.settings = settings;
        return job;
    };
}

} // namespace

// Needs its package fully loaded before a panel is made, since the jobs take their length from the
// editor's cut.
class ExportPanelTest : public testing_support::SimDesktopTest {
protected:
    ExportPanelTest()
    {
        package_ = editor_testing::makePackage(root(), "Demo", 3);
        editor_ = std::make_unique<RecordingEditorModel>(package_);
        // Connected before load() is called, so the signal can't be missed however soon the
        // loading ends.
        QSignalSpy ended(editor_.get(), &RecordingEditorModel::loadEnded);
        editor_->load();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a constructor.
        EXPECT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
        QDir(root()).mkpath("out");
        out_ = QDir(root()).filePath("out");
    }

    // Each call makes a new panel on the shared editor, writing into out_ unless the test sets
    // another folder.
    std::unique_ptr<RecordingExportPanel> panel(ExportTestFaults faults = {}, SourceWatch watch = {})
    {
        auto made = std::make_unique<RecordingExportPanel>(editor_.get(), testJobs(faults, watch));
        made->setFolder(out_);
        return made;
    }

    // Returns false when the phase hasn't come within 60 s, so callers assert on the result.
    bool waitForPhase(RecordingExportPanel& panel, PhaseKind kind)
    {
        return testing_support::waitUntil([&] { return panel.phase().kind == kind; }, 60s);
    }

    QString package_;
    QString out_;
    // Panels hold a plain pointer to this. They are locals of the tests, so they are gone before
    // the fixture destroys the editor.
    std::unique_ptr<RecordingEditorModel> editor_;
};

TEST_F(ExportPanelTest, EachFormatKeepsItsOwnSettingsInTheProject)
{
    auto sheet = panel();
    EXPECT_EQ(sheet->settings(), Settings());
    Settings settings = sheet->settings();
    settings.fps = 60;
    sheet->setSettings(settings);
    settings.format = Settings::Format::gif;
    settings.destination = Settings::Destination::clipboard;
    // These settings still carry 60 fps from the mp4 ones. Changing the format brings up the gif's
    // own settings instead, and of the rest just the destination is kept.
    sheet->setSettings(settings);
    // A format never chosen: its defaults, with the destination kept.
    Settings gif;
    gif.format = Settings::Format::gif;
    gif.destination = Settings::Destination::clipboard;
    EXPECT_EQ(sheet->settings(), gif);
    gif.gifFps = 20;
    sheet->setSettings(gif);
    Settings back = gif;
    back.format = Settings::Format::mp4;
    // What is passed in has the gif's frame rate fields, yet the mp4 settings come back with the
    // 60 fps stored for them earlier.
    sheet->setSettings(back);
    EXPECT_EQ(sheet->settings().fps, 60);
    EXPECT_EQ(sheet->settings().destination, Settings::Destination::clipboard);
    EXPECT_EQ(editor_->exportMemory().settingsFor(Settings::Format::gif).gifFps, 20);
    EXPECT_EQ(editor_->exportMemory().last, Settings::Format::mp4);
    // The next sheet opens where this one left.
    EXPECT_EQ(panel()->settings(), sheet->settings());
    EXPECT_FALSE(sheet->exported().saveSubtitles);
}

TEST_F(ExportPanelTest, TooLittleFreeSpaceRefusesTheExport)
{
    // The simulated disk under root() has 1,000,000 bytes free, too few for this export. It is
    // refused with nothing written, not even a hidden partial file.
    desktop().volumes().mount(root(), "Disk", 1'000'000);
    auto sheet = panel();
    sheet->start();
    ASSERT_TRUE(waitForPhase(*sheet, PhaseKind::failed));
    EXPECT_TRUE(sheet->phase().message.startsWith(QLatin1String("Not enough space to export"))) << sheet->phase().message.toStdString();
    EXPECT_TRUE(QDir(out_).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Enough space: the same export goes through.
    desktop().volumes().setAvailableCapacity("Disk", 10'000'000'000);
    // A failed phase doesn't block the panel: it can be started again as it is.
    sheet->start();
    ASSERT_TRUE(waitForPhase(*sheet, PhaseKind::done));
}

TEST_F(ExportPanelTest, TheFolderIsMadeAndItsSpaceAskedOffTheMainThread)
{
    desktop().volumes().mount(root(), "Disk", 10'000'000'000);
    // Neither part of this path exists yet, so the export has to make both folders.
    const QString folder = QDir(root()).filePath("new/exports");
    auto sheet = panel();
    sheet->setFolder(folder);
    sheet->start();
    ASSERT_TRUE(waitForPhase(*sheet, PhaseKind::done));
    EXPECT_TRUE(QFileInfo(sheet->phase().file).absolutePath() == QFileInfo(folder).absoluteFilePath());
    // The simulated volumes note which folders were asked about on the main thread; a slow disk
    // would hold up the window there.
    EXPECT_FALSE(desktop().volumes().capacityRequestsOnMainThread().contains(folder));
}

TEST_F(ExportPanelTest, ANameThatClashesWithNothingIsChosen)
{
    // Demo.mp4 is taken, so the name moves on to "Demo 2". The subtitle file of that name doesn't
    // rule it out, since this export writes no subtitles.
    for (const char* name : {"Demo.mp4", "Demo 2.srt"}) {
        QFile file(QDir(out_).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto sheet = panel();
    std::vector<double> progress;
    // Connected before the start, so the first steps of the progress are noted too.
    QObject::connect(sheet.get(), &RecordingExportPanel::changed, [&] {
        if (sheet->phase().kind == PhaseKind::exporting)
            progress.push_back(sheet->phase().progress);
    });
    sheet->start();
    // start() enters the exporting phase before it returns, so the wait that follows can't be met
    // by a phase from before it.
    EXPECT_EQ(sheet->phase().kind, PhaseKind::exporting);
    ASSERT_TRUE(waitForPhase(*sheet, PhaseKind::done));
    EXPECT_EQ(QFileInfo(sheet->phase().file).fileName(), QStringLiteral("Demo 2.mp4"));
    EXPECT_FALSE(sheet->phase().copied);
    EXPECT_FALSE(sheet->running());
    ASSERT_FALSE(progress.empty());
    // Equal neighbours pass: the progress may pause but not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The next edit clears the result.
    editor_->openTab(RecordingEditorSidebar::canvas);
    sheet->editsChanged();
    EXPECT_EQ(sheet->phase().kind, PhaseKind::ready);
}

TEST_F(ExportPanelTest, TheFileIsNamedAfterTheEditorsNameMadeSafe)
{
    struct Case {
        const char* name;
        // A colon becomes a dot and a slash a dash. Dots and spaces are taken from the start and
        // spaces from the end, so the file isn't hidden. A name with nothing left falls back to
        // "Recording".
        const char* file;
    } cases[] = {{"Take: one/two", "Take. one-two.mp4"}, {" ..hidden ", "hidden.mp4"}, {"...", "Recording.mp4"}};
    for (const Case& c : cases) {
        editor_->setName(QString::fromUtf8(c.name));
        auto sheet = panel();
        sheet->start();
        ASSERT_TRUE(waitForPhase(*sheet, PhaseKind::done)) << c.name;
        EXPECT_EQ(QFileInfo(sheet->phase().file).fileName(), QString::fromUtf8(c.file)) << c.name;
        QFile::remove(sheet->phase().file);
    }
}

TEST_F(ExportPanelTest, AClipboardExportGoesToThePasteboard)
{
    auto sheet = panel();
    Settings settings = sheet->settings();
    settings.destination = Settings::Destination::clipboard;
    // Asked for on purpose: a clipboard export leaves the subtitles out all the same.
    settings.saveSubtitles = true;
    sheet->setSettings(settings);
    sheet->start();
    ASSERT_TRUE(waitForPhase(*sheet, PhaseKind::done));
    EXPECT_TRUE(sheet->phase().copied);
    EXPECT_FALSE(sheet->phase().subtitles);
    EXPECT_TRUE(sheet->phase().file.startsWith(RecordingExportPanel::clipboardFolder()));
    const auto uris = platform().pasteboard().data("text/uri-list");
    ASSERT_TRUE(uris);
    // An entry in a URI list may end with a line break, which would otherwise become part of the
    // path.
    EXPECT_EQ(QUrl(QString::fromUtf8(uris->trimmed())).toLocalFile(), sheet->phase().file);
}

TEST_F(ExportPanelTest, AFileExportShowsItsCardAndAClipboardExportNone)
{
    std::vector<RecordingPreview> cards;
    // The presenter is shared by the whole program and holds a reference to the local list of
    // cards.
    RecordingPreview::setPresenter([&](const RecordingPreview& card) { cards.push_back(card); });
    // Declared after the list, so it runs first. Without it, a later export would call a presenter
    // whose list is gone.
    const auto noPresenter = qScopeGuard([] { RecordingPreview::setPresenter({}); });
    const struct {
        Settings::Destination destination;
        bool card;
    } cases[] = {{Settings::Destination::file, true}, {Settings::Destination::clipboard, false}};
    for (const auto& c : cases) {
        cards.clear();
        auto sheet = panel();
        Settings settings = sheet->settings();
        settings.destination = c.destination;
        sheet->setSettings(settings);
        sheet->start();
        ASSERT_TRUE(waitForPhase(*sheet, PhaseKind::done));
        // The clipboard case ends with this check, as there is no card to look into.
        ASSERT_EQ(cards.size(), c.card ? 1u : 0u);
        if (!c.card)
            continue;
        EXPECT_EQ(cards[0].path, sheet->phase().file);
        EXPECT_EQ(cards[0].title, QStringLiteral("Video exported"));
        ASSERT_TRUE(cards[0].thumbnail);
        // The limit is on the longer side, so it holds for wide and tall pictures alike.
        EXPECT_LE(std::max(cards[0].thumbnail->width(), cards[0].thumbnail->height()),
                  RecordingExportPanel::previewThumbnailPixels);
        EXPECT_FALSE(cards[0].display);
        EXPECT_FALSE(cards[0].offersEdit);
    }
}

TEST_F(ExportPanelTest, StoppingAnExportReturnsToReadyAndWritesNothing)
{
    // Frames from 1 s on wait until cancelled, so this 3 s export can't finish before the stop.
    auto sheet = panel({.slowFrom = 1.0});
    sheet->start();
    ASSERT_TRUE(sheet->running());
    sheet->stop();
    ASSERT_TRUE(waitForPhase(*sheet, PhaseKind::ready));
    EXPECT_FALSE(sheet->running());
    // Hidden files are listed as well, so a partial file left by the stopped export would be
    // found.
    EXPECT_TRUE(QDir(out_).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A second stop finds nothing to stop.
    sheet->stop();
    EXPECT_EQ(sheet->phase().kind, PhaseKind::ready);
}

TEST_F(ExportPanelTest, APanelThatGoesWaitsForItsExportToStopReading)
{
    // The window closing mid-export: nothing of the export may read or paint after the panel
    // (and so the window and, at the end, the program) is gone.
    auto watch = std::make_shared<std::shared_ptr<ExportTestSource::Watch>>();
    // The very first frame waits until cancelled, so the export is sure to be under way when the
    // panel goes.
    auto sheet = panel({.slowFrom = 0.0}, watch);
    sheet->start();
    // The inner pointer is null until the export makes its source, so it is tested before the
    // count is read.
    ASSERT_TRUE(testing_support::waitUntil([&] { return *watch && (*watch)->requests.load() > 0; }, 30s));
    // The held read ends by a cancel, so the destructor has to cancel the export and then wait for
    // it; waiting alone would never end. The test's share of the watch keeps the counters readable
    // afterwards.
    sheet.reset();
    EXPECT_EQ((*watch)->reading.load(), 0);
    EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportPanelTest, TheEstimateComesAfterItsDelayAndOnlyTheNewestCounts)
{
    auto sheet = panel();
    sheet->measure();
    EXPECT_TRUE(sheet->estimating());
    advance(300ms);
    // The delay starts again from here: at the next check 600 ms have passed since the first call,
    // but 300 ms since this one.
    sheet->measure(); // cancels the first
    advance(300ms);
    EXPECT_TRUE(sheet->estimating());
    advance(300ms);
    // The delay runs on the simulated clock moved by advance(), while the measurement itself takes
    // real time and has to be waited for.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sheet->estimating(); }, 60s));
    ASSERT_TRUE(sheet->estimate());
    EXPECT_GT(sheet->estimate()->bytes, 0);
    sheet->makeSample();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sheet->sample().isNull(); }, 30s));
    // The sample is as wide as the canvas that testJobs gives.
    EXPECT_EQ(sheet->sample().width(), 320);
}
