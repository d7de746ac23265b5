/*
 * Drives the export form the way a user would and compares its named widgets with the settings and
 * phase of the panel behind it. The fixture loads a small package into an editor, builds a panel
 * over that editor and a view over both. The panel gets its job from a callback that reads the
 * fixture's canvas and background fields, so a test alters those and emits changed() to make the
 * form follow. Tests of opening and reopening the tab work on a sidebar's own panel and view
 * instead. Exports end asynchronously, so a test waits for the phase before it reads the result.
 */
#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "editor/recording_editor_model.h"
#include "editor/export/recording_export_panel.h"
#include "editor/ui/recording_export_panel_view.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_volumes.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using Settings = RecordingExportSettings;
using Format = Settings::Format;

class ExportPanelViewTest : public testing_support::SimDesktopTest {
protected:
    ExportPanelViewTest()
    {
        editor_ = std::make_unique<RecordingEditorModel>(editor_testing::makePackage(root(), "Demo", 2));
        // The spy is connected before load(), so the signal is counted even if loading ends before
        // load() returns.
        QSignalSpy ended(editor_.get(), &RecordingEditorModel::loadEnded);
        editor_->load();
        // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor
        // can't use. Loading has to end before the callback below reads the cut's duration.
        EXPECT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
        panel_ = std::make_unique<RecordingExportPanel>(
            editor_.get(), [this](const RecordingEditorModel& editor, const Settings& settings) {
                // The canvas and background are read at the time of the call, not when the panel
                // is built. This is what lets a test change them later.
                RecordingExportJob job;
                job.duration = editor.cut().duration;
                job.canvas = canvas_;
                job.canvasHasBackground = background_;
                job.settings = settings;
                return std::optional<RecordingExportJob>(job);
            });
        view_ = std::make_unique<RecordingExportPanelView>(*panel_, *editor_);
        view_->resize(286, 800);
        view_->show();
    }

    // Tells whether the widget would show if the view itself did, so the answer doesn't hang on
    // the window being on screen. A name that isn't found fails the test here, which keeps a
    // mistyped name from passing as a hidden row.
    bool shown(const char* name) const
    {
        auto* widget = view_->findChild<QWidget*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget && widget->isVisibleTo(view_.get());
    }
    QWidget* widget(const char* name) const { return view_->findChild<QWidget*>(QLatin1String(name)); }
    // Hands the panel a changed copy of its whole settings, so the fields that a test doesn't name
    // keep their values.
    void set(const std::function<void(Settings&)>& change)
    {
        Settings settings = panel_->settings();
        change(settings);
        panel_->setSettings(settings);
    }

    bool background_ = true;
    QSizeF canvas_ = QSizeF(1920, 1080);
    // The order of these three matters: members are destroyed in reverse, so the view goes before
    // the panel and editor it was given by reference, and the panel before the editor it points
    // to.
    std::unique_ptr<RecordingEditorModel> editor_;
    std::unique_ptr<RecordingExportPanel> panel_;
    std::unique_ptr<RecordingExportPanelView> view_;
};

TEST_F(ExportPanelViewTest, TheRowsFollowTheFormat)
{
    struct Case {
        Format format;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // The formats run one after the other on the same view, so each case also checks that the rows
    // of the format before it went away. A name in neither list isn't checked for that format.
    const Case cases[] = {
        {Format::mp4, {"resolution", "fps", "quality", "codec", "sizeLine"}, {"gifWidth", "gifFps", "gifNote", "keepTransparency"}},
        {Format::gif, {"gifWidth", "gifFps", "gifNote", "gifSizeLine"}, {"resolution", "fps", "quality", "codec", "sizeLine"}},
        {Format::mov, {"resolution", "quality", "keepTransparency", "transparencyNote"}, {"gifWidth"}},
        {Format::m4a, {"quality"}, {"resolution", "fps", "codec", "sizeLine", "gifSizeLine", "gifWidth", "keepTransparency"}},
    };
    for (const Case& c : cases) {
        set([&](Settings& s) { s.format = c.format; });
        for (const char* name : c.shown)
            EXPECT_TRUE(shown(name)) << name << " for " << RecordingExportSettings::name(c.format).toStdString();
        for (const char* name : c.hidden)
            EXPECT_FALSE(shown(name)) << name << " for " << RecordingExportSettings::name(c.format).toStdString();
    }
    set([](Settings& s) { s.format = Format::mp4; });
    // Coming back from m4a, the line has to be filled again. The fixture's canvas is 1920 × 1080
    // and the resolution is 1080p, so the size is the canvas's own.
    EXPECT_EQ(qobject_cast<QLabel*>(widget("sizeLine"))->text(), QStringLiteral("1920 × 1080 px"));
}

// A failed export says why in the sheet's own font, not the small print of its notes, in
// orange.
TEST_F(ExportPanelViewTest, AFailureIsSaidInTheSheetsFontInOrange)
{
    // No folder is set first, unlike in the tests that wait for a finished export; this one counts
    // on the start ending in a failure.
    panel_->start();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return panel_->phase().kind == RecordingExportPanel::Phase::Kind::failed; }));
    auto* failure = qobject_cast<QLabel*>(widget("failure"));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isVisibleTo(view_.get()));
    EXPECT_TRUE(failure->text().startsWith(QStringLiteral("⚠ "))) << failure->text().toStdString();
    EXPECT_EQ(failure->font().pointSizeF(), view_->font().pointSizeF());
    EXPECT_LT(qobject_cast<QLabel*>(widget("sizeLine"))->font().pointSizeF(), view_->font().pointSizeF());
    EXPECT_TRUE(failure->wordWrap());
    const QImage drawn = failure->grab().toImage();
    bool orange = false;
    for (int y = 0; y < drawn.height() && !orange; ++y)
        for (int x = 0; x < drawn.width() && !orange; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // Orange here means strong red, far less blue, and green between the two. For example
            // (230, 130, 30) passes: 230 > 150, 230 - 30 = 200 > 100 and 30 < 130 < 230. Grey
            // fails on red minus blue, and pure red fails because its green isn't above its blue.
            // One such pixel is enough, since smoothed letter edges blend with the background.
            orange = c.red() > 150 && c.red() - c.blue() > 100 && c.green() > c.blue() && c.green() < c.red();
        }
    EXPECT_TRUE(orange);
}

TEST_F(ExportPanelViewTest, TheFiveResolutionsAreOfferedWhateverTheCanvas)
{
    auto* resolution = qobject_cast<QComboBox*>(widget("resolution"));
    ASSERT_TRUE(resolution);
    const auto items = [resolution] {
        QStringList texts;
        for (int i = 0; i < resolution->count(); ++i)
            texts << resolution->itemText(i);
        return texts;
    };
    // A size larger than the canvas is offered too: the export never enlarges, so it gives
    // the canvas's own size.
    const QStringList all{"Original", "4K", "1440p", "1080p", "720p"};
    // Landscape, portrait, a canvas above 1080p and one below the smallest choice.
    for (const QSizeF canvas : {QSizeF(1280, 720), QSizeF(1920, 1080), QSizeF(1080, 1920), QSizeF(3840, 2160),
                                QSizeF(640, 480)}) {
        canvas_ = canvas;
        // The canvas is a field of the fixture, so the panel can't notice the change; the signal
        // is sent by hand.
        emit panel_->changed();
        EXPECT_EQ(items(), all) << canvas.width() << "x" << canvas.height();
        EXPECT_EQ(resolution->currentText(), QStringLiteral("1080p")) << canvas.width() << "x" << canvas.height();
    }
    // The setting the project keeps is left as it was.
    EXPECT_EQ(panel_->settings().resolution, Settings::Resolution::fhd);
}

TEST_F(ExportPanelViewTest, TransparencyNeedsACanvasWithoutBackground)
{
    set([](Settings& s) { s.format = Format::mov; });
    // With a background there is nothing to see through: the box is off and a note stands by it.
    // Once the background goes, the note leaves and the codec choice is replaced by a text,
    // without the box being touched.
    EXPECT_FALSE(widget("keepTransparency")->isEnabled());
    EXPECT_TRUE(shown("transparencyNote"));
    EXPECT_TRUE(shown("codec"));
    background_ = false;
    emit panel_->changed();
    EXPECT_TRUE(widget("keepTransparency")->isEnabled());
    EXPECT_FALSE(shown("transparencyNote"));
    EXPECT_FALSE(shown("codec"));
    EXPECT_TRUE(shown("codecText"));
}

TEST_F(ExportPanelViewTest, TheClipboardDestinationChangesTheAction)
{
    auto* button = qobject_cast<QPushButton*>(widget("export"));
    EXPECT_EQ(button->text(), QStringLiteral("Export"));
    EXPECT_TRUE(shown("folderLine"));
    set([](Settings& s) { s.destination = Settings::Destination::clipboard; });
    EXPECT_EQ(button->text(), QStringLiteral("Export and copy"));
    EXPECT_FALSE(shown("folderLine"));
    // The simulated desktop's own words for showing the file.
    EXPECT_EQ(qobject_cast<QPushButton*>(widget("reveal"))->text(), QStringLiteral("Show in Finder"));
    // Choosing in the form writes the panel's settings.
    auto* format = qobject_cast<QComboBox*>(widget("format"));
    // The item is found by the format stored as its data, so the order of the list doesn't matter.
    format->setCurrentIndex(format->findData(int(Format::gif)));
    // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so the test sends
    // it itself.
    emit format->activated(format->currentIndex());
    EXPECT_EQ(panel_->settings().format, Format::gif);
    // Choosing a format must not reset the destination set earlier.
    EXPECT_EQ(panel_->settings().destination, Settings::Destination::clipboard);
}

TEST_F(ExportPanelViewTest, TheCheckerboardCoversTheDrawing)
{
    // The counts fit squares of 8 pixels, rounded up so that a partial square still covers the
    // edge: 300 / 8 = 37.5 gives 38 and 150 / 8 = 18.75 gives 19.
    EXPECT_EQ(RecordingCheckerboard::squares(QSize(300, 150)), QSize(38, 19));
    EXPECT_EQ(RecordingCheckerboard::squares(QSize(0, 0)), QSize(0, 0));
    RecordingCheckerboard board;
    board.resize(16, 16);
    QImage drawn(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before alpha is read from it.
    drawn.fill(Qt::transparent);
    // Empty flags leave out the window background that render() draws by default; it would fill
    // the clear squares.
    board.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_GT(qAlpha(drawn.pixel(2, 2)), 0);  // column 0, row 0: grey
    EXPECT_EQ(qAlpha(drawn.pixel(10, 2)), 0); // its right neighbour: clear
    EXPECT_EQ(qAlpha(drawn.pixel(2, 10)), 0); // below it: clear
    // This pixel lies in the same grey square as (2, 2), so only the rounding can make it clear.
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);  // the rounded corner: clear
}

// After an export, done or failed, the tab opened again offers a new export with the last
// settings rather than the old result.
TEST_F(ExportPanelViewTest, EachOpeningOfTheTabOffersANewExport)
{
    using Kind = RecordingExportPanel::Phase::Kind;
    RecordingExportSidebar sidebar(*editor_);
    editor_->showExport();
    ASSERT_TRUE(sidebar.panel());
    // The reference is kept across closing and reopening, so the sidebar must hold on to the same
    // panel.
    RecordingExportPanel& sheet = *sidebar.panel();
    sheet.setFolder(root());
    Settings settings = sheet.settings();
    settings.fps = 60;
    sheet.setSettings(settings);
    auto* button = sidebar.view()->findChild<QPushButton*>(QStringLiteral("export"));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->icon().isNull());
    // Starts an export and waits for the given end; an export that ends the other way runs into
    // the time limit and gives false.
    const auto exportsTo = [&](Kind kind) {
        sheet.start();
        return testing_support::waitUntil([&] { return sheet.phase().kind == kind; }, std::chrono::seconds(60));
    };
    // Closes and reopens the tab, then asks for all three: the ready phase, unchanged settings and
    // a visible Export button.
    const auto reopened = [&] {
        editor_->closeExport();
        editor_->showExport();
        return sheet.phase().kind == Kind::ready && sheet.settings() == settings && button->isVisibleTo(sidebar.view());
    };
    ASSERT_TRUE(exportsTo(Kind::done));
    EXPECT_FALSE(button->isVisibleTo(sidebar.view()));
    // "Open" goes through the recorder's opener: where no program plays the video, it logs so
    // and shows nothing.
    desktop().workspace().setLaunchesSucceed(false);
    CaptureToast::shared().clearLastMessage();
    // The log may already hold errors, so only those after this count are looked at below.
    const qsizetype errors = desktop().systemLog().errors().size();
    for (QPushButton* open : sidebar.view()->findChildren<QPushButton*>())
        if (open->text() == QStringLiteral("Open"))
            open->click();
    // The opener works on its own queue.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const QStringList since = desktop().systemLog().errors().mid(errors);
            // Exactly one entry: a second would mean that the video was opened twice.
            return since.size() == 1 &&
                   since.front().startsWith(QStringLiteral("Recording: the video couldn't be opened: "));
        },
        std::chrono::seconds(60)));
    // Delivers what the opener may have queued for this thread, so that a late toast would be
    // caught by the next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
    desktop().workspace().setLaunchesSucceed(true);
    EXPECT_TRUE(reopened());
    // A failure (too little space) gives way the same.
    desktop().volumes().mount(root(), "Disk", 1'000'000);
    ASSERT_TRUE(exportsTo(Kind::failed));
    EXPECT_TRUE(reopened());
    // And the new export runs.
    desktop().volumes().setAvailableCapacity("Disk", 10'000'000'000);
    EXPECT_TRUE(exportsTo(Kind::done));
}

// Asked for again while the tab shows (the top bar's Export once more), the panel measures
// anew and the tab to go back to stays the one before.
TEST_F(ExportPanelViewTest, ExportAskedForAgainMeasuresAnew)
{
    RecordingExportSidebar sidebar(*editor_);
    editor_->openTab(RecordingEditorSidebar::audio);
    editor_->showExport();
    ASSERT_TRUE(sidebar.panel());
    RecordingExportPanel& sheet = *sidebar.panel();
    EXPECT_TRUE(sheet.estimating());
    advance(std::chrono::milliseconds(700));
    // The first measuring must be over, or estimating() being true after the second showExport()
    // would prove nothing.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sheet.estimating(); }, std::chrono::seconds(60)));
    editor_->showExport();
    EXPECT_TRUE(sheet.estimating());
    EXPECT_EQ(editor_->lastTab(), RecordingEditorSidebar::audio);
}

TEST_F(ExportPanelViewTest, TheFootIsAsTallAsThePageItShows)
{
    // Ready: the Export button alone; the done page's lines and the progress row take no room
    // under it (they would squeeze the settings' scroll area above).
    auto* actions = view_->findChild<QStackedWidget*>();
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->currentIndex(), 0);
    QWidget* ready = actions->currentWidget();
    // A QStackedWidget normally asks for the room of its largest page, so these hold only if the
    // stack goes by its current page.
    EXPECT_EQ(actions->sizeHint().height(), ready->sizeHint().height());
    EXPECT_EQ(actions->minimumSizeHint().height(), ready->minimumSizeHint().height());
    // Lets pending layout work run before the real height is read.
    QApplication::processEvents();
    EXPECT_EQ(actions->height(), ready->sizeHint().height());
}

// Return presses the Export button from anywhere in the window, and only while it can be pressed.
TEST_F(ExportPanelViewTest, ReturnExportsFromTheWindow)
{
    using Kind = RecordingExportPanel::Phase::Kind;
    panel_->setFolder(root());
    view_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
    auto* format = qobject_cast<QComboBox*>(widget("format"));
    // The focus is on a combo box, so Return has to reach the button from another widget.
    format->setFocus();
    // Not while the button is off.
    auto* button = qobject_cast<QPushButton*>(widget("export"));
    button->setEnabled(false);
    QTest::keyClick(format, Qt::Key_Return);
    EXPECT_EQ(panel_->phase().kind, Kind::ready);
    button->setEnabled(true);
    QTest::keyClick(format, Qt::Key_Return);
    EXPECT_NE(panel_->phase().kind, Kind::ready);
    // Either end will do; the wait keeps the export from still running when the fixture is
    // destroyed.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return panel_->phase().kind == Kind::done || panel_->phase().kind == Kind::failed; },
        std::chrono::seconds(60)));
}

// The masks notice shows its symbol beside its words.
TEST_F(ExportPanelViewTest, TheMasksNoticeHasItsSymbol)
{
    QWidget* notice = widget("masksNotice");
    ASSERT_TRUE(notice);
    bool symbol = false;
    // The symbol is a separate label under the same parent, so the search starts there and passes
    // over the notice itself.
    for (const QLabel* label : notice->parentWidget()->findChildren<QLabel*>())
        symbol = symbol || (label != notice && !label->pixmap().isNull());
    EXPECT_TRUE(symbol);
}
