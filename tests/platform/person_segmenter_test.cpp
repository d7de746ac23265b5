// The live person segmenter's contract (the newest mask kept, one picture in work, none while
// unwanted) on the simulated backend, and the OpenCV backend's masks of generated pictures.
#include "platform/linux/opencv_person_segmenter.h"
#include "platform/sim/sim_person_segmenter.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <gtest/gtest.h>

using platform::CameraFrame;
using platform::SimPersonSegmenter;

namespace {

QImage maskOf(int level)
{
    QImage mask(8, 6, QImage::Format_Grayscale8);
    mask.fill(level);
    return mask;
}

CameraFrame anyFrame()
{
    CameraFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.bytesPerLine = 8;
    frame.data = QByteArray(16, char(100));
    return frame;
}

// Work on the segmenter's queue has run: a picture offered now is taken.
bool segmenterIdle(SimPersonSegmenter& segmenter, std::atomic<int>& calls)
{
    const int before = calls;
    return testing_support::waitUntil([&] {
        segmenter.offer(anyFrame());
        return calls > before;
    });
}

TEST(PersonSegmenterTest, UnwantedPicturesAreNeverSegmented)
{
    SimPersonSegmenter segmenter;
    std::atomic<int> calls = 0;
    segmenter.setScript([&](const CameraFrame&) {
        ++calls;
        return maskOf(255);
    });
    for (int i = 0; i < 5; ++i)
        segmenter.offer(anyFrame());
    segmenter.setWanted(true);
    segmenter.setWanted(false);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(segmenter.latestMask().isNull());
}

// The masks are asked for by the person looking at the camera: their thread weighs as much as
// the pictures', not less like work nobody waits on.
TEST(PersonSegmenterTest, MasksAreWorkedOutAtTheWeightOfThePictures)
{
    const int mine = getpriority(PRIO_PROCESS, id_t(::gettid()));
    SimPersonSegmenter segmenter;
    segmenter.setWanted(true);
    std::atomic<int> calls = 0;
    std::atomic<int> nice = mine + 1;
    segmenter.setScript([&](const CameraFrame&) {
        nice = getpriority(PRIO_PROCESS, id_t(::gettid()));
        ++calls;
        return maskOf(255);
    });
    ASSERT_TRUE(segmenterIdle(segmenter, calls));
    EXPECT_EQ(nice, mine);
}

// A slow segmentation: one picture in work, the others skipped; its mask is kept when masks
// are still wanted, dropped when they were switched off meanwhile; a failed one keeps the older.
TEST(PersonSegmenterTest, OnePictureIsInWorkAndOnlyTheNewestMaskIsKept)
{
    SimPersonSegmenter segmenter;
    std::atomic<int> calls = 0;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> level = 100;
    std::atomic<bool> fail = false;
    // The pictures that failed, counted as they fail: a picture taken up just before `fail` is
    // cleared still fails, and is told after.
    std::atomic<int> failedCalls = 0;
    segmenter.setScript([&, opened](const CameraFrame&) -> std::optional<QImage> {
        ++calls;
        opened.wait();
        if (fail) {
            ++failedCalls;
            return std::nullopt;
        }
        return maskOf(level);
    });
    segmenter.setWanted(true);
    for (int i = 0; i < 20; ++i)
        segmenter.offer(anyFrame());
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 1; }));
    EXPECT_TRUE(segmenter.latestMask().isNull()) << "not before it is done";
    gate.set_value();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !segmenter.latestMask().isNull(); }));
    EXPECT_EQ(calls, 1) << "the pictures offered meanwhile were skipped";
    EXPECT_EQ(segmenter.latestMask().constScanLine(0)[0], 100);

    level = 150;
    std::atomic<int> failures = 0;
    segmenter.setFailureReport([&](const QString& failure) {
        EXPECT_FALSE(failure.isEmpty());
        ++failures;
    });
    fail = true;
    ASSERT_TRUE(segmenterIdle(segmenter, calls));
    ASSERT_TRUE(segmenterIdle(segmenter, calls));
    ASSERT_TRUE(testing_support::waitUntil([&] { return failedCalls >= 2 && failures == failedCalls; }));
    EXPECT_EQ(segmenter.latestMask().constScanLine(0)[0], 100) << "a failure keeps the older mask";
    fail = false;
    ASSERT_TRUE(segmenterIdle(segmenter, calls));
    ASSERT_TRUE(segmenterIdle(segmenter, calls));
    ASSERT_TRUE(testing_support::waitUntil([&] { return segmenter.latestMask().constScanLine(0)[0] == 150; }));
    // Told on the segmenter's thread before it takes the next picture: all are told by now.
    EXPECT_EQ(failures, failedCalls) << "each failed picture is told once, a good one never";

    // Switched off while a picture is in work: its mask is not kept, and none is until the
    // first new one.
    std::promise<void> second;
    std::shared_future<void> secondOpened = second.get_future().share();
    std::atomic<bool> entered = false;
    segmenter.setScript([&, secondOpened](const CameraFrame&) -> std::optional<QImage> {
        entered = true;
        secondOpened.wait();
        return maskOf(200);
    });
    // Offered until one is taken up: a picture of the earlier rounds may still be in work.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        segmenter.offer(anyFrame());
        return entered.load();
    }));
    segmenter.setWanted(false);
    EXPECT_TRUE(segmenter.latestMask().isNull());
    segmenter.setWanted(true);
    second.set_value();
    segmenter.setScript([&](const CameraFrame&) -> std::optional<QImage> {
        ++calls;
        return maskOf(220);
    });
    ASSERT_TRUE(segmenterIdle(segmenter, calls));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !segmenter.latestMask().isNull(); }));
    EXPECT_EQ(segmenter.latestMask().constScanLine(0)[0], 220) << "the mask switched off was dropped";
}

// A generated camera picture: a textured still background and a drawn person (face, hair,
// neck, shoulders) at `x`; `truth` gets the person's own outline.
QImage personPicture(QSize size, int x, QImage* truth)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    QPainter painter(&picture);
    for (int by = 0; by < size.height(); by += 16)
        for (int bx = 0; bx < size.width(); bx += 16) {
            const int g = 60 + int(noise.bounded(80));
            painter.fillRect(bx, by, 16, 16, QColor(g / 2, g, g / 2 + 20));
        }
    painter.setRenderHint(QPainter::Antialiasing);
    const double face = 130;
    const QPointF centre(x, size.height() * 0.38);
    QPainterPath person;
    person.setFillRule(Qt::WindingFill);
    person.addEllipse(centre, face * 0.55, face * 0.72);
    person.addRect(QRectF(centre.x() - face * 0.25, centre.y() + face * 0.5, face * 0.5, face * 0.5));
    QPainterPath body;
    body.moveTo(centre.x() - face * 0.5, centre.y() + face * 0.9);
    body.lineTo(centre.x() + face * 0.5, centre.y() + face * 0.9);
    body.lineTo(centre.x() + face * 1.4, centre.y() + face * 1.4);
    body.lineTo(centre.x() + face * 1.5, size.height());
    body.lineTo(centre.x() - face * 1.5, size.height());
    body.lineTo(centre.x() - face * 1.4, centre.y() + face * 1.4);
    body.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(body, QColor(180, 40, 40));
    painter.fillPath(person, QColor(225, 180, 150));
    // Hair, brows, eyes, nose and mouth: the light and dark a face shows.
    painter.setBrush(QColor(60, 40, 25));
    painter.drawChord(QRectF(centre.x() - face * 0.55, centre.y() - face * 0.72, face * 1.1, face * 0.7), 0, 180 * 16);
    for (const int side : {-1, 1}) {
        const QPointF eye(centre.x() + side * face * 0.2, centre.y() - face * 0.05);
        painter.setBrush(QColor(70, 45, 30));
        painter.drawRect(QRectF(eye.x() - face * 0.12, eye.y() - face * 0.13, face * 0.24, face * 0.04));
        painter.setBrush(QColor(245, 245, 245));
        painter.drawEllipse(eye, face * 0.1, face * 0.05);
        painter.setBrush(QColor(30, 20, 15));
        painter.drawEllipse(eye, face * 0.045, face * 0.045);
    }
    painter.setBrush(QColor(190, 140, 115));
    painter.drawRect(QRectF(centre.x() - face * 0.05, centre.y(), face * 0.1, face * 0.22));
    painter.setBrush(QColor(140, 60, 60));
    painter.drawEllipse(QPointF(centre.x(), centre.y() + face * 0.38), face * 0.16, face * 0.05);
    painter.end();
    if (truth) {
        *truth = QImage(size, QImage::Format_Grayscale8);
        truth->fill(0);
        QPainter outline(truth);
        outline.fillPath(person.united(body), Qt::white);
    }
    return picture;
}

// The picture as the camera codes it: YUYV, BT.601.
CameraFrame yuyvOf(const QImage& picture)
{
    CameraFrame frame;
    frame.width = picture.width();
    frame.height = picture.height();
    frame.bytesPerLine = frame.width * 2;
    frame.data.resize(qsizetype(frame.bytesPerLine) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* out = reinterpret_cast<uchar*>(frame.data.data()) + qsizetype(y) * frame.bytesPerLine;
        for (int x = 0; x < frame.width; x += 2) {
            auto luma = [](QRgb p) {
                return uchar(std::clamp(16 + (66 * qRed(p) + 129 * qGreen(p) + 25 * qBlue(p) + 128) / 256, 0, 255));
            };
            const QRgb a = row[x], b = row[x + 1];
            const int r = (qRed(a) + qRed(b)) / 2, g = (qGreen(a) + qGreen(b)) / 2, bl = (qBlue(a) + qBlue(b)) / 2;
            out[x * 2] = luma(a);
            out[x * 2 + 1] = uchar(std::clamp(128 + (-38 * r - 74 * g + 112 * bl + 128) / 256, 0, 255));
            out[x * 2 + 2] = luma(b);
            out[x * 2 + 3] = uchar(std::clamp(128 + (112 * r - 94 * g - 18 * bl + 128) / 256, 0, 255));
        }
    }
    return frame;
}

// Intersection over union of a mask (any size, 0…255) and the truth.
double overlap(const QImage& mask, const QImage& truth)
{
    const QImage fitted = mask.scaled(truth.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 both = 0, either = 0;
    for (int y = 0; y < truth.height(); ++y)
        for (int x = 0; x < truth.width(); ++x) {
            const bool a = fitted.constScanLine(y)[x] >= 128, b = truth.constScanLine(y)[x] >= 128;
            both += a && b;
            either += a || b;
        }
    return either ? double(both) / double(either) : 0;
}

// A person walking in over a still background is masked, after a few pictures, nearly as drawn.
TEST(OpenCvPersonSegmenterTest, APersonWalkingInIsMaskedAsDrawn)
{
    platform::OpenCvPersonSegmenter segmenter;
    if (!segmenter.isReady())
        GTEST_SKIP() << "no face cascade at " << platform::OpenCvPersonSegmenter::standardCascade().toStdString();
    segmenter.setWanted(true);
    const QSize size(640, 480);
    QImage truth;
    QImage last;
    for (int step = 0; step < 40; ++step) {
        const int x = std::min(320, 60 + step * 16);
        const CameraFrame frame = yuyvOf(personPicture(size, x, &truth));
        const quint64 before = segmenter.segmented();
        segmenter.offer(frame);
        // Each picture waits for its mask, as a camera slower than the segmentation would.
        testing_support::waitUntil([&] { return segmenter.segmented() > before; }, std::chrono::seconds(5));
    }
    last = segmenter.latestMask();
    ASSERT_FALSE(last.isNull()) << "no face was found";
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    last.scaled(size).save(testing_support::buildPath(u"screenshots/person-mask.png"));
    personPicture(size, 320, nullptr).save(testing_support::buildPath(u"screenshots/person-picture.png"));
    const double shared = overlap(last, truth);
    EXPECT_GE(shared, 0.7);
    RecordProperty("overlap", std::to_string(shared));
}

// Another segmenter of the kind masks a recorded sequence of pictures at once, by the pictures'
// own times, beside the live one and without its queue.
TEST(OpenCvPersonSegmenterTest, AnotherMasksRecordedPicturesByTheirTimes)
{
    const platform::OpenCvPersonSegmenter live;
    if (!live.isReady())
        GTEST_SKIP() << "no face cascade at " << platform::OpenCvPersonSegmenter::standardCascade().toStdString();
    const std::unique_ptr<platform::PersonSegmenter> own = live.another();
    ASSERT_TRUE(own);
    const QSize size(640, 480);
    QImage truth;
    std::optional<QImage> mask;
    for (int step = 0; step < 40; ++step)
        mask = own->maskOf(personPicture(size, std::min(320, 60 + step * 16), &truth), step / 30.0);
    ASSERT_TRUE(mask && !mask->isNull());
    EXPECT_GE(overlap(*mask, truth), 0.7);
    EXPECT_EQ(live.segmented(), 0u);
    // A picture without anybody gives no mask.
    QImage empty(size, QImage::Format_RGB32);
    empty.fill(Qt::darkGreen);
    EXPECT_FALSE(own->maskOf(empty, 10));
}

} // namespace
