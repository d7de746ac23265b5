#include "editor/ui/recording_clip_view.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Frames every half second of the recording, each picture filled with a grey of its index.
std::vector<RecordingFilmstrip::Frame> framesOf(int count, QSize size)
{
    std::vector<RecordingFilmstrip::Frame> frames;
    for (int i = 0; i < count; ++i) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(i * 10, i * 10, i * 10));
        frames.push_back({i * 0.5, picture});
    }
    return frames;
}

RecordingCut::Placed placedAt(double start, double length, double from = 0, double speed = 1)
{
    RecordingClip clip;
    clip.start = from;
    clip.end = from + length * speed;
    clip.speed = speed;
    RecordingCut::Placed placed(1, clip);
    placed.start = start;
    placed.length = length;
    return placed;
}

} // namespace

TEST(ClipView, TilesKeepThePicturesAspectAndShowTheTimeAtTheirCentres)
{
    const struct {
        QSize picture;
        double tileWidth;
    } aspects[] = {{{160, 90}, 160.0 / 90 * 58}, {{40, 1}, 40 * 58}, {{10, 90}, 20}};
    for (const auto& c : aspects) {
        const auto frames = framesOf(2, c.picture);
        const auto tiles = RecordingFilmstripView::tiles(frames, placedAt(0, 10), 100, QSizeF(1000, 58));
        ASSERT_FALSE(tiles.empty());
        EXPECT_NEAR(tiles[0].rect.width(), c.tileWidth, 1e-9) << c.picture.width() << "×" << c.picture.height();
        EXPECT_LT(tiles.back().rect.left(), 1000);
        EXPECT_GE(tiles.back().rect.right(), 1000);
    }

    // 20-point tiles at 10 points a second on a clip placed at 4 s playing the recording from
    // 1 s at twice the speed: the tiles' centres are 1, 3 and 5 s into the clip, recording times
    // 3, 7 and 11 s (past the last picture: the last).
    const auto frames = framesOf(20, {10, 90});
    const auto tiles = RecordingFilmstripView::tiles(frames, placedAt(4, 5, 1, 2), 10, QSizeF(50, 58));
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].image, &frames[6].image);
    EXPECT_EQ(tiles[1].image, &frames[14].image);
    EXPECT_EQ(tiles[2].image, &frames[19].image);

    // Inside a hold every tile shows the frozen picture.
    RecordingCut::Placed held = placedAt(0, 10);
    held.holds.push_back({QUuid::createUuid(), 2, 2, 2, 4});
    const auto frozen = RecordingFilmstripView::tiles(frames, held, 10, QSizeF(100, 58));
    for (const auto& tile : frozen) {
        if (tile.rect.center().x() / 10 >= 2 && tile.rect.center().x() / 10 < 6) {
            EXPECT_EQ(tile.image, &frames[4].image) << tile.rect.left();
        }
    }
    EXPECT_EQ(frozen[3].image, &frames[6].image); // 7 s output, 3 s after the hold: 3 s of recording

    // No pictures, no width; no scale counts as 0.01 points a second.
    EXPECT_TRUE(RecordingFilmstripView::tiles({}, placedAt(0, 10), 10, QSizeF(100, 58)).empty());
    EXPECT_TRUE(RecordingFilmstripView::tiles(frames, placedAt(0, 10), 10, QSizeF(0, 58)).empty());
    const auto unscaled = RecordingFilmstripView::tiles(frames, placedAt(0, 10), 0, QSizeF(20, 58));
    ASSERT_EQ(unscaled.size(), 1u);
    EXPECT_EQ(unscaled[0].image, &frames.back().image); // 1,000 s in: the last picture
}

TEST(ClipView, TheLabelRowSaysTheSpeedSoundAndName)
{
    const struct {
        double speed;
        bool muted;
        RecordingClip::SpeedSound sound;
        const char* badge;
        bool soundMark;
    } cases[] = {
        {1, false, RecordingClip::SpeedSound::mute, "", false},
        {1, true, RecordingClip::SpeedSound::keepPitch, "", true},
        {1.25, false, RecordingClip::SpeedSound::keepPitch, "1.25×", false},
        {2, false, RecordingClip::SpeedSound::mute, "2×", true},
        {0.5, false, RecordingClip::SpeedSound::keepPitch, "0.5×", false},
    };
    for (const auto& c : cases) {
        RecordingClip clip;
        clip.speed = c.speed;
        clip.muted = c.muted;
        clip.speedSound = c.sound;
        EXPECT_EQ(RecordingClipView::badge(clip), QString::fromUtf8(c.badge)) << c.speed;
        EXPECT_EQ(RecordingClipView::soundMark(clip), c.soundMark) << c.speed << c.muted;
    }

    RecordingCut::Placed placed = placedAt(0, 3);
    EXPECT_EQ(RecordingClipView::title(placed), QStringLiteral("Clip 2"));
    placed.clip.name = QStringLiteral("Intro");
    EXPECT_EQ(RecordingClipView::title(placed), QStringLiteral("Intro"));
    EXPECT_EQ(RecordingClipView::accessibleText("Intro", 65.37), QStringLiteral("Intro, 1:05.3"));
    EXPECT_EQ(RecordingClipView::accessibleText("Intro", 3), QStringLiteral("Intro, 0:03.0"));
    EXPECT_EQ(RecordingClipView::accessibleText("Intro", 3600), QStringLiteral("Intro, 1:00:00.0"));
}
