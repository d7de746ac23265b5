// The key caps over the frames: layout, pictures, fades and places.
#include "editor/tracks/keys/recording_keys_painter.h"

#include "platform/key_codes.h"

#include "key_values.h"

#include <QColor>

#include <cmath>
#include <gtest/gtest.h>

namespace key = platform::key_code;
using namespace key_values;

namespace {

const QSize hd(1920, 1080);

RecordingKeysSegmentsPainter painterOf(RecordingKeySegmentList segments, double fade = 0.15,
                                       RecordingKeysLook::Place place = RecordingKeysLook::Place::bottomRight)
{
    RecordingKeysLook look;
    look.fade = fade;
    look.place = place;
    return RecordingKeysSegmentsPainter(std::move(segments), look, hd);
}

} // namespace

TEST(RecordingKeysPainter, fadesInAndOut)
{
    const struct {
        const char* what;
        RecordingKeySegmentList segments;
        double fade;
        double speed;
        double time;
        double opacity;
    } cases[] = {
        {"at the start", {segment(2, 4)}, 0.15, 1, 2.0, 0},
        {"half faded in", {segment(2, 4)}, 0.15, 1, 2.075, 0.5},
        {"faded in", {segment(2, 4)}, 0.15, 1, 2.15, 1},
        {"in the middle", {segment(2, 4)}, 0.15, 1, 3.5, 1},
        {"half faded out", {segment(2, 4)}, 0.15, 1, 3.925, 0.5},
        {"at the end", {segment(2, 4)}, 0.15, 1, 4.0, 0},
        {"twice as fast", {segment(2, 4)}, 0.15, 2, 2.15, 0.5},
        {"no speed", {segment(2, 4)}, 0.15, 0, 2.075, 0.5},
        {"a NaN speed", {segment(2, 4)}, 0.15, std::nan(""), 2.075, 0.5},
        {"a short segment", {segment(2, 2.2)}, 0.15, 1, 2.05, 0.5},
        {"a short segment, faded in", {segment(2, 2.2)}, 0.15, 1, 2.1, 1},
        {"handing over out", {segment(1, 2), segment(2.05, 3)}, 0.15, 1, 1.99, 1},
        {"handing over in", {segment(1, 2), segment(2.05, 3)}, 0.15, 1, 2.06, 1},
        {"no fade", {segment(2, 4)}, 0, 1, 2.0, 1},
    };
    for (const auto& each : cases)
        EXPECT_NEAR(painterOf(each.segments, each.fade).opacity(each.time, each.speed), each.opacity, 1e-9) << each.what;

    const RecordingKeysSegmentsPainter painter = painterOf({segment(2, 4)});
    EXPECT_FALSE(painter.showing(2.0, 1, std::nullopt));
    EXPECT_FALSE(painter.showing(4.0, 1, std::nullopt));
    EXPECT_FALSE(painter.showing(1.0, 1, std::nullopt));
    ASSERT_TRUE(painter.showing(3, 1, std::nullopt));
    EXPECT_EQ(painter.showing(3, 1, std::nullopt)->opacity, 1);
    // Strokes without a name or text show nothing.
    RecordingKeySegment nameless = segment(2, 4);
    nameless.keys = {stroke(2, key::capsLock)};
    EXPECT_FALSE(painterOf({nameless}).showing(3, 1, std::nullopt));
}

TEST(RecordingKeysPainter, layingOutCaps)
{
    RecordingKeysLook look;
    const RecordingKeysLayout layout({".", "Return  and more"}, look, QSizeF(hd));
    EXPECT_EQ(layout.fontSize, 40);
    ASSERT_EQ(layout.caps.size(), 2u);
    EXPECT_EQ(layout.caps[0].frame, QRectF(0, 0, 64, 64)); // a narrow label gets a square cap
    EXPECT_EQ(layout.caps[1].frame.left(), 64 + 12);
    EXPECT_GT(layout.caps[1].frame.width(), 64);
    EXPECT_EQ(layout.size, QSizeF(layout.caps[1].frame.right(), 64));
    EXPECT_EQ(RecordingKeysLayout({"A"}, look, QSizeF(3840, 2160)).fontSize, 80);
    EXPECT_EQ(RecordingKeysLayout({"A"}, look, QSizeF(1080, 1920)).fontSize, 40);
    EXPECT_EQ(RecordingKeysLayout({}, look, QSizeF(hd)).size, QSizeF(0, 0));

    // Too many caps lose the oldest; a single one too wide stays.
    QStringList many;
    for (int i = 0; i < 8; ++i)
        many << QStringLiteral("Shortcut number %1").arg(i);
    const RecordingKeysLayout fitted(many, look, QSizeF(hd));
    ASSERT_LT(fitted.caps.size(), 8u);
    ASSERT_FALSE(fitted.caps.empty());
    EXPECT_EQ(fitted.caps.back().text, many.back());
    EXPECT_LE(fitted.size.width(), 0.9 * 1920);
    EXPECT_EQ(RecordingKeysLayout({QString(200, 'W')}, look, QSizeF(hd)).caps.size(), 1u);

    // The letters are drawn in the family as the texts draw it, the pseudo-families included.
    RecordingKeysLook mono = look;
    mono.font = QStringLiteral("system-monospaced");
    const RecordingKeysLayout fixed({"iiii", "MMMM"}, mono, QSizeF(hd));
    ASSERT_EQ(fixed.caps.size(), 2u);
    EXPECT_EQ(fixed.caps[0].frame.width(), fixed.caps[1].frame.width());

    const std::optional<RecordingKeysPicture> picture = RecordingKeysPicture::draw(layout);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->box, QRectF(16, 16, layout.size.width(), 64));
    EXPECT_EQ(picture->image.size(), QSize(int(std::ceil(32 + layout.size.width())), 96));
    EXPECT_FALSE(RecordingKeysPicture::draw(RecordingKeysLayout({}, look, QSizeF(hd))));
}

TEST(RecordingKeysPainter, placesCapsClearOfTheCaptions)
{
    RecordingKeySegment chord = segment(2, 4);
    chord.keys = {stroke(2, key::s, command | shift, "S")};
    const auto placed = [&](RecordingKeysLook::Place place, std::optional<QRectF> captions = std::nullopt) {
        return painterOf({chord}, 0.15, place).showing(3, 1, captions).value().box;
    };
    const QRectF corner = placed(RecordingKeysLook::Place::bottomRight);
    EXPECT_DOUBLE_EQ(corner.left(), 1920 - 96 - corner.width());
    EXPECT_DOUBLE_EQ(corner.top(), 1080 - 86.4 - 64);
    const QRectF above = placed(RecordingKeysLook::Place::bottomRight, QRectF(400, 900, 1200, 120));
    EXPECT_DOUBLE_EQ(above.top(), 900 - 16 - 64);
    EXPECT_EQ(above.left(), corner.left());
    // Captions elsewhere leave the caps where they are.
    EXPECT_EQ(placed(RecordingKeysLook::Place::bottomRight, QRectF(0, 0, 100, 100)), corner);
    const QRectF top = placed(RecordingKeysLook::Place::topCentre, QRectF(0, 40, 1920, 100));
    EXPECT_DOUBLE_EQ(top.top(), 140 + 16);
    EXPECT_DOUBLE_EQ(top.left(), (1920 - top.width()) / 2);
    EXPECT_DOUBLE_EQ(placed(RecordingKeysLook::Place::topLeft).left(), 96);
}

TEST(RecordingKeysPainter, drawsCapsAndLetters)
{
    RecordingKeysLook look;
    look.backgroundColour = {0, 0, 1, 1};
    look.backgroundOpacity = 1;
    look.colour = {1, 0, 0, 1};
    const std::optional<RecordingKeysPicture> picture =
        RecordingKeysPictures::picture({"\u2318", "W"}, look, QSizeF(hd));
    ASSERT_TRUE(picture);
    const QImage& image = picture->image;
    const QRect box = picture->box.toRect();
    // Inside the first cap near its left edge: the cap's own colour, opaque.
    EXPECT_EQ(image.pixelColor(box.left() + 4, box.center().y()), QColor(0, 0, 255));
    // Outside the caps, beyond the shadow: nothing.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // Below the caps: their shadow, faint black.
    const QColor shadow = image.pixelColor(box.left() + 30, box.bottom() + 3);
    EXPECT_GT(shadow.alpha(), 0);
    EXPECT_LT(shadow.alpha(), 128);
    // Red letters somewhere on the caps.
    bool red = false;
    for (int y = box.top(); y <= box.bottom() && !red; ++y)
        for (int x = box.left(); x <= box.right() && !red; ++x) {
            const QColor colour = image.pixelColor(x, y);
            red = colour.red() > 200 && colour.blue() < 60;
        }
    EXPECT_TRUE(red);

    // Without caps only the letters are drawn, with a shadow of their own.
    look.backgroundOpacity = 0;
    const std::optional<RecordingKeysPicture> bare = RecordingKeysPictures::picture({"W"}, look, QSizeF(hd));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->image.pixelColor(bare->box.toRect().left() + 2, bare->box.toRect().top() + 2).alpha(), 0);

    // The same caps give the same picture, from the cache, whatever the place and timing.
    look.place = RecordingKeysLook::Place::topLeft;
    look.stay = 4;
    EXPECT_EQ(RecordingKeysPictures::picture({"W"}, look, QSizeF(hd))->image.cacheKey(), bare->image.cacheKey());
}

TEST(RecordingKeysPainter, theRimLightStopsAtItsTopAndBottomEdges)
{
    RecordingKeysLook look;
    look.backgroundColour = {0, 0, 0, 1};
    look.backgroundOpacity = 1;
    RecordingKeysLayout layout({"W"}, look, QSizeF(hd));
    // One wide cap whose rim is 4 pixels wide, the lines' middles 2 pixels inside its edges.
    layout.fontSize = 100;
    layout.caps = {{QString(), QRectF(0, 0, 400, 150), QPointF()}};
    layout.size = QSizeF(400, 150);
    const std::optional<RecordingKeysPicture> picture = RecordingKeysPicture::draw(layout);
    ASSERT_TRUE(picture);
    const QRect box = picture->box.toRect();
    const int x = box.left() + 200;
    const auto grey = [&](int y) { return picture->image.pixelColor(x, y).red(); };
    // The outer halves of the top and bottom lines stay the cap's own black; the inner halves
    // take the light.
    EXPECT_LE(grey(box.top()), 2);
    EXPECT_LE(grey(box.top() + 1), 2);
    EXPECT_GT(grey(box.top() + 2), 40);
    EXPECT_LE(grey(box.top() + 149), 2);
    EXPECT_LE(grey(box.top() + 148), 2);
    EXPECT_GT(grey(box.top() + 146), 10);
}
