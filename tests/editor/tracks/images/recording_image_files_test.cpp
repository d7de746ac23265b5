// Pictures brought into a package and read back for drawing, including files that lie about
// themselves: forged sizes, cut-off data, names that climb out of the package.
#include "editor/tracks/images/recording_image_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(size, format);
    picture.fill(colour);
    return picture;
}

// Encodes in memory. The writer is a temporary, gone at the end of its statement, so the bytes are
// complete when they are returned.
QByteArray encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(picture);
    return bytes;
}

// Truncates, because some tests write a second picture over the first under the same name and no
// old bytes may be left at the end.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that can't be opened reads as empty, which then fails the comparison with the expected
// bytes.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CRC-32 that PNG uses, bit by bit with the lowest bit first: it starts from all ones and is
// inverted at the end.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // The subtraction in the inner loop makes a mask, all ones when the lowest bit is 1 and
        // zero when it is 0, so the polynomial is mixed in just when a 1 is shifted out.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid PNG whose header claims `width` x `height` pixels (its checksum made right).
QByteArray forgedPng(quint32 width, quint32 height)
{
    // Starts from a real one-pixel picture, so that nothing but the header's size is untrue.
    QByteArray bytes = encoded(filled({1, 1}, Qt::red), "png");
    // Signature (8), length (4), "IHDR" (4), then width and height.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    // The checksum covers the chunk's type and its 13 bytes of data, 4 + 13 = 17 from byte 12, and
    // is stored right after them at 12 + 17 = 29. Left as it was, the file could be refused for a
    // bad checksum and the size would never be tested.
    qToBigEndian(crc32(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

// A one-pixel GIF, red.
const QByteArray gif = QByteArray::fromHex("47494638396101000100800000ff000000000021f90401000000002c00000000010001000002024401003b");

} // namespace

class RecordingImageFilesTest : public testing::Test {
protected:
    // The package is a folder inside the temporary one, so a name such as "../outside.png" leads
    // to a file that really exists.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        package = folder.filePath("Show.tavelincapture");
        ASSERT_TRUE(QDir().mkpath(package));
    }

    // Writes beside the package, not in it, so sources never show up in stored().
    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    // Hidden files count too, so a half-written copy under a dotted name would be noticed.
    QStringList stored() const { return QDir(package).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    QString package;
};

// No such files exist: the name alone decides, in either case of letters, and "png" without a dot
// has no extension.
TEST(RecordingImageFiles, onlyPictureExtensionsArePictures)
{
    const struct {
        const char* name;
        bool picture;
    } cases[] = {
        {"a.png", true},  {"a.PNG", true}, {"a.jpg", true},  {"a.jpeg", true}, {"a.gif", true},
        {"a.heic", true}, {"a.heif", true}, {"a.txt", false}, {"a.mp3", false}, {"png", false},
        {"a.svg", false}, {"a.webp", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingImageFiles::isPicture(QString::fromLatin1(c.name)), c.picture) << c.name;
}

TEST_F(RecordingImageFilesTest, aPlainPictureIsCopiedUnderANewNameOfItsOwn)
{
    const QByteArray bytes = encoded(filled({100, 50}, Qt::blue), "png");
    // The same source twice. The two copies need different names, or the second would overwrite
    // the first.
    const auto first = RecordingImageFiles::add(source("Logo.png", bytes), package);
    const auto second = RecordingImageFiles::add(source("Logo.png", bytes), package);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(QRegularExpression("^image-[0-9a-f]{8}\\.png$").match(first->file).hasMatch()) << first->file.toStdString();
    EXPECT_NE(first->file, second->file);
    EXPECT_EQ(first->pixels, QSize(100, 50));
    // Byte for byte the same, so the picture was copied and not encoded again.
    EXPECT_EQ(readFile(QDir(package).filePath(first->file)), bytes);

    // Named by what it holds, not by what it is called.
    const QByteArray jpeg = encoded(filled({64, 64}, Qt::green), "jpeg");
    const auto lying = RecordingImageFiles::add(source("photo.png", jpeg), package);
    ASSERT_TRUE(lying);
    EXPECT_TRUE(lying->file.endsWith(".jpg"));
    EXPECT_EQ(readFile(QDir(package).filePath(lying->file)), jpeg);

    // The largest side copied as it is.
    const auto edge = RecordingImageFiles::add(source("edge.png", encoded(filled({4096, 8}, Qt::gray), "png")), package);
    // Exactly at the limit of 4096. The next test has a side of 5000, which is scaled down.
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->pixels, QSize(4096, 8));
}

// The longest side is brought down to 4096 and the other follows: 100 * 4096 / 5000 = 81.9 gives
// 82, and 100 * 4096 / 6000 = 68.3 gives 68. The opaque picture becomes a JPEG; the transparent
// one stays a PNG, as JPEG has no transparency.
TEST_F(RecordingImageFilesTest, gifsAndLargePicturesAreStoredAnew)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* extension;
        QSize pixels;
    } cases[] = {
        {"anim.gif", gif, "png", {1, 1}},
        {"wide.png", encoded(filled({5000, 100}, Qt::red), "png"), "jpg", {4096, 82}},
        {"clear.png", encoded(filled({100, 6000}, Qt::transparent, QImage::Format_ARGB32), "png"), "png", {68, 4096}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto added = RecordingImageFiles::add(source(c.name, c.bytes), package);
        ASSERT_TRUE(added);
        EXPECT_TRUE(added->file.endsWith(QLatin1Char('.') + QLatin1String(c.extension))) << added->file.toStdString();
        // One pixel of room for how the shorter side is rounded.
        EXPECT_NEAR(added->pixels.width(), c.pixels.width(), 1);
        EXPECT_NEAR(added->pixels.height(), c.pixels.height(), 1);
        const QImage back(QDir(package).filePath(added->file));
        // The size reported has to be the stored file's own, with no tolerance.
        EXPECT_EQ(back.size(), added->pixels);
    }
}

// The files go wrong at different points: a size that is too large or zero, data that ends early,
// no data at all, and data that is no picture.
TEST_F(RecordingImageFilesTest, badPicturesAreRefusedAndLeaveNothingBehind)
{
    // Noise, so that the picture's data is long enough to cut in half.
    QImage noise(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + y * 31) % 255));
    QByteArray cut = encoded(noise, "png");
    // The header is at the front and survives the cut, so the size still reads as 300 x 300 and
    // the damage shows only in decoding.
    cut.truncate(cut.size() / 2);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"forged.png", forgedPng(100000, 100000)},
        {"cut.png", cut},
        {"empty.png", QByteArray()},
        {"words.png", QByteArray("not a picture at all")},
        {"zero.png", forgedPng(0, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New in each round, so a message can't be left over from the file before.
        QString error;
        EXPECT_FALSE(RecordingImageFiles::add(source(c.name, c.bytes), package, &error));
        EXPECT_FALSE(error.isEmpty());
        // Sources lie outside the package, so it has to be empty after every refusal.
        EXPECT_EQ(stored(), QStringList());
    }
    QString error;
    // At four bytes a pixel this picture would need 40 GB, so it has to be refused by its header,
    // with words that name the size as the reason.
    EXPECT_FALSE(RecordingImageFiles::add(source("huge.png", forgedPng(100000, 100000)), package, &error));
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
    EXPECT_FALSE(RecordingImageFiles::add(folder.filePath("missing.png"), package));
    // Here the picture is good and the package folder doesn't exist.
    EXPECT_FALSE(RecordingImageFiles::add(source("fine.png", encoded(filled({4, 4}, Qt::red), "png")),
                                          folder.filePath("gone.tavelincapture")));
    EXPECT_EQ(RecordingImageFiles::refusal(), "This picture can't be used: choose a PNG, JPEG, HEIC or GIF file.");
}

TEST_F(RecordingImageFilesTest, storedPicturesAreReadOnlyFromInsideThePackage)
{
    // The same picture inside and outside, so a refusal below is down to the name and not to the
    // content.
    writeFile(folder.filePath("outside.png"), encoded(filled({8, 8}, Qt::red), "png"));
    writeFile(QDir(package).filePath("inside.png"), encoded(filled({8, 8}, Qt::red), "png"));
    // The link's own name is inside the package but its target is not, so a check of the name
    // alone would let it through.
    ASSERT_TRUE(QFile::link(folder.filePath("outside.png"), QDir(package).filePath("link.png")));
    EXPECT_FALSE(RecordingImagePictures::picture(package, "inside.png", 8).isNull());
    // The empty name and ".." stand for folders, not files.
    for (const char* name : {"../outside.png", "link.png", "", "..", "missing.png"})
        EXPECT_TRUE(RecordingImagePictures::picture(package, QString::fromLatin1(name), 8).isNull()) << name;

    // A good name doesn't help a picture whose claimed size is too large.
    writeFile(QDir(package).filePath("forged.png"), forgedPng(100000, 100000));
    EXPECT_TRUE(RecordingImagePictures::picture(package, "forged.png", 4096).isNull());
}

TEST_F(RecordingImageFilesTest, picturesComeUprightPremultipliedAndAtTheirSizeStep)
{
    writeFile(QDir(package).filePath("wide.png"), encoded(filled({1000, 500}, QColor(255, 0, 0, 128), QImage::Format_ARGB32), "png"));
    // The 324 asked for goes up to the step of 384, and the height follows: 384 * 500 / 1000 =
    // 192.
    const QImage picture = RecordingImagePictures::picture(package, "wide.png", 324);
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(picture.size(), QSize(384, 192));
    // Premultiplying changes the colours and leaves the alpha as it was.
    EXPECT_NEAR(qAlpha(picture.pixel(10, 10)), 128, 1);
    // Never larger than the file.
    EXPECT_EQ(RecordingImagePictures::picture(package, "wide.png", 4000).size(), QSize(1000, 500));

    // A length goes up to the next step, such as 130 to 192, and is held between 64 and 4096. NaN,
    // which compares false with everything, has to end at the smallest step too.
    const struct {
        double longest;
        int bucket;
    } steps[] = {{100, 128}, {120, 128}, {130, 192}, {0, 64}, {-5, 64}, {1e12, 4096}, {4097, 4096}, {std::nan(""), 64}};
    for (const auto& c : steps)
        EXPECT_EQ(RecordingImagePictures::bucket(c.longest), c.bucket) << c.longest;
}

TEST_F(RecordingImageFilesTest, decodedPicturesAreKeptPerSizeStepAndTheOldestLetGo)
{
    const QString name = "logo.png";
    // The pictures are of one colour, so a single pixel tells which version of the file was
    // decoded.
    const auto colourOf = [&](double longest) {
        return QColor(RecordingImagePictures::picture(package, name, longest).pixel(0, 0));
    };
    writeFile(QDir(package).filePath(name), encoded(filled({200, 200}, Qt::red), "png"));
    EXPECT_EQ(colourOf(100), QColor(Qt::red));
    // The file changes on the disk; what was decoded for that step stays in use.
    writeFile(QDir(package).filePath(name), encoded(filled({200, 200}, Qt::blue), "png"));
    // 100 and 120 share the step of 128, so the red picture is used again. 130 falls in the step
    // of 192, which has to be decoded and finds the blue file.
    EXPECT_EQ(colourOf(120), QColor(Qt::red));
    EXPECT_EQ(colourOf(130), QColor(Qt::blue));

    // Twelve other pictures later, the first is decoded again.
    for (int i = 0; i < 12; ++i) {
        // Each name is a different picture and takes a place of its own, which pushes out the
        // older ones.
        const QString other = QStringLiteral("other-%1.png").arg(i);
        writeFile(QDir(package).filePath(other), encoded(filled({4, 4}, Qt::green), "png"));
        EXPECT_FALSE(RecordingImagePictures::picture(package, other, 4).isNull());
    }
    // Blue shows a new decoding: red would mean that the first picture was still kept.
    EXPECT_EQ(colourOf(100), QColor(Qt::blue));

    // A damaged picture is not kept: once mended it is read.
    writeFile(QDir(package).filePath("mended.png"), QByteArray("broken"));
    EXPECT_TRUE(RecordingImagePictures::picture(package, "mended.png", 64).isNull());
    writeFile(QDir(package).filePath("mended.png"), encoded(filled({4, 4}, Qt::green), "png"));
    EXPECT_FALSE(RecordingImagePictures::picture(package, "mended.png", 64).isNull());
}

TEST_F(RecordingImageFilesTest, thumbnailsAreMadeOnceAndNeverOfAFileThatCannotBeRead)
{
    const QString path = QDir(package).filePath("thumb.png");
    writeFile(path, encoded(filled({640, 320}, Qt::red), "png"));
    const QImage first = RecordingImageThumbnails::image(package, "thumb.png");
    // Scaled to 160 pixels on the longest side, and half that in device-independent units, so it
    // is drawn sharp at a pixel ratio of 2.
    EXPECT_EQ(first.size(), QSize(160, 80));
    EXPECT_EQ(first.deviceIndependentSize(), QSizeF(80, 40));
    // Made once: a change of the file is not seen.
    writeFile(path, encoded(filled({640, 320}, Qt::blue), "png"));
    EXPECT_EQ(QColor(RecordingImageThumbnails::image(package, "thumb.png").pixel(5, 5)), QColor(Qt::red));

    // A failure isn't remembered: once the file is there, the same name gives a picture. At 20 x
    // 20 it is smaller than a thumbnail may be and isn't enlarged.
    EXPECT_TRUE(RecordingImageThumbnails::image(package, "later.png").isNull());
    writeFile(QDir(package).filePath("later.png"), encoded(filled({20, 20}, Qt::green), "png"));
    EXPECT_EQ(RecordingImageThumbnails::image(package, "later.png").size(), QSize(20, 20));
    EXPECT_TRUE(RecordingImageThumbnails::image(package, "../thumb.png").isNull());
}

TEST_F(RecordingImageFilesTest, aTurnedPhotoIsStoredUpright)
{
    // A JPEG whose EXIF orientation (6) says: turn a quarter clockwise to show it.
    QByteArray turned = encoded(filled({300, 200}, Qt::red), "jpeg");
    const QByteArray exif = QByteArray::fromHex("ffe10022" "457869660000" "4d4d002a00000008" "0001"
                                                "011200030000000100060000" "00000000");
    // A JPEG begins with a two-byte start marker, and the segment has to come right after it.
    turned.insert(2, exif);
    QBuffer check(&turned);
    // Makes sure that Qt sees the turn in the handmade segment. Otherwise the checks below would
    // say nothing about turning.
    ASSERT_EQ(QImageReader(&check).transformation(), QImageIOHandler::TransformationRotate90);

    const auto added = RecordingImageFiles::add(source("turned.jpg", turned), package);
    ASSERT_TRUE(added);
    // A quarter turn swaps the sides of the 300 x 200 picture.
    EXPECT_EQ(added->pixels, QSize(200, 300));
    EXPECT_TRUE(added->file.endsWith(".jpg"));
    QImageReader stored(QDir(package).filePath(added->file));
    // The turn is now in the pixels, so the stored file must not ask for it again, or readers
    // would turn it twice.
    EXPECT_EQ(stored.transformation(), QImageIOHandler::TransformationNone);
    EXPECT_EQ(stored.size(), QSize(200, 300));
}
