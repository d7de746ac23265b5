// Camera pictures made into frames: YUYV and MJPEG give the colours the camera saw, and a
// picture cut short, of odd lines or of another size than agreed gives none and is counted.
#include "media/camera_pictures.h"
#include "media/media_samples.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using platform::CameraFrame;
using platform::CameraPixels;

namespace {

bool closeTo(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 &&
           std::abs(qBlue(a) - qBlue(b)) < 12;
}

// A YUYV picture of one colour, given in BT.601 limited range.
CameraFrame yuyvPicture(int width, int height, uchar y, uchar u, uchar v, int padding = 0)
{
    CameraFrame frame;
    frame.pixels = CameraPixels::yuyv;
    frame.width = width;
    frame.height = height;
    frame.bytesPerLine = width * 2 + padding;
    frame.data.fill('\0', qsizetype(frame.bytesPerLine) * height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; x += 2) {
            auto* quad =
                reinterpret_cast<uchar*>(frame.data.data()) + row * frame.bytesPerLine + x * 2;
            quad[0] = y;
            quad[1] = u;
            quad[2] = y;
            quad[3] = v;
        }
    return frame;
}

CameraFrame jpegPicture(const QImage& image)
{
    CameraFrame frame;
    frame.pixels = CameraPixels::mjpeg;
    frame.width = image.width();
    frame.height = image.height();
    QBuffer buffer(&frame.data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return frame;
}

TEST(CameraPicturesTest, YuyvAndJpegGiveTheColoursTheCameraSaw)
{
    media::CameraPictures pictures;
    // Pure grey and a saturated red in BT.601 limited range.
    struct Case {
        uchar y, u, v;
        QRgb seen;
    };
    for (const Case& c :
         {Case{126, 128, 128, qRgb(128, 128, 128)}, Case{81, 90, 240, qRgb(255, 0, 0)}}) {
        const media::FramePtr frame = pictures.picture(yuyvPicture(16, 8, c.y, c.u, c.v, 8));
        ASSERT_TRUE(frame);
        const QImage seen = media::imageOfFrame(*frame);
        EXPECT_EQ(seen.size(), QSize(16, 8));
        EXPECT_TRUE(closeTo(seen.pixel(7, 3), c.seen))
            << std::hex << seen.pixel(7, 3) << " for " << c.seen;
    }

    QImage painted(32, 16, QImage::Format_RGB32);
    painted.fill(qRgb(30, 160, 220));
    const CameraFrame jpeg = jpegPicture(painted);
    ASSERT_FALSE(jpeg.data.isEmpty()) << "Qt writes JPEG pictures";
    const media::FramePtr frame = pictures.picture(jpeg);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(closeTo(media::imageOfFrame(*frame).pixel(10, 10), qRgb(30, 160, 220)));
    EXPECT_EQ(pictures.damaged(), 0u);
}

TEST(CameraPicturesTest, DamagedPicturesGiveNoneAndAreCounted)
{
    media::CameraPictures pictures;
    CameraFrame shortPicture = yuyvPicture(16, 8, 126, 128, 128);
    shortPicture.data.chop(1);
    CameraFrame oddWidth = yuyvPicture(16, 8, 126, 128, 128);
    oddWidth.width = 15;
    CameraFrame shortLines = yuyvPicture(16, 8, 126, 128, 128);
    shortLines.bytesPerLine = 30;
    QImage painted(32, 16, QImage::Format_RGB32);
    painted.fill(Qt::white);
    CameraFrame otherSize = jpegPicture(painted);
    otherSize.width = 64;
    CameraFrame cutJpeg = jpegPicture(painted);
    cutJpeg.data.truncate(cutJpeg.data.size() / 3);
    CameraFrame notJpeg = jpegPicture(painted);
    notJpeg.data.fill('\x11');
    CameraFrame empty = jpegPicture(painted);
    empty.data.clear();
    int tried = 0;
    for (const CameraFrame& damaged :
         {shortPicture, oddWidth, shortLines, otherSize, notJpeg, empty}) {
        EXPECT_FALSE(pictures.picture(damaged)) << "case " << tried;
        ++tried;
    }
    EXPECT_EQ(pictures.damaged(), quint64(tried));
    // A JPEG cut short may still decode in part, but never past its bytes; and a whole picture
    // after the damaged ones comes out again.
    pictures.picture(cutJpeg);
    EXPECT_TRUE(pictures.picture(jpegPicture(painted)));
}

// Many cameras leave the Huffman tables out of their MJPEG pictures and count on the standard
// ones, which is what Qt's writer uses: the same picture without its tables decodes alike.
TEST(CameraPicturesTest, AJpegWithoutItsHuffmanTablesDecodesWithTheStandardOnes)
{
    QImage painted(64, 32, QImage::Format_RGB32);
    painted.fill(QColor(200, 40, 60));
    const CameraFrame whole = jpegPicture(painted);
    CameraFrame bare = whole;
    bare.data.clear();
    // The segments before the picture's data: each is FF, its marker, then a big-endian length.
    qsizetype at = 2;
    bare.data.append(whole.data.left(2));
    while (at + 4 <= whole.data.size() && uchar(whole.data[at]) == 0xff) {
        const uchar marker = uchar(whole.data[at + 1]);
        const int length = (uchar(whole.data[at + 2]) << 8) | uchar(whole.data[at + 3]);
        if (marker == 0xda) {
            bare.data.append(whole.data.mid(at));
            break;
        }
        if (marker != 0xc4)
            bare.data.append(whole.data.mid(at, length + 2));
        at += length + 2;
    }
    ASSERT_LT(bare.data.size(), whole.data.size()) << "the tables were taken out";
    media::CameraPictures pictures;
    const media::FramePtr fromWhole = pictures.picture(whole);
    const media::FramePtr fromBare = pictures.picture(bare);
    ASSERT_TRUE(fromWhole);
    ASSERT_TRUE(fromBare);
    const QImage a = media::imageOfFrame(*fromWhole);
    const QImage b = media::imageOfFrame(*fromBare);
    EXPECT_EQ(a, b);
    EXPECT_EQ(pictures.damaged(), 0u);
}

} // namespace
