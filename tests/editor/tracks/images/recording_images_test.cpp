// Image overlays as stored: reading, writing, cleaning, the added size, picture replacement,
// the place on the frame and the pieces on the output timeline.
#include "editor/tracks/images/recording_images.h"
#include "editor/tracks/images/recording_images_family.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Each image gets an identifier of its own on construction, which the tests that look overlays up
// by id depend on.
RecordingImage imageFrom(double start, double end)
{
    RecordingImage image;
    image.start = start;
    image.end = end;
    return image;
}

RecordingClip clipOf(double start, double end, double speed = 1)
{
    RecordingClip clip;
    clip.start = start;
    clip.end = end;
    clip.speed = speed;
    return clip;
}

} // namespace

TEST(RecordingImages, anOverlayWithOnlyItsTimesReadsWithEveryDefault)
{
    const auto image = RecordingImage::fromJson(QJsonDocument::fromJson(R"({"start": 1, "end": 2})").object());
    ASSERT_TRUE(image);
    RecordingImage expected = imageFrom(1, 2);
    // The stored object has no id, so reading it makes a new one. It has to be copied before the
    // two images can compare equal.
    expected.id = image->id;
    EXPECT_EQ(*image, expected);
    EXPECT_FALSE(image->id.isNull());
    EXPECT_EQ(image->pixelWidth, 1);
    EXPECT_EQ(image->width, 0.15);
    EXPECT_TRUE(image->keepRatio);
    EXPECT_EQ(image->fadeIn, 0.4);

    // The times are the only fields without a fallback: a missing end, a start stored as text, or
    // a value that is not an object gives no image at all.
    EXPECT_FALSE(RecordingImage::fromJson(QJsonDocument::fromJson(R"({"start": 1})").object()));
    EXPECT_FALSE(RecordingImage::fromJson(QJsonDocument::fromJson(R"({"start": "1", "end": 2})").object()));
    EXPECT_FALSE(RecordingImage::fromJson(QJsonValue(3)));
}

TEST(RecordingImages, unreadableFieldsFallBackOneByOne)
{
    // One field of the wrong type does not cost the others: x is text and becomes 0.5, while y
    // beside it keeps its 0.25. An id that is not a UUID is replaced by a new one, and a null
    // opacity reads as 1.
    const auto image = RecordingImage::fromJson(QJsonDocument::fromJson(
        R"({"start": 0, "end": 3, "id": "nope", "file": 4, "name": "cat.png", "x": "left", "y": 0.25,
            "keepRatio": 1, "flipVertically": true, "opacity": null, "rotation": 30})").object());
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->id.isNull());
    EXPECT_EQ(image->file, QString());
    EXPECT_EQ(image->name, "cat.png");
    EXPECT_EQ(image->x, 0.5);
    EXPECT_EQ(image->y, 0.25);
    EXPECT_TRUE(image->keepRatio);
    EXPECT_TRUE(image->flipVertically);
    EXPECT_EQ(image->opacity, 1);
    EXPECT_EQ(image->rotation, 30);
}

TEST(RecordingImages, writingEmitsEveryKeyAndReadsBackEqual)
{
    RecordingImage image = imageFrom(1.5, 4);
    image.file = "image-0a1b2c3d.png";
    image.name = "Logo.png";
    image.pixelWidth = 640;
    image.pixelHeight = 480;
    image.x = 0.2;
    image.y = 0.7;
    image.width = 0.3;
    image.height = 0.225;
    image.keepRatio = false;
    image.rotation = -45;
    image.opacity = 0.5;
    image.flipHorizontally = true;
    image.fadeIn = 0;
    image.fadeOut = 1.2;
    const QJsonObject stored = image.toJson();
    // One key for each stored field, defaults included. A field added to the format changes this
    // count.
    EXPECT_EQ(stored.size(), 18);
    // A UUID written without braces has 36 characters; with them it would have 38.
    EXPECT_EQ(stored.value("id").toString().size(), 36);
    EXPECT_EQ(RecordingImage::fromJson(stored), image);

    RecordingImageTrack track;
    track.images = {image, imageFrom(5, 6)};
    track.shown = true;
    track.hidden = true;
    EXPECT_EQ(RecordingImageTrack::fromTrack(track.toTrack()), track);
}

TEST(RecordingImages, cleaningBringsTimesAndFieldsIntoRange)
{
    // The recording lasts 10 s. Times are first held to 0 to 10 and the length is judged after
    // that: 8 to 12 becomes 8 to 10 and stays, but 9.8 to 12 leaves 0.2 s and is dropped. A span
    // of 0.3 s is kept and one of 0.29 s is not. Times that are not finite drop the overlay; an
    // infinite end is not cut to 10.
    const struct {
        double start, end;
        bool kept;
        double cleanStart, cleanEnd;
    } times[] = {
        {1, 1.3, true, 1, 1.3},   {1, 1.29, false, 0, 0}, {-2, 3, true, 0, 3},
        {8, 12, true, 8, 10},     {9.8, 12, false, 0, 0}, {notANumber, 3, false, 0, 0},
        {1, inf, false, 0, 0},
    };
    for (const auto& c : times) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        const RecordingImageList cleaned = RecordingImageEdits::cleaned({imageFrom(c.start, c.end)}, 10);
        ASSERT_EQ(cleaned.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(cleaned[0].start, c.cleanStart);
            EXPECT_EQ(cleaned[0].end, c.cleanEnd);
        }
    }

    const struct {
        double rotation, cleaned;
    } turns[] = {{540, 180}, {-190, 170}, {190, -170}, {-540, -180}, {720, 0}, {inf, 0}};
    // Whole turns are taken off until the angle lies within 180 degrees either way: 190 - 360 =
    // -170. Both 180 and -180 are allowed and keep their sign, as 540 and -540 show. An infinite
    // angle becomes 0.
    for (const auto& c : turns) {
        RecordingImage image = imageFrom(0, 1);
        image.rotation = c.rotation;
        EXPECT_EQ(RecordingImageEdits::cleaned({image}, 10)[0].rotation, c.cleaned) << c.rotation;
    }

    // Finite values out of range go to the nearest limit, while values that are not finite go to a
    // default. The infinite height takes the added size for a 1600 x 400 picture, 0.075, and does
    // not follow the width of 4.
    RecordingImage wild = imageFrom(0, 1);
    wild.pixelWidth = 1600;
    wild.pixelHeight = 400;
    wild.width = 10;
    wild.height = inf;
    wild.x = -1;
    wild.y = notANumber;
    wild.opacity = 2;
    wild.fadeIn = 9;
    wild.fadeOut = notANumber;
    RecordingImage clean = RecordingImageEdits::cleaned({wild}, 10)[0];
    EXPECT_EQ(clean.width, 4);
    EXPECT_NEAR(clean.height, 0.075, 1e-12);
    EXPECT_EQ(clean.x, 0);
    EXPECT_EQ(clean.y, 0.5);
    EXPECT_EQ(clean.opacity, 1);
    // The limit is a fixed 3 s even though this overlay lasts 1 s. Fitting fades to a short span
    // is left to the painter's alpha.
    EXPECT_EQ(clean.fadeIn, 3);
    EXPECT_EQ(clean.fadeOut, 0.4);

    wild.width = 0;
    wild.pixelWidth = 0;
    wild.pixelHeight = notANumber;
    // Zero and NaN pixel sizes both become 1, and the height, still infinite, falls back to the
    // 0.15 of a square picture.
    clean = RecordingImageEdits::cleaned({wild}, 10)[0];
    EXPECT_EQ(clean.width, 0.01);
    EXPECT_EQ(clean.pixelWidth, 1);
    EXPECT_EQ(clean.pixelHeight, 1);
    EXPECT_NEAR(clean.height, 0.15, 1e-12);
}

TEST(RecordingImages, repairOnOpenRewritesOnlyWhatNeedsIt)
{
    RecordingEditState state;
    state.effects.images = RecordingImageTrack{{imageFrom(1, 2)}, true, false}.toTrack();
    // A key this version does not read: a whole track is kept as stored, so it stays.
    QJsonObject noted = state.effects.images.items[0].toObject();
    noted.insert(QStringLiteral("note"), QStringLiteral("kept"));
    state.effects.images.items[0] = noted;
    const RecordingTrack whole = state.effects.images;
    // Repair changes the state in place and returns nothing to report. Since every entry here is
    // sound, the track is not written again; writing it would lose the extra key.
    EXPECT_EQ(repairImages(state, 10), std::nullopt);
    EXPECT_EQ(state.effects.images, whole);

    // Unreadable entries and one that starts too late to be shown are left out, in silence;
    // what is written is the track as read.
    state.effects.images.items.append(QJsonObject{{"start", "soon"}});
    // Held to the 10 s recording, this one would last 0.1 s, too short to keep.
    state.effects.images.items.append(imageFrom(9.9, 12).toJson());
    EXPECT_EQ(repairImages(state, 10), std::nullopt);
    EXPECT_NE(state.effects.images, whole);
    // Once an entry has to go, the whole track is written anew from what was read, so the sound
    // entry stays but loses its extra key.
    EXPECT_EQ(state.effects.images, RecordingImageTrack::fromTrack(whole).toTrack());
    EXPECT_EQ(state.effects.images.items.size(), 1);
}

TEST(RecordingImages, theAddedSizeCoversASmallSquareAtThePicturesRatio)
{
    // The area matches a square of side 0.15: at a ratio of 4 to 1 the sides are 0.15 x 2 and 0.15
    // / 2. Only the ratio counts, so 1600 x 400 and 4000 x 1000 give the same size. A ratio of 100
    // would need a side of 1.5, so the longer side stops at 0.4 and the other follows at 0.004. An
    // empty size counts as square.
    const struct {
        QSizeF pixels;
        double width, height;
    } cases[] = {
        {{100, 100}, 0.15, 0.15},   {{1600, 400}, 0.3, 0.075}, {{4000, 1000}, 0.3, 0.075},
        {{10000, 100}, 0.4, 0.004}, {{100, 10000}, 0.004, 0.4}, {{0, 0}, 0.15, 0.15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.width() << " x " << c.pixels.height());
        const QSizeF size = RecordingImage::addedSize(c.pixels);
        EXPECT_NEAR(size.width(), c.width, 1e-12);
        EXPECT_NEAR(size.height(), c.height, 1e-12);
    }
}

TEST(RecordingImages, onlyAPlainNameIsAPackageFile)
{
    // Separators, a colon, an empty name and the two directory names are refused. Leading dots
    // alone are no reason to refuse, so "..png" passes as an ordinary name.
    const struct {
        const char* file;
        bool safe;
    } cases[] = {
        {"image-0a1b2c3d.png", true}, {"", false},         {".", false},          {"..", false},
        {"../secret.png", false},     {"a/b.png", false},  {"/etc/passwd", false}, {"c:pic.png", false},
        {"..png", true},
    };
    for (const auto& c : cases) {
        RecordingImage image;
        image.file = c.file;
        EXPECT_EQ(image.packageFile().has_value(), c.safe) << c.file;
    }
}

TEST(RecordingImages, deletingAndReplacingFindTheOverlayByIdentifier)
{
    RecordingImage a = imageFrom(0, 2);
    RecordingImage b = imageFrom(1, 3);
    EXPECT_EQ(RecordingImageEdits::remove({a, b}, a.id), (RecordingImageList{b}));
    // An unknown identifier gives no list, not an unchanged one, so a caller can tell that nothing
    // was done. Replacing follows the same rule.
    EXPECT_FALSE(RecordingImageEdits::remove({a, b}, QUuid::createUuid()));
    EXPECT_FALSE(RecordingImageEdits::replace({a}, b.id, "image-1.png", "x.png", {2, 1}));

    // With the ratio kept, the new picture is fitted inside the old box, so neither side grows: a
    // 2 to 1 picture in 0.3 x 0.2 is limited by its width and becomes 0.3 x 0.15, and a square one
    // is limited by the height and becomes 0.2 x 0.2. Without it the box stays and the picture is
    // stretched.
    const struct {
        bool keepRatio;
        double width, height;
        QSizeF pixels;
        double newWidth, newHeight;
    } cases[] = {
        {true, 0.2, 0.2, {200, 100}, 0.2, 0.1},  {false, 0.2, 0.2, {200, 100}, 0.2, 0.2},
        {true, 0.3, 0.2, {100, 100}, 0.2, 0.2},  {true, 0.3, 0.2, {200, 100}, 0.3, 0.15},
        {true, 0.2, 0.2, {100, 400}, 0.05, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " keep " << c.keepRatio);
        RecordingImage image = imageFrom(1, 4);
        image.keepRatio = c.keepRatio;
        image.width = c.width;
        image.height = c.height;
        image.pixelWidth = 100;
        image.pixelHeight = 100;
        image.rotation = 12;
        const auto replaced = RecordingImageEdits::replace({image}, image.id, "image-2.png", "new.png", c.pixels);
        ASSERT_TRUE(replaced);
        const RecordingImage& now = (*replaced)[0];
        EXPECT_NEAR(now.width, c.newWidth, 1e-12);
        EXPECT_NEAR(now.height, c.newHeight, 1e-12);
        EXPECT_EQ(now.file, "image-2.png");
        EXPECT_EQ(now.name, "new.png");
        // The pixel size must change along with the file, while the turn and the times belong to
        // the overlay and stay.
        EXPECT_EQ(now.pixelWidth, c.pixels.width());
        EXPECT_EQ(now.rotation, 12);
        EXPECT_EQ(now.start, 1);
    }
}

TEST(RecordingImages, theCentreKeepsTheTurnedPictureInsideTheFrame)
{
    const QSizeF frame(1920, 1080);
    // Sizes are fractions of the shorter side, 1080, so 0.2 x 0.1 is 216 x 108 pixels and its
    // centre can come no nearer than 108 and 54 to the edges. A quarter turn swaps these two. Each
    // axis is treated alone: a width of 2 is 2160 pixels, more than 1920, so x is centred while y
    // is still held at 54.
    const struct {
        double x, y, width, height, rotation;
        QPointF centre;
    } cases[] = {
        {0.5, 0.5, 0.15, 0.15, 0, {960, 540}},
        {0, 0, 0.2, 0.1, 0, {108, 54}},
        {1, 1, 0.2, 0.1, 0, {1812, 1026}},
        {0, 0, 0.2, 0.1, 90, {54, 108}},
        // Larger than the frame on one axis: centred there, whatever the stored place says.
        {0, 0, 2, 0.1, 0, {960, 54}},
        {0.9, 0.1, 3, 3, 0, {960, 540}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " turned " << c.rotation);
        RecordingImage image;
        image.x = c.x;
        image.y = c.y;
        image.width = c.width;
        image.height = c.height;
        image.rotation = c.rotation;
        const QPointF centre = RecordingImageLayout::centre(image, frame);
        EXPECT_NEAR(centre.x(), c.centre.x(), 1e-9);
        EXPECT_NEAR(centre.y(), c.centre.y(), 1e-9);
    }
}

TEST(RecordingImages, theNinePlacesSitAMarginFromTheEdges)
{
    const QSizeF frame(1920, 1080);
    RecordingImage image;
    // 162 x 162 pixels, a margin of 43.2.
    const double low = 43.2 + 81;
    const double right = 1920 - low;
    const double bottom = 1080 - low;
    for (int across = -1; across <= 1; ++across)
        for (int down = -1; down <= 1; ++down) {
            SCOPED_TRACE(testing::Message() << across << ", " << down);
            const QPointF place = RecordingImageLayout::aligned(image, across, down, frame);
            const double cx = across < 0 ? low : across > 0 ? right : 960;
            const double cy = down < 0 ? low : down > 0 ? bottom : 540;
            // The place comes back as fractions, x of the frame's width and y of its height, ready
            // to be stored in the image.
            EXPECT_NEAR(place.x(), cx / 1920, 1e-12);
            EXPECT_NEAR(place.y(), cy / 1080, 1e-12);
        }
    // The sign alone picks the side, so -5 means the same as -1.
    const QPointF topLeft = RecordingImageLayout::aligned(image, -5, -1, frame);
    EXPECT_NEAR(topLeft.x(), 0.0647, 5e-5);
    EXPECT_NEAR(topLeft.y(), 0.115, 5e-4);

    // A turned picture keeps its turned box the margin away; one too large is centred.
    image.rotation = 90;
    image.width = 0.2;
    image.height = 0.1;
    // The picture is 216 x 108 pixels and its turned box 108 wide, so the centre is 54 from the
    // box's side.
    EXPECT_NEAR(RecordingImageLayout::aligned(image, -1, -1, frame).x(), (43.2 + 54) / 1920, 1e-12);
    image.width = 3;
    // Turned, the width of 3 becomes a height of 3240 pixels, which cannot fit in 1080, so the
    // request for the bottom gives way to the middle.
    EXPECT_NEAR(RecordingImageLayout::aligned(image, 1, 1, frame).y(), 0.5, 1e-12);
    // No frame: the place comes back in pixels.
    EXPECT_EQ(RecordingImageLayout::aligned(image, 1, 1, QSizeF(0, 0)), QPointF(0, 0));
}

TEST(RecordingImages, piecesFollowTheClipsSpeedsAndHolds)
{
    // The first clip fills 0 to 10 s of the output. The second plays 10 s at speed 2 and fills 10
    // to 15 s.
    RecordingClips clips{clipOf(0, 10), clipOf(20, 30, 2)};
    RecordingCut cut(clips, {});
    // Runs over the gap between the clips, so it splits: 8 to 10 in the first, then 20 to 24 in
    // the second, which takes 4 / 2 = 2 s of output.
    const RecordingImage across = imageFrom(8, 24);
    // Meets the first clip for 0.0005 s and ends before the second starts. So small an overlap
    // makes no piece.
    const RecordingImage grazing = imageFrom(9.9995, 12);
    const std::vector<RecordingImagePiece> pieces = RecordingImagePiece::pieces({across, grazing}, cut);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].clip, 0);
    EXPECT_DOUBLE_EQ(pieces[0].start, 8);
    EXPECT_DOUBLE_EQ(pieces[0].end, 10);
    EXPECT_EQ(pieces[1].clip, 1);
    EXPECT_DOUBLE_EQ(pieces[1].start, 10);
    EXPECT_DOUBLE_EQ(pieces[1].end, 12);
    EXPECT_EQ(pieces[1].speed, 2);
    // The clip's index is part of the key because pieces of one overlay share its identifier and
    // would otherwise clash.
    EXPECT_EQ(pieces[1].key(), across.id.toString(QUuid::WithoutBraces).toUpper() + "-1");

    // A card's hold at 5 s pushes what comes after it.
    RecordingCut held({clipOf(0, 10)}, {RecordingCutCard{QUuid::createUuid(), 5, 7}});
    ASSERT_FALSE(held.placed.empty());
    ASSERT_FALSE(held.placed[0].holds.empty());
    // The length is read from the cut, so the test checks the shift and not how long a hold lasts.
    // The overlay starts after the hold, so both its ends move by the same amount and it stays in
    // one piece.
    const double hold = held.placed[0].holds[0].length;
    const auto later = RecordingImagePiece::pieces({imageFrom(6, 8)}, held);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_DOUBLE_EQ(later[0].start, 6 + hold);
    EXPECT_DOUBLE_EQ(later[0].end, 8 + hold);
}
