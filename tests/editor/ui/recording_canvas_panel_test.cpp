/*
 * Drives a canvas panel built over a freshly loaded recording model, finding its widgets by object
 * name and working them as a person would. A change goes from widget to model, and the checks then
 * read the model's canvas, the texts and checked states of the panel, and the length of the undo
 * stack. Undo runs the same path backwards, so many cases step back and look at the widgets again.
 * The undo counts are absolute: each case starts from a new model, and moving or adding an action
 * shifts the numbers after it. Pictures of the panel are written along the way for people to look
 * at, and no check reads them.
 */
#include "brand/brand_fonts.h"
#include "editor/editor_packages.h"
#include "editor/recording_editor_files.h"
#include "editor/tracks/canvas/ui/recording_canvas_bar.h"
#include "editor/tracks/canvas/ui/recording_canvas_panel.h"
#include "editor/ui/controls/recording_centred_slider.h"
#include <QMenu>
#include "platform/serial_queue.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QDropEvent>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace canvas_panel_test {

using Background = RecordingCanvas::Background;

void saveShot(QWidget& widget, const QString& name)
{
    // Laid out as it would be shown.
    QCoreApplication::processEvents();
    // Saving a pixmap creates no folders, so without this the first run in a clean build tree
    // would write nothing.
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    // Grabbing renders the widget with its children even when it was never shown, which is how the
    // canvas bar gets its picture.
    widget.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
}

// GoogleTest builds a new fixture for each case, so model, panel and package start afresh and no
// undo step is carried from one case to the next.
class CanvasPanelTest : public testing_support::SimDesktopTest {
protected:
    CanvasPanelTest()
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Panel"));
        // The panel is given the model by reference and works on it directly; what the cases
        // change through model() is therefore what the panel has to follow.
        panel_ = std::make_unique<RecordingCanvasPanel>(*model_);
        panel_->resize(286, 900);
        panel_->show();
    }
    RecordingEditorModel& model() { return *model_; }
    RecordingCanvasPanel& panel() { return *panel_; }
    // Undoing takes a step off this count: a drag, its undo and two key presses leave 2, not 3.
    std::size_t steps() const { return model_->history().undoStack.size(); }
    template <typename T = QWidget>
    T* child(const QString& name)
    {
        // The search goes through the panel's whole widget tree, not just its direct children.
        // EXPECT is used since GoogleTest's ASSERT macros need a function returning void; the
        // wanted name is added to the failure message.
        T* found = panel_->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // QAbstractButton::click() does nothing on a disabled button, so a case has to bring the panel
    // into a state where the button is enabled first.
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    QString valueText(const QString& field) { return child<QLabel>("value-" + field)->text(); }
    // Asks whether the widget would show if the panel did: a hidden group between it and the panel
    // counts, the panel's own state on the screen does not.
    bool shown(const QString& name) { return child(name)->isVisibleTo(panel_.get()); }
    // Drags the slider of `field` through `values` (steps of its groove) and lets go.
    void drag(const QString& field, std::initializer_list<int> values)
    {
        QSlider* slider = child<QSlider>("slider-" + field);
        // Holding the slider down around the values makes Qt send its pressed and released
        // signals, which mark where a drag begins and ends. Setting values without them would look
        // like separate changes.
        slider->setSliderDown(true);
        for (const int value : values)
            slider->setValue(value);
        slider->setSliderDown(false);
    }
    // The centred slider of `field` telling `value`, then its end, as a click there does.
    void clickCentred(const QString& field, double value)
    {
        auto* slider = child<RecordingCentredSlider>("slider-" + field);
        // The signals are sent from outside, so the slider's own mouse handling is passed over and
        // just the panel's answer to them is exercised. A real drag with the mouse is played in
        // the colour look case.
        emit slider->changed(value);
        emit slider->ended();
    }
    QString picture(const QString& name)
    {
        QImage image(32, 16, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled before it is written.
        image.fill(Qt::red);
        const QString path = QDir(root()).filePath(name);
        EXPECT_TRUE(QImageWriter(path, "png").write(image));
        return path;
    }

    // The model stands before the panel because members are destroyed in reverse order: the panel
    // goes first, while the model it refers to is still alive.
    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingCanvasPanel> panel_;
};

TEST(CanvasPanelTexts, ValuesReadAsTheSlidersShowThem)
{
    // The default locale belongs to the whole process, so the one in force is kept here and put
    // back at the end, or later cases would format numbers differently.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    // Rounding is to whole units: 89.5 degrees reads 90 and 0.4 reads 0. Signed texts count
    // hundredths, so 0.25 reads +25, while -0.004 is -0.4 hundredths, rounds to 0 and loses its
    // sign. Negative values carry the true minus sign U+2212, not a hyphen.
    const struct {
        QString shown;
        QString expected;
    } cases[] = {
        {RecordingCanvasPanel::percent(0.6), "60 %"},   {RecordingCanvasPanel::percent(0), "0 %"},
        {RecordingCanvasPanel::percent(0.35), "35 %"},  {RecordingCanvasPanel::percent(0.08), "8 %"},
        {RecordingCanvasPanel::points(12), "12 pt"},     {RecordingCanvasPanel::degrees(315), "315°"},
        {RecordingCanvasPanel::degrees(89.5), "90°"},    {RecordingCanvasPanel::degrees(0.4), "0°"},
        {RecordingCanvasPanel::signedText(0.25), "+25"}, {RecordingCanvasPanel::signedText(-0.004), "0"},
        {RecordingCanvasPanel::signedText(-0.5), QString(QChar(0x2212)) + "50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, c.expected);
    EXPECT_EQ(RecordingCanvasPanel::colourPresets().size(), 16u);
    // Widget names count from 1 and this list from 0: the preset at index 1 is the swatch
    // "colour-2", the one checked when a fresh canvas first gets a colour backdrop.
    EXPECT_EQ(RecordingCanvasPanel::colourPresets()[1], RecordingCanvas().colour);
    EXPECT_EQ(RecordingCanvasPanel::colourPresets()[6].hex(), "#734DFA");
    QLocale::setDefault(QLocale(QLocale::French));
    // QLocale() is the French default by now, so the text must be formatted with the locale in
    // force at the call, with its own mark between the thousands. A locale stored earlier would
    // fail here.
    EXPECT_EQ(RecordingCanvasPanel::points(1234), QLocale().toString(1234) + " pt");
    QLocale::setDefault(before);
}

TEST_F(CanvasPanelTest, AFreshCanvasShowsNoBackdropAndItsFirstBackdropBringsPaddingCornersAndShadow)
{
    EXPECT_TRUE(child<QAbstractButton>("background-none")->isChecked());
    EXPECT_TRUE(shown("options-none"));
    EXPECT_FALSE(shown("options-colour"));
    EXPECT_EQ(valueText("padding"), "0 %");
    EXPECT_EQ(valueText("radius"), "0 pt");
    EXPECT_EQ(valueText("shadow"), "0 %");
    EXPECT_FALSE(child("advanced")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("border")->isChecked());
    EXPECT_FALSE(shown("borderOptions"));
    saveShot(panel(), "canvas-panel-fresh");

    // The first backdrop on an untouched canvas sets padding, radius and shadow along with the
    // background, all in one undo step, so a single undo would take them back together.
    click("background-colour");
    EXPECT_EQ(model().canvas().background, Background::colour);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(valueText("padding"), "8 %");
    EXPECT_EQ(valueText("radius"), "12 pt");
    EXPECT_EQ(valueText("shadow"), "60 %");
    EXPECT_TRUE(child("advanced")->isEnabled());
    EXPECT_TRUE(child<QAbstractButton>("colour-2")->isChecked());
    EXPECT_FALSE(child<QAbstractButton>("colour-1")->isChecked());
    // A swatch is named by its hex text for assistive tools, with no tooltip of its own.
    EXPECT_EQ(child<QAbstractButton>("colour-1")->accessibleName(), RecordingCanvasPanel::colourPresets().front().hex());
    EXPECT_TRUE(child<QAbstractButton>("colour-1")->toolTip().isEmpty());
    EXPECT_TRUE(child<QAbstractButton>("colourWell")->toolTip().isEmpty());
    EXPECT_EQ(panel().hexText(), "#F2F2F7");
    EXPECT_TRUE(shown("options-colour"));
    saveShot(panel(), "canvas-panel-colour");

    click("background-gradient");
    EXPECT_EQ(steps(), 2u);
    // Going from one backdrop to another keeps the padding it finds, here the 0.08 that came with
    // the colour.
    EXPECT_EQ(model().canvas().padding, 0.08);
    EXPECT_TRUE(child<QAbstractButton>("gradient-1")->isChecked());
    EXPECT_EQ(valueText("angle"), "315°");
    saveShot(panel(), "canvas-panel-gradient");

    click("gradient-3");
    EXPECT_EQ(model().canvas().gradient, RecordingGradient::presets()[2]);
    // Choosing no backdrop hides the gradient's options but leaves the chosen gradient stored,
    // ready for when that backdrop is picked again.
    click("background-none");
    EXPECT_EQ(model().canvas().gradient, RecordingGradient::presets()[2]);
    EXPECT_TRUE(shown("options-none"));
    EXPECT_FALSE(shown("options-gradient"));
    model().undo();
    EXPECT_EQ(model().canvas().background, Background::gradient);
    EXPECT_TRUE(child<QAbstractButton>("background-gradient")->isChecked());
}

TEST_F(CanvasPanelTest, ASliderDragIsOneStepAndAKeyIsOne)
{
    // The groove runs to 1000, which stands for a radius of 40. The values in between belong to
    // the same drag and add no steps.
    drag("radius", {100, 500, 1000});
    EXPECT_EQ(model().canvas().radius, 40);
    EXPECT_EQ(valueText("radius"), "40 pt");
    EXPECT_EQ(steps(), 1u);
    model().undo();
    EXPECT_EQ(model().canvas().radius, 0);
    EXPECT_EQ(child<QSlider>("slider-radius")->value(), 0);
    EXPECT_EQ(valueText("radius"), "0 pt");
    // The value stands in a box 44 wide, in the 11-pixel system font with digits of one width.
    const QLabel* value = child<QLabel>("value-radius");
    EXPECT_EQ(value->width(), 44);
    EXPECT_EQ(value->font(), BrandFonts::equalDigits(BrandFonts::system(11, QFont::Normal, QLabel().font())));

    // Each key press on a slider is a step of its own.
    QSlider* padding = child<QSlider>("slider-padding");
    padding->setFocus();
    QTest::keyClick(padding, Qt::Key_PageUp);
    QTest::keyClick(padding, Qt::Key_PageUp);
    // The undone drag has left the stack, so these are the two key presses alone.
    EXPECT_EQ(steps(), 2u);
    EXPECT_GT(model().canvas().padding, 0);

    click("background-gradient");
    // 250 of 1000 steps is a quarter turn, 90 degrees. That angle no longer matches a preset, so
    // none of the twelve gradient tiles may stay checked.
    drag("angle", {500, 250});
    EXPECT_EQ(model().canvas().gradient.angle, 90);
    EXPECT_EQ(valueText("angle"), "90°");
    for (int i = 1; i <= 12; ++i)
        EXPECT_FALSE(child<QAbstractButton>(QString("gradient-%1").arg(i))->isChecked());
    EXPECT_EQ(steps(), 4u);
}

TEST_F(CanvasPanelTest, TheHexFieldSetsAColourItReadsAndPutsBackOneItDoesNot)
{
    click("background-colour");
    QLineEdit* hex = child<QLineEdit>("hex");
    // Spaces around the text and small letters are accepted: 1e, 90 and ff are 30, 144 and 255,
    // stored as fractions of 255, and the field then shows its own tidy form.
    hex->setText(" #1e90ff ");
    QTest::keyClick(hex, Qt::Key_Return);
    EXPECT_EQ(model().canvas().colour, (RecordingColour{30 / 255.0, 144 / 255.0, 1, 1}));
    EXPECT_EQ(hex->text(), "#1E90FF");
    EXPECT_EQ(steps(), 2u);
    // A colour name and a hex text of five digits are both refused: the field returns to the
    // stored colour and no undo step is made.
    for (const QString text : {"red", "#12345"}) {
        hex->setText(text);
        QTest::keyClick(hex, Qt::Key_Return);
        EXPECT_EQ(hex->text(), "#1E90FF");
        EXPECT_EQ(steps(), 2u);
    }
    // What is typed stays while the colour does not change, and gives way when it does.
    hex->setText("#00");
    click("colour-1");
    EXPECT_EQ(hex->text(), "#FFFFFF");
    model().undo();
    EXPECT_EQ(hex->text(), "#1E90FF");
}

TEST_F(CanvasPanelTest, PickedColoursShowAtOnceAndGoIntoTheNextStep)
{
    click("background-colour");
    const RecordingColour before = model().canvas().colour;
    click("colourWell");
    auto* dialog = panel().findChild<QColorDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Each colour set in the dialog reaches the model at once, but the undo stack stays at the one
    // step made by the backdrop.
    dialog->setCurrentColor(QColor(255, 0, 0));
    dialog->setCurrentColor(QColor(0, 0, 255));
    EXPECT_EQ(model().canvas().colour, (RecordingColour{0, 0, 1, 1}));
    EXPECT_EQ(panel().hexText(), "#0000FF");
    EXPECT_EQ(steps(), 1u);
    // The corners' step starts from the state before the picking, so its undo restores both the
    // old colour and the smooth corners.
    click("corners-round");
    EXPECT_EQ(steps(), 2u);
    model().undo();
    EXPECT_EQ(model().canvas().colour, before);
    EXPECT_EQ(model().canvas().corners, RecordingCanvas::Corners::smooth);
    dialog->close();
}

TEST_F(CanvasPanelTest, TheBorderAndTheAdvancedShadowShowTheirStoredValues)
{
    QCheckBox* border = child<QCheckBox>("border");
    border->click();
    EXPECT_TRUE(model().canvas().border);
    EXPECT_TRUE(shown("borderOptions"));
    EXPECT_EQ(valueText("borderWidth"), "2 pt");
    EXPECT_EQ(valueText("borderOpacity"), "60 %");
    QSlider* width = child<QSlider>("slider-borderWidth");
    // The groove's ends stand for widths 1 and 20, so a border that is on cannot be dragged down
    // to 0.
    width->setValue(0);
    EXPECT_EQ(model().canvas().borderWidth, 1);
    width->setValue(1000);
    EXPECT_EQ(model().canvas().borderWidth, 20);
    // Switching the border off hides its options and keeps its width for the next time.
    border->click();
    EXPECT_FALSE(shown("borderOptions"));
    EXPECT_EQ(model().canvas().borderWidth, 20);
    saveShot(panel(), "canvas-panel-border-off");

    // The advanced button is disabled while the shadow is 0, as on this canvas without a backdrop,
    // and a click on it would do nothing; a shadow has to come first.
    drag("shadow", {500});
    auto* advanced = child<QToolButton>("advanced");
    advanced->click();
    EXPECT_TRUE(panel().advancedShadow());
    EXPECT_TRUE(shown("slider-shadowSize"));
    drag("shadow", {0});
    // Open, yet closed to changes while there is no shadow.
    EXPECT_FALSE(advanced->isEnabled());
    EXPECT_TRUE(shown("slider-shadowSize"));
    EXPECT_FALSE(child("slider-shadowSize")->isEnabled());
    EXPECT_TRUE(panel().advancedShadow());
    border->click();
    saveShot(panel(), "canvas-panel-border-shadow");
}

TEST_F(CanvasPanelTest, PicturesComeFromTheChooserOrADropAndAreKeptForLater)
{
    int asked = 0;
    std::function<void(const QString&)> answer;
    // This chooser counts the questions and keeps the answer without ever calling it, like a
    // dialog left open. The backdrop therefore must not change just because it was asked for.
    model().setPictureChooser([&](const QString&, RecordingEditorModel::PictureKinds,
                                  std::function<void(const QString&)> chosen) {
        ++asked;
        answer = std::move(chosen);
    });
    click("background-image");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model().canvas().background, Background::none);

    // A drop takes the first file, whatever the backdrop.
    click("background-gradient");
    // Qt's drag events hold a pointer to the mime data and do not own it, so it has to outlive
    // both of them.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(picture("first.png")), QUrl::fromLocalFile(picture("second.png"))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // The events go to the viewport, the part of a scroll area on which Qt delivers drops, and are
    // handled before sendEvent returns.
    QCoreApplication::sendEvent(panel().viewport(), &enter);
    EXPECT_TRUE(panel().dropping());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel().viewport(), &drop);
    EXPECT_FALSE(panel().dropping());
    // The new backdrop is not expected as soon as the drop returns: the save queue is emptied
    // first, then the wait lets events run until the model has switched.
    RecordingEditorFiles::saveQueue().drain();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model().canvas().background == Background::image; }));
    const std::optional<QString> kept = model().canvas().imageFile;
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->startsWith("background"));
    // Two files were dropped, and one is stored in the package.
    EXPECT_EQ(QDir(model().url()).entryList({"background-*"}, QDir::Files).size(), 1);
    EXPECT_TRUE(shown("options-image"));
    saveShot(panel(), "canvas-panel-image");

    click("background-colour");
    // With a picture already kept, returning to this backdrop uses it without asking; the button
    // for choosing a picture asks all the same.
    click("background-image");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model().canvas().imageFile, kept);
    click("chooseImage");
    EXPECT_EQ(asked, 2);
}

TEST_F(CanvasPanelTest, TheFrameSectionShowsTheOptionsOfTheChosenFrame)
{
    EXPECT_FALSE(shown("frameOptions"));
    // On a canvas with radius 0 the laptop frame brings a radius of 12 within its own step, and
    // taking the frame off leaves that radius in place.
    click("frame-laptop");
    EXPECT_EQ(model().canvas().frame.kind, RecordingFrameStyle::Kind::laptop);
    EXPECT_EQ(model().canvas().radius, 12);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(child<QAbstractButton>("frame-laptop")->isChecked());
    EXPECT_TRUE(child<QAbstractButton>("frameLook-light")->isChecked());
    EXPECT_FALSE(shown("title"));
    EXPECT_FALSE(shown("address"));
    click("frame-none");
    EXPECT_EQ(model().canvas().radius, 12);
    EXPECT_FALSE(shown("frameOptions"));

    const struct {
        QString tile;
        bool title;
        bool address;
    } cases[] = {{"frame-macWindow", true, false}, {"frame-pcWindow", true, false}, {"frame-browser", false, true}};
    for (const auto& c : cases) {
        click(c.tile);
        EXPECT_TRUE(shown("frameOptions")) << c.tile.toStdString();
        EXPECT_EQ(shown("title"), c.title) << c.tile.toStdString();
        EXPECT_EQ(shown("address"), c.address) << c.tile.toStdString();
    }
    // The tiles show each frame's picture, in the look chosen.
    std::vector<QImage> lightTiles;
    // The light tiles have to be taken before the look changes. They are stored in the order of
    // kinds(), so the same index finds the matching dark tile below.
    for (const RecordingFrameStyle::Kind kind : RecordingFrameStyle::kinds())
        lightTiles.push_back(child("frame-" + RecordingFrameStyle::raw(kind))->grab().toImage());
    click("frameLook-dark");
    EXPECT_EQ(model().canvas().frame.look, RecordingFrameStyle::Look::dark);
    for (std::size_t i = 0; i < lightTiles.size(); ++i) {
        const QString name = "frame-" + RecordingFrameStyle::raw(RecordingFrameStyle::kinds()[i]);
        const QImage dark = child(name)->grab().toImage();
        EXPECT_NE(dark, lightTiles[i]) << name.toStdString();
        // The picture's dark stand-in screen shows, not the tile's symbol.
        const auto shows = [](const QImage& picture, QColor colour) {
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // The differences of the three channels are added up, and a total of 6 leaves
                    // room for small rounding when the picture is drawn.
                    if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                            std::abs(c.blue() - colour.blue()) <= 6)
                        return true;
                }
            return false;
        };
        // About 66, 74, 97 in steps of 255. It must turn up in the dark tile and be absent from
        // the light one, so finding it proves that the look reached the drawing.
        const QColor standIn = QColor::fromRgbF(0.26f, 0.29f, 0.38f);
        EXPECT_TRUE(shows(dark, standIn)) << name.toStdString();
        EXPECT_FALSE(shows(lightTiles[i], standIn)) << name.toStdString();
    }
    EXPECT_EQ(child<QLineEdit>("address")->placeholderText(), "No address");

    // A name too long for its tile shrinks to 85 % on a frame tile, to 80 % on a backdrop tile.
    for (const auto& [name, least] : {std::pair{QString("frame-pcWindow"), 8.5}, {QString("look-3"), 8.5},
                                      {QString("background-none"), 8.0}}) {
        QWidget* tile = child(name);
        // Thirty pixels are too few for these names, which forces the smallest size: 8.5 and 8
        // pixels are 85 % and 80 % of 10.
        tile->setFixedWidth(30);
        QCoreApplication::processEvents();
        EXPECT_NEAR(tile->property("labelPixels").toDouble(), least, 1e-9) << name.toStdString();
        // A fixed width sets both the minimum and the maximum, so both are released before the
        // last picture is taken.
        tile->setMinimumWidth(0);
        tile->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    saveShot(panel(), "canvas-panel-frame-browser");
}

TEST_F(CanvasPanelTest, TypingAFramesTitleIsOneStepAndTheFieldFollowsUndo)
{
    click("frame-macWindow");
    auto* title = child<QLineEdit>("title");
    title->setFocus();
    QTest::keyClicks(title, "abc");
    EXPECT_EQ(model().canvas().frame.title, "abc");
    QTest::keyClick(title, Qt::Key_Return);
    // One step for the frame and one for the three letters, which Return closes. The "d" typed
    // next therefore opens a third, and the dark look makes the fourth.
    EXPECT_EQ(steps(), 2u);
    QTest::keyClicks(title, "d");
    // Another control's change ends the typing first: its own step follows.
    click("frameLook-dark");
    EXPECT_EQ(steps(), 4u);
    // Two undos take back the look and then the "d"; a third removes "abc" as a whole.
    model().undo();
    model().undo();
    EXPECT_EQ(title->text(), "abc");
    model().undo();
    EXPECT_EQ(model().canvas().frame.title, "");
    EXPECT_EQ(title->text(), "");

    // The address field shows the stored address when the browser frame is chosen.
    model().changeCanvas(false, [](RecordingCanvas& c) { c.frame.address = "example.org"; });
    // The address was stored while the window frame, which has no address field, was chosen, so
    // the field has to pick it up now.
    click("frame-browser");
    EXPECT_EQ(child<QLineEdit>("address")->text(), "example.org");
}

TEST_F(CanvasPanelTest, TheCanvasBarsFormatMenuIsOneStepAndItsLabelFollowsUndo)
{
    RecordingCanvasBar bar(model());
    EXPECT_EQ(bar.formatButton().text(), "Format: Auto");
    QStringList offered;
    for (QAction* choice : bar.formatMenu().actions())
        offered << choice->text();
    EXPECT_EQ(offered, QStringList({"Auto", "16:9", "9:16", "1:1", "4:3", "3:4"}));
    // Index 3 is 1:1 in the order checked above. Choosing it again below changes nothing and must
    // not add a second step.
    bar.formatMenu().actions()[3]->trigger();
    EXPECT_EQ(model().canvas().format, RecordingCanvas::Format::square);
    EXPECT_EQ(bar.formatButton().text(), "Format: 1:1");
    EXPECT_TRUE(bar.formatMenu().actions()[3]->isChecked());
    bar.formatMenu().actions()[3]->trigger();
    EXPECT_EQ(steps(), 1u);
    model().undo();
    EXPECT_EQ(bar.formatButton().text(), "Format: Auto");
    EXPECT_TRUE(bar.formatMenu().actions()[0]->isChecked());
    bar.resize(500, 30);
    saveShot(bar, "canvas-bar");
}

TEST_F(CanvasPanelTest, TheLookTilesShowTheirSamplesGradedByEachLook)
{
    // Neither tile is chosen, so no accent colour is on them: only the sample can bring colour.
    const auto colourful = [](const QImage& picture) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // The spread between the strongest and the weakest channel is 0 for a pure grey,
                // so a look in black and white stays under 40, while a pixel such as 200, 150, 120
                // has 80.
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(colourful(child("look-1")->grab().toImage()));   // warm
    EXPECT_FALSE(colourful(child("look-3")->grab().toImage()));  // black and white

    // The sample's corners are rounded off: the corner of its bounds shows the tile's face.
    const QImage warm = child("look-1")->grab().toImage();
    // Taken near the left edge at half height, as the tile's plain colour against which the other
    // pixels are measured.
    const QColor face = warm.pixelColor(2, warm.height() / 2);
    const auto far = [&](int x, int y) {
        const QColor c = warm.pixelColor(x, y);
        return std::abs(c.red() - face.red()) + std::abs(c.green() - face.green()) + std::abs(c.blue() - face.blue());
    };
    // Starts empty and grows by each pixel that differs clearly from the face, ending as the
    // bounds of the sample. The scan leaves out the lower third of the tile.
    QRect sample;
    for (int y = 0; y < warm.height() * 2 / 3; ++y)
        for (int x = 0; x < warm.width(); ++x)
            if (far(x, y) > 80)
                sample |= QRect(x, y, 1, 1);
    ASSERT_FALSE(sample.isEmpty());
    EXPECT_GT(far(sample.center().x(), sample.top() + 1), 80);
    // With square corners these pixels would belong to the sample and be as far from the face as
    // its top middle is; rounded off, they lie near the face.
    EXPECT_LT(far(sample.left(), sample.top()), 40);
    EXPECT_LT(far(sample.right(), sample.top()), 40);
}

TEST_F(CanvasPanelTest, TheColourLookKeepsItsFineControlsOverANewLook)
{
    EXPECT_FALSE(panel().fineControls());
    EXPECT_FALSE(shown("slider-exposure"));
    EXPECT_FALSE(shown("pointerToo"));
    click("fine");
    EXPECT_TRUE(shown("slider-exposure"));
    EXPECT_FALSE(child("lookReset")->isEnabled());
    EXPECT_EQ(child<QAbstractButton>("lookReset")->text(), "Back to the original colours");

    // By hundredths; close to 0 is no change at all.
    const struct {
        double at;
        double stored;
        QString text;
    } clicks[] = {{0.02, 0, "0"}, {0.03, 0.03, "+3"}, {-0.5, -0.5, QString(QChar(0x2212)) + "50"}};
    // 0.02 falls to 0 while 0.03 stays, so the pull towards no change ends between them.
    for (const auto& c : clicks) {
        const std::size_t before = steps();
        clickCentred("exposure", c.at);
        EXPECT_NEAR(model().canvas().colourLook.exposure, c.stored, 1e-9) << c.at;
        EXPECT_EQ(valueText("exposure"), c.text) << c.at;
        // At most one step, not exactly one, because the first click stores the 0 that was there
        // before.
        EXPECT_LE(steps(), before + 1) << c.at;
    }
    // A drag across the slider is one step.
    {
        auto* slider = child<RecordingCentredSlider>("slider-contrast");
        const int y = slider->height() / 2;
        const std::size_t before = steps();
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(slider->position(0.5)), y));
        QTest::mouseMove(slider, QPoint(int(slider->position(0.3)), y));
        QTest::mouseMove(slider, QPoint(int(std::lround(slider->position(0.2))), y));
        // The last position is rounded to the nearest pixel, not cut off, so that the value read
        // from it is the hundredth 0.2 expected further down.
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(std::lround(slider->position(0.2))), y));
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(slider->value(), model().canvas().colourLook.contrast);
    }
    click("look-4");
    EXPECT_EQ(model().canvas().colourLook.kind, RecordingColourLook::Kind::film);
    EXPECT_NEAR(model().canvas().colourLook.contrast, 0.2, 1e-9);
    EXPECT_EQ(child<QAbstractButton>("lookReset")->text(), "Back to the look as it was");
    saveShot(panel(), "canvas-panel-look");
    // The reset clears the adjustments and keeps the chosen look; with nothing left to clear, its
    // button is disabled again.
    click("lookReset");
    EXPECT_EQ(model().canvas().colourLook.exposure, 0);
    EXPECT_EQ(model().canvas().colourLook.contrast, 0);
    EXPECT_EQ(model().canvas().colourLook.kind, RecordingColourLook::Kind::film);
    EXPECT_FALSE(child("lookReset")->isEnabled());

    // A project with an adjustment shows the fine controls open.
    model().undo();
    RecordingCanvasPanel again(model());
    EXPECT_TRUE(again.fineControls());
}

} // namespace canvas_panel_test
