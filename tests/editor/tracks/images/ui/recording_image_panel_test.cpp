// The image inspector: its values, its edits as undo steps, a missing or damaged picture.
#include "editor/tracks/images/ui/image_view_values.h"
#include "editor/tracks/images/ui/recording_image_panel.h"
#include "editor/ui/controls/recording_slider_row.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>

#include <gtest/gtest.h>

namespace image_panel_test {

using image_view_values::imageFrom;
using image_view_values::shotPath;

namespace Ops = RecordingImageOperations;
using Selection = RecordingEditorModel::Selection;

// Opens the inspector for one overlay of a loaded model. Tests work its widgets by object name and
// check both the text shown and the overlay stored in the model, counting undo steps from the
// moment the panel opens.
class ImagePanelTest : public testing_support::SimDesktopTest {
protected:
    // `images` must not be empty, since the panel is opened for the first one. With `stored` false
    // the package gets no picture file, which is how the missing state is reached.
    RecordingImagePanel& open(const RecordingImageList& images, bool stored = true)
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Panel", 20, {}, 10));
        if (stored)
            image_view_values::storePicture(model_->url());
        Ops::changeImages(*model_, false, [&](const RecordingImageList&) { return images; });
        // Laying down the images is itself an edit, so the count starts after it.
        base_ = model_->history().undoStack.size();
        id_ = images.front().id;
        panel_ = std::make_unique<RecordingImagePanel>(*model_, id_);
        panel_->resize(280, 900);
        return *panel_;
    }
    RecordingImage shown() const { return Ops::track(*model_).images.front(); }
    std::size_t steps() const { return model_->history().undoStack.size() - base_; }
    // Gives the first widget of that name that is not hidden within the panel, or null.
    // isVisibleTo() is asked because the panel itself is never shown, which would make isVisible()
    // false throughout. Null therefore means "not offered to the user", and the tests rely on
    // that.
    template <typename Widget> Widget* find(const QString& name) const
    {
        for (Widget* widget : panel_->findChildren<Widget*>(name))
            if (widget->isVisibleTo(panel_.get()))
                return widget;
        return nullptr;
    }
    // The label must be there and visible; find() returning null is not handled.
    QString value(const char* name) const { return find<QLabel>(QStringLiteral("value-") + name)->text(); }
    // The slider told `values` as a drag of its thumb, then let go.
    void drag(const char* name, std::initializer_list<double> values)
    {
        // The named slider sits directly in its row, and it is the row that carries the signals.
        auto* row = qobject_cast<RecordingSliderRow*>(find<QSlider>(QStringLiteral("slider-") + name)->parentWidget());
        ASSERT_TRUE(row) << name;
        // The signals are emitted on the row by hand, so exact values such as 1.26 reach the
        // panel. released() comes last because it ends the drag, and with it the undo step.
        row->slider()->setSliderDown(true);
        for (const double v : values)
            emit row->moved(v, true);
        row->slider()->setSliderDown(false);
        emit row->released();
    }

    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingImagePanel> panel_;
    QUuid id_;
    std::size_t base_ = 0;
};

TEST(ImagePanelTexts, LabelsAndValuesReadInTheLocale)
{
    // Both directions run from -1 through 0 to 1. A value outside that range in either one, as in
    // the last two rows, falls back to "Middle".
    const struct {
        int across, down;
        const char* label;
    } places[] = {{-1, -1, "Top left"},     {0, -1, "Top middle"},   {1, -1, "Top right"},
                  {-1, 0, "Middle left"},   {0, 0, "Middle"},        {1, 0, "Middle right"},
                  {-1, 1, "Bottom left"},   {0, 1, "Bottom middle"}, {1, 1, "Bottom right"},
                  {2, 0, "Middle"},         {-1, 5, "Middle"}};
    for (const auto& p : places)
        EXPECT_EQ(RecordingImagePanel::placeLabel(p.across, p.down), p.label) << p.across << "," << p.down;
    // Rounded to whole percents, and not capped at 100.
    EXPECT_EQ(RecordingImagePanel::percent(0.25), "25 %");
    EXPECT_EQ(RecordingImagePanel::percent(0.333), "33 %");
    EXPECT_EQ(RecordingImagePanel::percent(3), "300 %");
    // Halves round away from zero on both sides; rounding them upwards would turn -44.5 into -44.
    EXPECT_EQ(RecordingImagePanel::degrees(44.5), QStringLiteral("45\u00B0"));
    EXPECT_EQ(RecordingImagePanel::degrees(-44.5), QStringLiteral("-45\u00B0"));
    EXPECT_EQ(RecordingImagePanel::seconds(0), "None");
    EXPECT_EQ(RecordingImagePanel::seconds(0.5), "0.5 s");
}

TEST(ImagePanelTexts, SizeScalesBothSidesWithinTheirBounds)
{
    RecordingImage image = imageFrom(1, 5);
    // Going from 0.4 to 0.2 wide is a factor of 0.5, so the height goes from 0.2 to 0.1.
    const std::optional<RecordingImage> smaller = RecordingImagePanel::sized(image, 0.2);
    ASSERT_TRUE(smaller);
    EXPECT_NEAR(smaller->width, 0.2, 1e-9);
    EXPECT_NEAR(smaller->height, 0.1, 1e-9);
    // A very flat image: 0.4 to 0.02 is a factor of 0.05, which would make the height 0.001. It is
    // held at 0.01 instead, so the proportions give way to the lower bound.
    image.height = 0.02;
    const std::optional<RecordingImage> floor = RecordingImagePanel::sized(image, 0.02);
    EXPECT_NEAR(floor->width, 0.02, 1e-9);
    EXPECT_NEAR(floor->height, 0.01, 1e-9);
    // Zero, negative and non-finite sizes give no image at all, so a caller has nothing to store.
    for (const double bad : {0.0, -1.0, std::nan(""), double(INFINITY)})
        EXPECT_FALSE(RecordingImagePanel::sized(image, bad)) << bad;
}

TEST_F(ImagePanelTest, ShowsTheImagesValues)
{
    RecordingImage image = imageFrom(1, 5);
    image.opacity = 0.333;
    image.rotation = -45;
    image.fadeIn = 0;
    image.fadeOut = 0.5;
    open({image});
    // The size slider stands for the width, 0.4 here.
    EXPECT_EQ(value("size"), "40 %");
    EXPECT_EQ(value("opacity"), "33 %");
    EXPECT_EQ(value("rotation"), QStringLiteral("-45\u00B0"));
    EXPECT_EQ(value("fadeIn"), "None");
    EXPECT_EQ(value("fadeOut"), "0.5 s");
    EXPECT_EQ(find<QLabel>("name")->text(), "Logo.png");
    EXPECT_TRUE(find<QLabel>("name")->toolTip().isEmpty());
    EXPECT_TRUE(find<QCheckBox>("keepRatio")->isChecked());
    EXPECT_FALSE(find<QWidget>("missing"));
    // The name is "place-", then the direction across, a hyphen and the direction down: 1 and -1
    // are right and top.
    EXPECT_EQ(find<QAbstractButton>("place-1--1")->toolTip(), "Top right");
}

TEST_F(ImagePanelTest, SlidersStoreRoundedValuesAsOneStepADrag)
{
    open({imageFrom(1, 5)});
    // The fades are stored in tenths of a second, so 1.26 becomes 1.3, 0.04 becomes 0 and 0.05
    // becomes 0.1; the rotation is stored in whole degrees. The rows share one panel and run in
    // order, and each must change the stored value, as a drag that changes nothing would add no
    // step.
    const struct {
        const char* slider;
        double moved;
        double RecordingImage::*field;
        double stored;
        const char* text;
    } cases[] = {
        {"fadeIn", 1.26, &RecordingImage::fadeIn, 1.3, "1.3 s"},
        {"fadeIn", 0.04, &RecordingImage::fadeIn, 0, "None"},
        {"fadeOut", 0.05, &RecordingImage::fadeOut, 0.1, "0.1 s"},
        {"rotation", 44.5, &RecordingImage::rotation, 45, "45\u00B0"},
        {"rotation", -44.5, &RecordingImage::rotation, -45, "-45\u00B0"},
        {"opacity", 0.25, &RecordingImage::opacity, 0.25, "25 %"},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        // Two values for each drag, yet the count may rise by just one.
        drag(c.slider, {c.moved / 2, c.moved});
        ++expected;
        EXPECT_NEAR(shown().*c.field, c.stored, 1e-9) << c.slider << " " << c.moved;
        EXPECT_EQ(value(c.slider), QString::fromUtf8(c.text)) << c.slider;
        EXPECT_EQ(steps(), expected) << c.slider;
    }
    // The size keeps the proportions; a drag back to where it began leaves no step.
    drag("size", {0.2});
    EXPECT_NEAR(shown().width, 0.2, 1e-9);
    EXPECT_NEAR(shown().height, 0.1, 1e-9);
    EXPECT_EQ(value("size"), "20 %");
    // The stored width is already 0.2, so this goes out to 0.3 and back. The one step counted
    // below is that of the drag before it.
    drag("size", {0.3, 0.2});
    EXPECT_EQ(steps(), expected + 1);
}

TEST_F(ImagePanelTest, ButtonsAndSwitchesAreOneStepEach)
{
    RecordingImage image = imageFrom(2, 5);
    // A free ratio with a height of 0.35 gives "keepRatio" something to correct: 0.4 wide for a
    // 200 × 100 picture means 0.2 high.
    image.keepRatio = false;
    image.height = 0.35;
    open({image});
    find<QCheckBox>("flipHorizontally")->click();
    // The second click restores the value, but it is a click of its own and so a second step.
    find<QCheckBox>("flipHorizontally")->click();
    EXPECT_EQ(steps(), 2u);
    EXPECT_FALSE(shown().flipHorizontally);
    find<QCheckBox>("flipVertically")->click();
    EXPECT_TRUE(shown().flipVertically);
    find<QCheckBox>("keepRatio")->click();
    EXPECT_TRUE(shown().keepRatio);
    EXPECT_NEAR(shown().height, 0.2, 1e-9);
    // -1 across and 1 down, the bottom left.
    find<QAbstractButton>("place--1-1")->click();
    EXPECT_LT(shown().x, 0.5);
    EXPECT_GT(shown().y, 0.5);
    find<QAbstractButton>("wholeVideo")->click();
    EXPECT_EQ(shown().start, 0);
    EXPECT_NEAR(shown().end, 20, 1e-6);
    // Three flips, the ratio, the place and the whole video make six.
    EXPECT_EQ(steps(), 6u);
    // The overlay already covers 0 to 20 s, so pressing again must not record an empty step.
    find<QAbstractButton>("wholeVideo")->click();
    EXPECT_EQ(steps(), 6u);
}

TEST_F(ImagePanelTest, TheDoneAndDeleteButtons)
{
    RecordingImage twin = imageFrom(6, 9);
    RecordingImage image = imageFrom(1, 5);
    // Two overlays now share one identifier, which shows whether deleting goes by identifier or by
    // position. The third has its own and must stay.
    twin.id = image.id;
    open({image, twin, imageFrom(10, 12)});
    model_->select(Selection::image, id_);
    find<QPushButton>("done")->click();
    EXPECT_FALSE(model_->selected(Selection::image));
    model_->select(Selection::image, id_);
    find<QPushButton>("delete")->click();
    // Both overlays of the identifier go, in one step.
    ASSERT_EQ(Ops::track(*model_).images.size(), 1u);
    EXPECT_EQ(steps(), 1u);
    EXPECT_FALSE(model_->selected(Selection::image));
    // The panel outlives its overlay: what would edit it is hidden, and "done" remains as the way
    // out.
    EXPECT_FALSE(find<QPushButton>("delete"));
    EXPECT_TRUE(find<QPushButton>("done"));
    // Undone, the panel shows the overlay again.
    model_->undo();
    EXPECT_TRUE(find<QPushButton>("delete"));
}

TEST_F(ImagePanelTest, AMissingOrDamagedPictureIsShownAsSuch)
{
    // In the first row the name is good but no picture is stored. The names with ".." are warned
    // about although the picture is in the package, since they do not name a file inside it.
    const struct {
        const char* file;
        bool storedThere;
        bool warned;
    } cases[] = {
        {"image-0000beef.png", false, true},
        {"../image-0000beef.png", true, true},
        {"..", true, true},
        {"", true, true},
    };
    for (const auto& c : cases) {
        RecordingImage image = imageFrom(1, 5, QString::fromLatin1(c.file));
        open({image}, c.storedThere);
        EXPECT_EQ(find<QWidget>("missing") != nullptr, c.warned) << c.file;
        // The overlay can still be edited while its picture is missing.
        EXPECT_TRUE(find<QWidget>("slider-size")) << c.file;
    }
    // A file that is there but does not read: the symbol without the warning.
    RecordingImage damaged = imageFrom(1, 5);
    // Opened with no file, so the panel starts out in its missing state.
    open({damaged}, false);
    {
        // The scope closes the file, so its bytes are on disk before the panel looks for them.
        // They begin as a PNG does and then break off.
        QFile file(QDir(model_->url()).filePath(damaged.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\nbroken");
    }
    // The one change to the model between writing the file and the check, so the panel must look
    // at the package again here.
    model_->select(Selection::image, id_);
    EXPECT_FALSE(find<QWidget>("missing"));
    // An empty name reads "Image".
    damaged.name.clear();
    // `damaged` keeps its identifier, so the open panel still finds it and shows the new name.
    Ops::changeImages(*model_, false, [&](const RecordingImageList&) { return RecordingImageList{damaged}; });
    EXPECT_EQ(find<QLabel>("name")->text(), "Image");
    panel_->grab().save(shotPath("image_panel_damaged"));
}

TEST_F(ImagePanelTest, PictureOfThePanel)
{
    open({imageFrom(1, 5)});
    panel_->resize(280, 760);
    panel_->grab().save(shotPath("image_panel"));
    RecordingImage gone = imageFrom(1, 5, QStringLiteral("image-00000000.png"));
    // The replacement takes over the identifier the panel was opened for; its file was never
    // stored, so the second picture shows the missing state.
    gone.id = id_;
    Ops::changeImages(*model_, false, [&](const RecordingImageList&) { return RecordingImageList{gone}; });
    panel_->grab().save(shotPath("image_panel_missing"));
}

} // namespace image_panel_test
