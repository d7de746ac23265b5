#include "support/test_support.h"
#include "tray/capture_images.h"
#include "tray/capture_peek.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QString writePicture(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    return path;
}

QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 peekCrc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffU;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = type + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(peekCrc32(body), crc.data());
    return chunk + crc;
}

// A PNG whose header says 30,000 × 30,000 RGBA pixels (3.6 GB decoded), with no picture data.
QByteArray hugePngHeader()
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(30000, header.data());
    qToBigEndian<quint32>(30000, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray(64, '\0')) + pngChunk("IEND", {});
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CaptureImageCache, KeepsTheRecentPicturesWithinItsBytes)
{
    // A 5120 × 2880 screenshot decodes for the peek at 3400 × 1912, about 26 MB.
    const QImage screenshot(QSize(5120, 2880).scaled(CaptureImages::largeSide,
                                                     CaptureImages::largeSide, Qt::KeepAspectRatio),
                            QImage::Format_ARGB32_Premultiplied);
    CaptureImageCache cache(CaptureImages::largeCacheBytes);
    const auto keyOf = [](int i) {
        return CaptureImageKey{QStringLiteral("/shots/%1.png").arg(i), 1000 + i,
                               QDateTime::fromSecsSinceEpoch(1'700'000'000 + i)};
    };
    for (int i = 0; i < 200; ++i) {
        cache.insert(keyOf(i), screenshot);
        EXPECT_LE(cache.bytes(), cache.limit()) << i;
    }
    EXPECT_EQ(cache.count(), 2);
    EXPECT_TRUE(cache.find(keyOf(199)));
    EXPECT_TRUE(cache.find(keyOf(198)));
    EXPECT_FALSE(cache.find(keyOf(0)));

    // Used last, 198 outlives 199 when another comes.
    ASSERT_TRUE(cache.find(keyOf(198)));
    cache.insert(keyOf(200), screenshot);
    EXPECT_TRUE(cache.find(keyOf(198)));
    EXPECT_FALSE(cache.find(keyOf(199)));

    // A picture larger than the whole budget is not kept, and drops nothing.
    const QImage huge(9000, 2000, QImage::Format_ARGB32);
    cache.insert(keyOf(300), huge);
    EXPECT_FALSE(cache.find(keyOf(300)));
    EXPECT_EQ(cache.count(), 2);

    // Another version of a path replaces the older one.
    CaptureImageKey replaced = keyOf(200);
    replaced.size += 1;
    cache.insert(replaced, QImage(10, 10, QImage::Format_RGB32));
    EXPECT_FALSE(cache.find(keyOf(200)));
    EXPECT_TRUE(cache.find(replaced));
}

class CaptureImagesTest : public testing_support::SimDesktopTest {
protected:
    QString path(const QString& name) const { return QDir(root()).filePath(name); }

    // The large picture as `prepare` delivers it.
    QImage prepared(const QString& file)
    {
        QSignalSpy ready(&images, &CaptureImages::largeReady);
        images.prepare(file);
        EXPECT_TRUE(ready.wait(10000)) << file.toStdString();
        return ready.isEmpty() ? QImage() : ready.first().at(1).value<QImage>();
    }
    static QImage thumbnail(const QString& file)
    {
        return CaptureImages::decode(file, CaptureImages::thumbnailSide);
    }

    CaptureImages images;
};

TEST_F(CaptureImagesTest, DecodesScaledAndKeepsTheLargePictureUntilTheFileChanges)
{
    const QString shot = writePicture(path("shot.png"), QSize(5120, 2880), Qt::red);
    const QImage large = prepared(shot);
    EXPECT_EQ(large.size(), QSize(3400, 1912));
    EXPECT_EQ(large.pixelColor(10, 10), QColor(Qt::red));
    ASSERT_TRUE(images.cachedLarge(shot));
    EXPECT_LE(images.largeCache().bytes(), CaptureImages::largeCacheBytes);

    const QImage small = thumbnail(shot);
    EXPECT_EQ(std::max(small.width(), small.height()), CaptureImages::thumbnailSide);

    // Replaced under the same name (even within the same second): the new picture is shown.
    const QDateTime stamp = QFileInfo(shot).lastModified();
    writePicture(shot, QSize(800, 600), Qt::green);
    {
        QFile file(shot);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    EXPECT_FALSE(images.cachedLarge(shot));
    const QImage fresh = prepared(shot);
    EXPECT_EQ(fresh.size(), QSize(800, 600));
    EXPECT_EQ(fresh.pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(thumbnail(shot).pixelColor(5, 5), QColor(Qt::green));
}

// A screenshot saved again under its name while its old version was being decoded: what is
// announced is the picture as it is now, never the old one or one torn by the rewrite.
TEST_F(CaptureImagesTest, AFileReplacedDuringItsDecodeGivesItsNewPicture)
{
    const QString shot = writePicture(path("large.png"), QSize(640, 400), Qt::red);
    QSignalSpy ready(&images, &CaptureImages::largeReady);
    images.prepare(shot);
    // The old version is decoded, its result not yet delivered, when the file is replaced.
    images.waitForDecodes();
    writePicture(shot, QSize(200, 100), Qt::green);
    ASSERT_TRUE(ready.wait(10000));
    ASSERT_EQ(ready.size(), 1);
    const QImage picture = ready.first().at(1).value<QImage>();
    EXPECT_EQ(picture.size(), QSize(200, 100));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::green));
    const std::optional<QImage> kept = images.cachedLarge(shot);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), QSize(200, 100));
}

// A picture is decoded as it is stored: an orientation tag does not turn it.
TEST_F(CaptureImagesTest, AnOrientationTagDoesNotTurnThePicture)
{
    QImage stored(400, 200, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(stored.save(&buffer, "JPEG"));
    }
    // An Exif segment right after the start of the picture: one entry, orientation 6 (turned a
    // quarter clockwise).
    const QByteArray tiff("MM\0\x2a\0\0\0\x08"
                          "\0\x01"
                          "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                          "\0\0\0\0",
                          26);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff));
    jpeg.insert(2, segment + exif);
    const QString shot = path("turned.jpg");
    writeBytes(shot, jpeg);
    ASSERT_EQ(QImageReader(shot).transformation(), QImageIOHandler::TransformationRotate90);
    EXPECT_EQ(thumbnail(shot).size(), QSize(300, 150));
    EXPECT_EQ(prepared(shot).size(), QSize(400, 200));
}

TEST_F(CaptureImagesTest, UnreadableFilesGiveNoPicture)
{
    const QByteArray good = pngBytes(QSize(400, 300), Qt::blue);
    QByteArray damaged = good;
    for (qsizetype i = 60; i < damaged.size(); i += 7)
        damaged[i] = char(damaged[i] ^ 0x5a);
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // none: listed, then removed before decoding
    };
    const Case cases[] = {
        {"damaged.png", damaged},
        {"truncated.png", good.left(good.size() / 2)},
        {"empty.png", QByteArray()},
        {"huge.png", hugePngHeader()},
        {"removed.png", std::nullopt},
        {"text.png", QByteArray("not a picture at all")},
    };
    for (const Case& c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        if (c.bytes)
            writeBytes(file, *c.bytes);
        EXPECT_TRUE(CaptureImages::decode(file, CaptureImages::largeSide).isNull()) << c.name;
        EXPECT_TRUE(thumbnail(file).isNull()) << c.name;
        EXPECT_TRUE(prepared(file).isNull()) << c.name;
        EXPECT_FALSE(images.cachedLarge(file)) << c.name;
    }
    // The same bytes intact decode.
    writeBytes(path("good.png"), good);
    EXPECT_EQ(prepared(path("good.png")).size(), QSize(400, 300));
}

// The peek over a window that records what it is asked.
class CapturePeekTest : public CaptureImagesTest {
protected:
    CapturePeekTest() : peek(platform().scheduler(), images)
    {
        CapturePeek::Presenter presenter;
        presenter.visible = [this] { return visible; };
        presenter.screen = [] {
            return CapturePeek::Screen{QRectF(0, 25, 1440, 875), 2};
        };
        presenter.present = [this](const QImage& image, const QRectF& frame) {
            visible = true;
            shown << image.size();
            frames << frame;
        };
        presenter.fadeOut = [this](std::function<void()> done) {
            ++fades;
            fadeDone = std::move(done);
        };
        presenter.orderOut = [this] {
            visible = false;
            ++orderedOut;
        };
        peek.setPresenter(std::move(presenter));
        first = writePicture(path("first.png"), QSize(1000, 500), Qt::red);
        second = writePicture(path("second.png"), QSize(600, 400), Qt::blue);
    }

    // Runs what falls due now and waits for a decode the peek asked for.
    void settle()
    {
        advance(platform::Duration::zero());
        images.waitForDecodes();
        QCoreApplication::sendPostedEvents();
    }

    CapturePeek peek;
    bool visible = false;
    QList<QSize> shown;
    QList<QRectF> frames;
    int fades = 0;
    int orderedOut = 0;
    std::function<void()> fadeDone;
    QString first;
    QString second;
};

TEST_F(CapturePeekTest, TheFirstPreviewWaitsAndAPassingPointerShowsNothing)
{
    peek.show(first);
    advance(CapturePeek::showDelay - std::chrono::milliseconds(1));
    settle();
    EXPECT_TRUE(shown.isEmpty());
    // Withdrawn before the delay: never shown.
    peek.hide(first);
    advance(std::chrono::seconds(1));
    settle();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(peek.pending());
    EXPECT_EQ(fades, 0);

    peek.show(first);
    advance(CapturePeek::showDelay);
    settle();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QSize(1000, 500));
    // At its natural size on a double-density screen: 500 × 250 and 8 around, centred.
    EXPECT_EQ(frames.first(), QRectF(462, 329.5, 516, 266));
}

// A screenshot not decoded ahead is decoded when its preview falls due, on the spot, and kept.
TEST_F(CapturePeekTest, APictureNotDecodedAheadIsDecodedWhenItsPreviewFallsDue)
{
    ASSERT_FALSE(images.cachedLarge(first));
    peek.show(first);
    advance(CapturePeek::showDelay);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QSize(1000, 500));
    EXPECT_TRUE(images.cachedLarge(first));
}

TEST_F(CapturePeekTest, MovingToTheNextThumbnailSwitchesAtOnceAndKeepsTheWindow)
{
    peek.prepare(first);
    peek.prepare(second);
    images.waitForDecodes();
    QCoreApplication::sendPostedEvents();
    peek.show(first);
    advance(CapturePeek::showDelay);
    ASSERT_EQ(shown.size(), 1);

    // Leaving the first starts the fade; the next shows without delay.
    peek.hide(first);
    EXPECT_EQ(fades, 1);
    peek.show(second);
    advance(platform::Duration::zero());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), QSize(600, 400));
    // The fade's end finds a preview asked for and leaves the window.
    ASSERT_TRUE(fadeDone);
    fadeDone();
    EXPECT_EQ(orderedOut, 0);

    // The first's late leave changes nothing.
    peek.hide(first);
    EXPECT_EQ(peek.current(), second);
    EXPECT_EQ(fades, 1);

    peek.hide(second);
    ASSERT_EQ(fades, 2);
    fadeDone();
    EXPECT_EQ(orderedOut, 1);
    EXPECT_TRUE(peek.current().isEmpty());
}

TEST_F(CapturePeekTest, AnUnreadableScreenshotShowsNothingAndTheNextWorks)
{
    const QString broken = path("broken.png");
    writeBytes(broken, QByteArray("\x89PNG\r\n\x1a\n broken", 16));
    peek.show(broken);
    advance(CapturePeek::showDelay);
    settle();
    EXPECT_TRUE(shown.isEmpty());
    peek.show(first);
    advance(CapturePeek::showDelay);
    settle();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QSize(1000, 500));
}

TEST(CapturePeekFrame, PicturesFillAtMostTwoThirdsOfTheFreeAreaNeverEnlarged)
{
    const CapturePeek::Screen screen{QRectF(0, 25, 1440, 875), 2};
    struct Case {
        QSize pixels;
        QSizeF panel;
    };
    const Case cases[] = {
        {QSize(1000, 500), QSizeF(516, 266)},
        // Wider than 68 % of 1440: its width becomes 979.2.
        {QSize(5120, 1440), QSizeF(979.2 + 16, 275.4 + 16)},
        // Taller than 68 % of 875: its height becomes 595.
        {QSize(1000, 2000), QSizeF(297.5 + 16, 595 + 16)},
        {QSize(2, 2), QSizeF(17, 17)},
    };
    for (const Case& c : cases) {
        const QRectF frame = CapturePeek::frameFor(c.pixels, screen);
        EXPECT_NEAR(frame.width(), c.panel.width(), 0.01) << c.pixels.width();
        EXPECT_NEAR(frame.height(), c.panel.height(), 0.01) << c.pixels.width();
        EXPECT_NEAR(frame.center().x(), 720, 0.01);
        EXPECT_NEAR(frame.center().y(), 462.5, 0.01);
    }
    EXPECT_TRUE(CapturePeek::frameFor(QSize(0, 10), screen).isNull());
}

} // namespace
