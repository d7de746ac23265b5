// The PNG writer of grabbed pictures: byte for byte the file Qt's writer makes, over pictures
// whose rows favour each filter (noise, gradients, flat windows, rows too short for the vector
// code, an odd width, undefined alpha bytes, a resolution of their own), and the pictures it
// leaves to Qt's writer, which the export still writes.
#include "screenshots/image_export.h"
#include "screenshots/png_writer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// The reference the other writer is measured against, with Qt's default settings. It is made anew
// in each run, so no stored file has to follow a change in Qt's output.
QByteArray qtPng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

// Calls colour row by row from the left. The order matters for the noise, where each call draws
// the next random numbers.
QImage painted(int width, int height, const std::function<QRgb(int, int)>& colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, colour(x, y));
    return picture;
}

TEST(PngWriterTest, WritesTheFileQtsWriterMakes)
{
    // A fixed seed, so a failure can be repeated. The generator is shared by reference and each
    // noisy picture continues where the last one stopped. The compiler may choose the order of the
    // three draws in one colour, which does no harm because both writers get the same picture.
    std::mt19937 random(3);
    const auto noise = [&random](int, int) {
        return qRgb(int(random() & 0xff), int(random() & 0xff), int(random() & 0xff));
    };
    // Coloured windows over a plain background, as a desktop's grab.
    const auto desktop = [](int x, int y) {
        // The first window that matches is in front. (60, 60) lies in windows 0 and 1 and takes
        // the colour of 0. The last window ends at x 355 and the lowest at y 178, so background
        // remains at the right and the bottom of 400 by 200.
        for (int i = 0; i < 6; ++i) {
            const int left = 10 + i * 45;
            const int top = 8 + (i % 3) * 50;
            if (x >= left && x < left + 120 && y >= top && y < top + 70)
                return QRgb(0xff000000u | ((unsigned(i) * 0x3a5f17u) & 0xffffffu));
        }
        return qRgb(30, 60, 200);
    };
    struct Case {
        const char* name;
        QImage picture;
    };
    std::vector<Case> cases = {
        {"noise", painted(301, 120, noise)},
        {"products of the place",
         painted(517, 90, [](int x, int y) { return qRgb((x * y) & 255, (x * 7) & 255, (y * 13 + x) & 255); })},
        {"a smooth ramp with a little noise",
         painted(640, 120,
                 [&random](int x, int y) {
                     // The largest values are 213, 59 and 153, so no channel wraps and the ramp
                     // stays smooth.
                     return qRgb(x / 3, y / 2, (x + y) / 5 + int(random() % 3));
                 })},
        {"flat windows", painted(400, 200, desktop)},
        {"rows shorter than one vector", painted(5, 40, noise)},
        {"the smallest picture", painted(2, 2, [](int x, int y) { return qRgb(x * 200, y * 90, 7); })},
        {"one column in each vector's tail", painted(22, 30, noise)},
    };
    {
        // A copy that shares its pixels until scanLine detaches it, so the earlier case keeps its
        // own alpha bytes. The fourth byte of each pixel is the alpha where the low byte comes
        // first.
        QImage junk = cases[1].picture;
        for (int y = 0; y < junk.height(); ++y)
            for (int x = 0; x < junk.width(); ++x)
                junk.scanLine(y)[std::size_t(x) * 4 + 3] = uchar(random() & 0xff);
        cases.push_back({"alpha bytes left undefined", junk});
        QImage resolution = cases[0].picture;
        // Different values across and down, so that swapping the two would show in the file.
        resolution.setDotsPerMeterX(5000);
        resolution.setDotsPerMeterY(2000);
        cases.push_back({"a resolution of its own", resolution});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test here rather than reading an empty result further down.
        ASSERT_TRUE(PngWriter::handles(c.picture));
        const std::optional<QByteArray> written = PngWriter::write(c.picture);
        ASSERT_TRUE(written);
        const QByteArray expected = qtPng(c.picture);
        EXPECT_EQ(written->size(), expected.size());
        // Compared as a plain truth value so that a failure does not print both files; the sizes
        // above give the first hint.
        EXPECT_TRUE(*written == expected);
        // The export must give the same bytes as the writer called directly.
        EXPECT_EQ(ImageExport::data(c.picture, ImageFormat::png, CapturePrefs{}), expected);
    }
}

TEST(PngWriterTest, LeavesOtherPicturesToQtsWriter)
{
    // Each case below is this picture with one thing changed, so a refusal can be traced to that
    // change. Unchanged, it is of the kind the test above writes.
    const QImage opaque =
        painted(64, 32, [](int x, int y) { return qRgb(x * 4, y * 8, (x * y) & 255); });
    QImage withSpace = opaque;
    withSpace.setColorSpace(QColorSpace::SRgb);
    QImage withText = opaque;
    withText.setText(QStringLiteral("Title"), QStringLiteral("Shot"));
    QImage withOffset = opaque;
    withOffset.setOffset(QPoint(12, -3));
    struct Case {
        const char* name;
        QImage picture;
    };
    // The last two rows mark the lower limit: a side of one pixel is refused, while 2 by 2 is
    // accepted above.
    const Case cases[] = {
        {"with alpha", opaque.convertToFormat(QImage::Format_ARGB32)},
        {"premultiplied", opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied)},
        {"24-bit", opaque.convertToFormat(QImage::Format_RGB888)},
        {"with a colour space", withSpace},
        {"with a text", withText},
        {"with an offset", withOffset},
        {"one row", opaque.copy(0, 0, 64, 1)},
        {"one column", opaque.copy(0, 0, 1, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PngWriter::handles(c.picture));
        // Writing refuses by itself, so a caller that did not ask handles first gets an empty
        // result instead of a wrong file.
        EXPECT_FALSE(PngWriter::write(c.picture));
        // The refusal is not an error for the export, which returns the bytes of Qt's writer
        // instead.
        EXPECT_EQ(ImageExport::data(c.picture, ImageFormat::png, CapturePrefs{}), qtPng(c.picture));
    }
}

} // namespace
