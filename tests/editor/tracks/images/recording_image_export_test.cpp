// Image overlays in an exported video, and an export that goes on past a damaged picture.
#include "editor/editor_packages.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/tracks/images/recording_image_operations.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace image_export_test {

class ImageExportTest : public testing_support::SimDesktopTest {
protected:
    // The first picture of the project exported as a GIF 480 pixels wide.
    QImage exported(const RecordingEditorModel& model, const QString& name)
    {
        // A GIF can be read back with Qt's own image reader, so the test can look at pixels
        // without a video decoder.
        RecordingExportSettings settings;
        settings.format = RecordingExportSettings::Format::gif;
        settings.gifWidth = 480;
        std::optional<RecordingExportJob> job = RecordingCompositionExport::job(model, settings);
        EXPECT_TRUE(job);
        // A null image goes back to the caller instead of an empty job being moved from.
        if (!job)
            return {};
        RecordingExporter exporter(std::move(*job));
        const QString out = QDir(root()).filePath(name + ".gif");
        const auto failure = exporter.exportTo(out);
        EXPECT_FALSE(failure) << (failure ? failure->description().toStdString() : std::string());
        // One read gives the first frame, so an overlay has to be fully visible at time 0 to be
        // found in it.
        return QImageReader(out).read();
    }
};

// A GIF has at most 256 colours in a frame, so colours shift. Each channel may be off by less than
// 50: for pure red, red above 205 with green and blue below 50.
bool near(QRgb got, QColor want)
{
    return std::abs(qRed(got) - want.red()) < 50 && std::abs(qGreen(got) - want.green()) < 50 &&
           std::abs(qBlue(got) - want.blue()) < 50;
}

TEST_F(ImageExportTest, TheExportDrawsTheOverlaysAndSkipsADamagedPicture)
{
    const QString package = editor_testing::makePackage(root(), "Pictured", 2, {}, 10);
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QDir(package).filePath("image-0000abcd.png")));
    QFile damaged(QDir(package).filePath("image-0000dead.png"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The signature is right and no picture follows, so the file looks like a PNG until it is
    // read.
    damaged.write("\x89PNG\r\n\x1a\n and then nothing");
    damaged.close();

    RecordingImage image;
    image.start = 0;
    image.end = 2;
    image.file = "image-0000abcd.png";
    image.pixelWidth = 64;
    image.pixelHeight = 64;
    image.x = 0.3;
    image.width = 0.4;
    image.height = 0.4;
    // With a fade the overlay would still be faint in the first frame, the one that is looked at.
    image.fadeIn = 0;
    // Same time and size, but an id of its own. In a frame 480 wide the centres are 192 pixels
    // apart and a box is at most 0.4 * 480 = 192 wide, so the good picture doesn't cover the
    // broken one's centre.
    RecordingImage broken = image;
    broken.id = QUuid::createUuid();
    broken.file = "image-0000dead.png";
    broken.x = 0.7;
    auto model = editor_testing::loadedModel(package);
    // The returned list takes the place of the old one. Going this way, and not through addImage,
    // is what lets a damaged file into the project.
    RecordingImageOperations::changeImages(*model, false, [&](const RecordingImageList&) {
        return std::optional(RecordingImageList{image, broken});
    });

    const QImage frame = exported(*model, "images");
    ASSERT_FALSE(frame.isNull());
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    frame.save(testing_support::buildPath(u"screenshots/image-exported.png"));
    const QPointF centre = RecordingImageLayout::centre(image, QSizeF(frame.size()));
    const QPointF brokenCentre = RecordingImageLayout::centre(broken, QSizeF(frame.size()));
    EXPECT_TRUE(near(frame.pixel(centre.toPoint()), Qt::red));
    EXPECT_FALSE(near(frame.pixel(brokenCentre.toPoint()), Qt::red));

    // The same pixel losing its red shows that the overlay had put it there, not the recording
    // underneath.
    model->hide(RecordingEffects::Family::images, true);
    EXPECT_FALSE(near(exported(*model, "hidden").pixel(centre.toPoint()), Qt::red));
}

} // namespace image_export_test
