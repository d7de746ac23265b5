/*
 * Checks the cropping of a recording at three levels: the rectangle arithmetic alone, the sheet
 * driven through its methods, and the sheet driven by keys and mouse. The sheet tests build a
 * package, load it into an editor model and open a sheet on that model. The sheet works on a
 * rectangle of its own; done() carries it into the model as an undoable change, while reject()
 * leaves the model as it was. A crop that covers the whole picture counts as no crop. The expected
 * sizes follow from the test picture of 160 x 96 pixels.
 */
#include "editor/editor_packages.h"
#include "editor/tracks/canvas/ui/recording_canvas_bar.h"
#include "editor/tracks/canvas/ui/recording_crop_geometry.h"
#include "editor/tracks/canvas/ui/recording_crop_sheet.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace crop_sheet_test {

using Handle = RecordingAreaHandle;
namespace geometry = RecordingCropGeometry;

TEST(CropGeometry, RectanglesStayInsideTheRecordingAndKeepTheirRatio)
{
    // Some cases worked through: for 16:9, 1920 wide gives 1080 high, and the 120 left over puts
    // the top at 60. For a square, 400 x 100 is 40000 in area, so 200 x 200 round the same centre
    // (300, 150). With a kept ratio of 2, the corner dragged 100 to the right leaves 300 x 150,
    // and the far corner stays at (500, 300).
    const QRectF screen(0, 0, 1920, 1200);
    const struct {
        const char* what;
        QRectF shown;
        QRectF expected;
    } cases[] = {
        {"larger than the recording", geometry::clamp({-50, -50, 4000, 3000}, screen), screen},
        {"reaching out on the right", geometry::clamp({1800, 10, 300, 100}, screen), {1620, 10, 300, 100}},
        {"too small, made 16", geometry::clamp({100, 100, 3, -2}, screen), {100, 98, 16, 16}},
        {"fractions made whole", geometry::clamp({10.5, 20.25, 100, 50}, screen), {10, 20, 101, 51}},
        {"whole picture at 16:9", geometry::fitted(screen, 16.0 / 9, screen), {0, 60, 1920, 1080}},
        {"a ratio keeps area and centre", geometry::fitted({100, 100, 400, 100}, 1, screen), {200, 50, 200, 200}},
        {"free only clamps", geometry::fitted({100, 100, 400, 100}, std::nullopt, screen), {100, 100, 400, 100}},
        {"left edge stops 16 before the right",
         geometry::dragged({100, 100, 200, 200}, Handle::minXmidY, {500, 0}, std::nullopt, screen),
         {284, 100, 16, 200}},
        {"left edge stops at the recording's",
         geometry::dragged({100, 100, 200, 200}, Handle::minXmidY, {-500, 0}, std::nullopt, screen),
         {0, 100, 300, 200}},
        {"a move stays inside", geometry::dragged({100, 100, 200, 200}, std::nullopt, {5000, -10}, std::nullopt, screen),
         {1720, 90, 200, 200}},
        {"a move by a part of a pixel keeps the size",
         geometry::dragged({100, 100, 50, 50}, std::nullopt, {10.4, 0.6}, std::nullopt, screen), {110, 101, 50, 50}},
        {"a kept ratio: the corner sideways keeps the far corner",
         geometry::dragged({100, 100, 400, 200}, Handle::minXminY, {100, 10}, 2.0, screen), {200, 150, 300, 150}},
        {"a kept ratio: the top edge sets the width round the middle",
         geometry::dragged({100, 100, 400, 200}, Handle::midXminY, {0, -100}, 2.0, screen), {0, 0, 600, 300}},
    };
    // QRectF's == allows for rounding error, so the ratio cases need no tolerance of their own.
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, c.expected) << c.what;
}

class CropSheetTest : public testing_support::SimDesktopTest {
protected:
    // An empty canvas is left out of the package altogether instead of being written as an empty
    // object.
    std::unique_ptr<RecordingEditorModel> model(const QJsonObject& canvas = {})
    {
        return editor_testing::loadedModel(editor_testing::makePackage(
            root(), "Crop", 1, canvas.isEmpty() ? QJsonObject{} : QJsonObject{{"canvas", canvas}}));
    }
};

TEST_F(CropSheetTest, DoneStoresTheCropAsOneStepAndTheWholePictureRemovesIt)
{
    const auto editor = model();
    RecordingCanvasBar bar(*editor);
    EXPECT_EQ(bar.cropButton().text(), "Crop…");
    {
        RecordingCropSheet sheet(*editor);
        EXPECT_EQ(sheet.rect(), QRectF(0, 0, 160, 96));
        // The untouched sheet covers the whole picture, so done() must neither store a crop nor
        // add an undo step.
        sheet.done();
        EXPECT_FALSE(editor->canvas().crop);
        EXPECT_FALSE(editor->canUndo());
    }
    {
        RecordingCropSheet sheet(*editor);
        // One pixel less than the full 160 is enough to make it a real crop.
        sheet.type(RecordingCropSheet::Field::width, 159);
        sheet.done();
        ASSERT_TRUE(editor->canvas().crop);
        EXPECT_EQ(*editor->canvas().crop, (RecordingCanvas::Crop{0, 0, 159, 96}));
        // One step in total also shows that the first sheet's done() left none.
        EXPECT_EQ(editor->history().undoStack.size(), 1u);
        EXPECT_EQ(bar.cropButton().text(), "Cropped");
    }
    {
        RecordingCropSheet sheet(*editor);
        EXPECT_EQ(sheet.rect(), QRectF(0, 0, 159, 96));
        sheet.wholePicture();
        sheet.done();
        EXPECT_FALSE(editor->canvas().crop);
        EXPECT_EQ(bar.cropButton().text(), "Crop…");
    }
    // Removing the crop was a step of its own, so a single undo brings back the 159-wide crop and
    // the bar follows.
    editor->undo();
    EXPECT_EQ(bar.cropButton().text(), "Cropped");
}

TEST_F(CropSheetTest, KeysFieldsAndRatioChangeOnlyTheSheetsRectangle)
{
    // x 150 with width 40 would end at 190, past the picture's 160, so the sheet shows x 120; y -5
    // becomes 0. The stored values stay as they are for the check at the end.
    const auto editor = model(QJsonObject{{"crop", QJsonObject{{"x", 150}, {"y", -5}, {"width", 40}, {"height", 30}}}});
    RecordingCropSheet sheet(*editor);
    sheet.resize(640, 480);
    sheet.show();
    // Stored reaching out of the recording, shown inside it.
    EXPECT_EQ(sheet.rect(), QRectF(120, 0, 40, 30));
    // The rectangle already ends at 120 + 40 = 160, so Right has no room. Left with Shift goes 10
    // pixels, Down without it 1.
    QTest::keyClick(&sheet.area(), Qt::Key_Right);
    EXPECT_EQ(sheet.rect(), QRectF(120, 0, 40, 30));
    QTest::keyClick(&sheet.area(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(sheet.rect(), QRectF(110, 0, 40, 30));
    QTest::keyClick(&sheet.area(), Qt::Key_Down);
    EXPECT_EQ(sheet.rect(), QRectF(110, 1, 40, 30));

    sheet.setRatio(RecordingCanvas::Format::square);
    // The kept ratio sets the height from the width; the recording then limits the height.
    sheet.type(RecordingCropSheet::Field::width, 100);
    EXPECT_EQ(sheet.rect().size(), QSizeF(100, 96));
    sheet.type(RecordingCropSheet::Field::width, 50);
    EXPECT_EQ(sheet.rect().size(), QSizeF(50, 50));
    auto* typed = sheet.findChild<QLineEdit*>("X");
    ASSERT_NE(typed, nullptr);
    // setText() does not emit editingFinished(), so the test emits it to have the value taken.
    typed->setText("7");
    typed->editingFinished();
    EXPECT_EQ(sheet.rect().left(), 7);

    // A drag in the picture area moves the rectangle by the picture's scale.
    const QRectF before = sheet.rect();
    // The mouse works in widget pixels and the rectangle in recording pixels: 10 * scale on the
    // widget is 10 in the recording. Rounding to whole widget pixels is why the check allows 1.
    const double scale = sheet.area().scale();
    const QPointF inside = sheet.area().shown(before).center();
    QTest::mousePress(&sheet.area(), Qt::LeftButton, {}, inside.toPoint());
    QTest::mouseMove(&sheet.area(), (inside + QPointF(10 * scale, 0)).toPoint());
    QTest::mouseRelease(&sheet.area(), Qt::LeftButton, {}, (inside + QPointF(10 * scale, 0)).toPoint());
    EXPECT_NEAR(sheet.rect().left(), before.left() + 10, 1);
    EXPECT_EQ(sheet.rect().size(), before.size());
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    sheet.grab().save(testing_support::buildPath(u"screenshots/crop-sheet.png"));

    // reset() goes back to the rectangle as first shown, moved inside the recording, not to the
    // stored numbers.
    sheet.reset();
    EXPECT_EQ(sheet.rect(), QRectF(120, 0, 40, 30));
    sheet.reject();
    EXPECT_EQ(*editor->canvas().crop, (RecordingCanvas::Crop{150, -5, 40, 30}));
}

} // namespace crop_sheet_test

namespace crop_sheet_test {

TEST_F(CropSheetTest, ShowsTheRecordingsPictureUnderThePlayhead)
{
    // A default-made cut gives time 0 even with the playhead at 2.
    EXPECT_EQ(RecordingCropSheet::pictureTime(RecordingCut(), 2), 0);
    const auto editor = editor_testing::loadedModel(editor_testing::makePackage(root(), "Pictured", 3));
    editor->setPlayhead(1.5);
    ASSERT_TRUE(testing_support::waitUntil([&] { return std::abs(editor->playhead() - 1.5) < 1e-6; }));
    // Nothing is cut out of this package, so the time in the recording equals the playhead, 1.5 s.
    const double time = RecordingCropSheet::pictureTime(editor->cut(), editor->playhead());
    EXPECT_NEAR(time, 1.5, 1e-6);
    RecordingCropSheet sheet(*editor);
    sheet.resize(640, 480);
    sheet.show();
    QSignalSpy shown(&sheet, &RecordingCropSheet::pictureChanged);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sheet.picture().isNull(); }));
    EXPECT_EQ(sheet.picture().size(), QSize(160, 96));
    // The number painted into the picture tells which moment it shows; 1.5 s must give 15.
    EXPECT_EQ(editor_testing::paintedNumber(sheet.picture()), 15);
    // Drawn under the crop, where the stand-in was.
    const QImage drawn = sheet.area().grab().toImage();
    const QRectF place = sheet.area().shown(sheet.bounds());
    EXPECT_NE(drawn.pixelColor(place.center().toPoint()), QColor(0, 0, 0));
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    sheet.grab().save(testing_support::buildPath(u"screenshots/crop-sheet-picture.png"));
}

} // namespace crop_sheet_test

namespace crop_sheet_test {

TEST_F(CropSheetTest, TheHandlesOnThePicturesEdgesTakeThePointer)
{
    const auto editor = model();
    RecordingCropSheet sheet(*editor);
    sheet.resize(640, 480);
    sheet.show();
    RecordingCropSheet::Area& area = sheet.area();
    // The whole recording: its far corner's handle lies on the picture's corner.
    const QPoint corner = area.shown(sheet.rect()).bottomRight().toPoint();
    // The area must reach past the picture's corner, or part of the handle there would lie outside
    // the widget and take no press.
    ASSERT_TRUE(area.rect().contains(corner + QPoint(4, 4)));
    // 40 and 20 recording pixels inward turn 160 x 96 into 120 x 76, within the 1 that rounding
    // can cost.
    const QPoint inward = corner - QPoint(int(40 * area.scale()), int(20 * area.scale()));
    QTest::mousePress(&area, Qt::LeftButton, {}, corner);
    QTest::mouseMove(&area, inward);
    QTest::mouseRelease(&area, Qt::LeftButton, {}, inward);
    EXPECT_NEAR(sheet.rect().width(), 120, 1);
    EXPECT_NEAR(sheet.rect().height(), 76, 1);
}

} // namespace crop_sheet_test
