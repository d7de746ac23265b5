/*
 * Checks how the look of a framed screenshot is stored, chosen and previewed. The first tests
 * write a Framing as a JSON record and read it back, then damage or stretch the record to see what
 * is refused and with which error path. The next ones wrap such a record in a SnapLook and follow
 * it through CapturePrefs to the framing a new screenshot gets. The last ones draw the framing
 * with FramingPreview: reuse of the bitmap, refused sizes, and a shadow measured against the one
 * Framing::compose paints. The tests share one valid framing, built anew for each use and then
 * changed in one place.
 */
#include "markup/framing_coding.h"
#include "markup/framing_preview.h"
#include "markup/snap_looks.h"
#include "settings/capture_prefs.h"
#include "settings/json_coding.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QJsonDocument>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object here, not an error, so a slip in an expected
// record shows up as a failed comparison.
QJsonObject lookRecord(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Returned by value, so a test can change one field without touching another test's framing. The
// green of 128 / 255 is a whole step of an 8-bit channel, 80 in hex, and so comes back equal from
// "#FF8000FF"; a value between two steps would not.
Framing lookFraming()
{
    Framing framing;
    framing.background.kind = Framing::Background::Kind::color;
    framing.background.color = {1, 128 / 255.0, 0, 1};
    framing.blur = 0.25;
    framing.padding = 0.1;
    framing.cornerRadius = 12;
    framing.corners = Framing::Corners::rounded;
    framing.shadow = 0.5;
    framing.border = 2;
    framing.format = Framing::Format::wide;
    return framing;
}

// The summed opacity of the column x from y0 up to y1, each pixel 0 to 1.
double columnOpacity(const QImage& image, int x, int y0, int y1)
{
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        sum += image.pixelColor(x, y).alphaF();
    return sum;
}

} // namespace

TEST(FramingCoding, EveryBackgroundReadsBackAsWritten)
{
    using Kind = Framing::Background::Kind;
    struct Row {
        Kind kind;
        const char* stored;
    };
    const Row rows[] = {
        {Kind::none, R"({"none":{}})"},
        {Kind::color, R"({"color":{"_0":"#FF8000FF"}})"},
        {Kind::gradient, R"({"gradient":{"_0":3}})"},
        {Kind::image, R"({"image":{"_0":"A.png"}})"},
        {Kind::wallpaper, R"({"wallpaper":{}})"},
    };
    for (const Row& row : rows) {
        Framing framing = lookFraming();
        // A record holds the payload of its own case and no other. The payloads of the other cases
        // are therefore emptied first: a colour left behind under a gradient would not be in the
        // record, and the framing read back could not equal the one written.
        framing.background.kind = row.kind;
        framing.background.color = row.kind == Kind::color ? RGBA{1, 128 / 255.0, 0, 1} : RGBA{};
        framing.background.gradient = row.kind == Kind::gradient ? 3 : 0;
        framing.background.image = row.kind == Kind::image ? QStringLiteral("A.png") : QString();
        const QJsonValue written = encodeJson(framing);
        EXPECT_EQ(written.toObject().value("background").toObject(), lookRecord(row.stored))
            << row.stored;
        EXPECT_EQ(decodeJson<Framing>(written), framing) << row.stored;
    }
    const QJsonObject written = encodeJson(lookFraming()).toObject();
    EXPECT_EQ(written.value("format").toString(), "16:9");
    EXPECT_EQ(written.value("corners").toString(), "rounded");
    // The background, the format, the corners and the five numbers make 8 keys. A field added to
    // the coding changes this count, a reminder to cover it in the tests here.
    EXPECT_EQ(written.size(), 8);
}

// Each row spoils one key of an otherwise valid record, so the error can come from nowhere else.
// The message begins with the dotted path to the value, down into the background's payload. Rows
// that give the path alone leave the wording after it open.
TEST(FramingCoding, DamagedRecordsFailWithTheKeyAtFault)
{
    struct Row {
        const char* change; // a key and its damaged value, or a key to remove
        QJsonValue value;
        const char* errorStart;
    };
    const Row rows[] = {
        {"blur", QJsonValue(QJsonValue::Undefined), "blur: missing"},
        {"border", QJsonValue(QStringLiteral("2")), "border"},
        // What no JSON text can hold stays refused where a record is made by hand.
        {"padding", QJsonValue(qInf()), "padding: expected a number"},
        {"shadow", QJsonValue(-qInf()), "shadow: expected a number"},
        {"blur", QJsonValue(qQNaN()), "blur: expected a number"},
        {"format", QJsonValue(QStringLiteral("2:1")), "format: unknown value"},
        {"corners", QJsonValue(QStringLiteral("square")), "corners: unknown value"},
        {"background", QJsonValue(QJsonObject{}), "background: no known case"},
        {"background",
         QJsonValue(QJsonObject{{"none", QJsonObject{}}, {"wallpaper", QJsonObject{}}}),
         "background: more than one case"},
        {"background", QJsonValue(QJsonObject{{"color", QJsonObject{{"_0", "#XYZ"}}}}),
         "background.color._0"},
        {"background", QJsonValue(QJsonObject{{"color", QJsonObject{}}}),
         "background.color._0: missing"},
        {"background", QJsonValue(QJsonObject{{"gradient", QJsonObject{{"_0", 1.5}}}}),
         "background.gradient._0"},
        {"background", QJsonValue(QJsonObject{{"image", QJsonObject{{"_0", 4}}}}),
         "background.image._0"},
        {"background", QJsonValue(QJsonObject{{"image", 4}}), "background.image"},
    };
    for (const Row& row : rows) {
        // The record is encoded anew for each row; damage from an earlier row would otherwise be
        // reported in place of this one's.
        QJsonObject record = encodeJson(lookFraming()).toObject();
        if (row.value.isUndefined())
            record.remove(row.change);
        else
            record.insert(row.change, row.value);
        QString error;
        EXPECT_FALSE(decodeJson<Framing>(record, &error)) << row.errorStart;
        EXPECT_TRUE(error.startsWith(row.errorStart)) << error.toStdString();
    }
}

TEST(FramingCoding, NumbersPastThePanelsRangesReadAsStored)
{
    struct Row {
        // The pointer to member lets one loop set the same field in the expected framing that the
        // key names in the record. The two must match in each row.
        double Framing::*field;
        const char* key;
        double value;
    };
    const Row rows[] = {
        {&Framing::padding, "padding", 2},
        {&Framing::padding, "padding", -0.01},
        {&Framing::padding, "padding", 1e9},
        {&Framing::padding, "padding", 1e308},
        {&Framing::padding, "padding", -0.0},
        {&Framing::cornerRadius, "cornerRadius", 1e9},
        {&Framing::cornerRadius, "cornerRadius", -40},
        {&Framing::border, "border", 1e6},
        {&Framing::shadow, "shadow", 1.5},
        {&Framing::shadow, "shadow", -1e308},
        {&Framing::blur, "blur", 1e300},
    };
    for (const Row& row : rows) {
        QJsonObject record = encodeJson(lookFraming()).toObject();
        record.insert(row.key, row.value);
        // Through the settings file's text, as a hand-edited file reaches the program.
        const QJsonValue reread =
            QJsonDocument::fromJson(QJsonDocument(record).toJson()).object();
        QString error;
        const std::optional<Framing> read = decodeJson<Framing>(reread, &error);
        ASSERT_TRUE(read) << row.key << " " << row.value << " " << error.toStdString();
        // Every other field must still equal the starting framing, so a number out of range may
        // neither be clamped nor disturb its neighbours. 1e308 lies close to the largest double
        // and has to survive being printed and parsed as well.
        Framing expected = lookFraming();
        expected.*row.field = row.value;
        EXPECT_EQ(*read, expected) << row.key << " " << row.value;
        // A second trip shows that writing does not clamp either: what was read goes out and comes
        // back unchanged.
        EXPECT_EQ(decodeJson<Framing>(encodeJson(*read)), expected) << row.key;
    }
}

TEST(FramingCoding, UnknownKeysAreIgnoredAtEveryLevel)
{
    QJsonObject record = encodeJson(lookFraming()).toObject();
    record.insert("later", 1);
    // A background with two known cases is refused, but a key that names no case, such as "other",
    // does not count as a second one. The colour also comes without its # and its opacity, and
    // reads as opaque.
    record.insert("background",
                  QJsonObject{{"color", QJsonObject{{"_0", "FF8000"}, {"more", true}}},
                              {"other", QJsonObject{}}});
    const std::optional<Framing> read = decodeJson<Framing>(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->background.kind, Framing::Background::Kind::color);
    EXPECT_EQ(read->background.color, (RGBA{1, 128 / 255.0, 0, 1}));
}

TEST(FramingCoding, AGradientIndexPastThePresetsIsKept)
{
    // An index need not name an existing preset, negative ones included; it must be a whole
    // number, as 1.5 is refused among the damaged records.
    for (const qint64 index : {qint64(9), qint64(-3)}) {
        QJsonObject record = encodeJson(lookFraming()).toObject();
        record.insert("background", QJsonObject{{"gradient", QJsonObject{{"_0", index}}}});
        const std::optional<Framing> read = decodeJson<Framing>(record);
        ASSERT_TRUE(read) << index;
        EXPECT_EQ(read->background.kind, Framing::Background::Kind::gradient);
        EXPECT_EQ(read->background.gradient, index);
    }
}

TEST(SnapLooks, AFramingSavedInALookReadsBack)
{
    const SnapLook look = SnapLooks::make(QStringLiteral("Mine"), lookFraming());
    EXPECT_FALSE(look.id.isNull());
    EXPECT_EQ(SnapLooks::framingOf(look), lookFraming());
    // Name and framing are the same in both, so the id alone tells two looks apart.
    EXPECT_NE(SnapLooks::make(QStringLiteral("Mine"), lookFraming()).id, look.id);

    // Through the settings file's coding of the look.
    const std::optional<SnapLook> stored = decodeJson<SnapLook>(encodeJson(look));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, look);
    EXPECT_EQ(SnapLooks::framingOf(*stored), lookFraming());

    // Without its framing key the look itself does not decode. A framing that is there but lacks a
    // key of its own is a different case: the look stays in the list and frames nothing.
    QJsonObject withoutFraming = encodeJson(look).toObject();
    withoutFraming.remove("framing");
    EXPECT_FALSE(decodeJson<SnapLook>(withoutFraming));

    // A margin far past the panel's, written by hand, is the look's as stored, also as the
    // look every new screenshot gets.
    SnapLook huge = look;
    huge.framing.insert("padding", 1e300);
    Framing hugeFraming = lookFraming();
    hugeFraming.padding = 1e300;
    EXPECT_EQ(SnapLooks::framingOf(huge), hugeFraming);
    CapturePrefs prefs;
    prefs.looks = {huge};
    prefs.defaultLook = huge.id;
    const std::optional<CapturePrefs> reread = decodeJson<CapturePrefs>(encodeJson(prefs));
    ASSERT_TRUE(reread);
    EXPECT_EQ(SnapLooks::forNewScreenshot(*reread), hugeFraming);
}

TEST(SnapLooks, TheDefaultLookFramesNewScreenshots)
{
    CapturePrefs prefs;
    EXPECT_FALSE(SnapLooks::forNewScreenshot(prefs));

    Framing second = lookFraming();
    second.padding = 0.2;
    // Both looks bear one name and differ in padding, 0.1 against 0.2, so getting the second
    // framing back shows that the id did the choosing.
    const SnapLook a = SnapLooks::make(QStringLiteral("Same"), lookFraming());
    const SnapLook b = SnapLooks::make(QStringLiteral("Same"), second);
    prefs.looks = {a, b};
    EXPECT_FALSE(SnapLooks::forNewScreenshot(prefs));

    prefs.defaultLook = b.id;
    EXPECT_EQ(SnapLooks::forNewScreenshot(prefs), second);
    // An id that matches no look in the list gives no framing, with no fallback to another look.
    prefs.defaultLook = QUuid::createUuid();
    EXPECT_FALSE(SnapLooks::forNewScreenshot(prefs));

    // A damaged default look frames nothing.
    prefs.looks[1].framing.remove("format");
    prefs.defaultLook = b.id;
    EXPECT_FALSE(SnapLooks::forNewScreenshot(prefs));

    // Removing a look that is not the default leaves the default id alone; removing the default
    // look clears it too, so no id is left pointing at nothing.
    SnapLooks::remove(prefs, a.id);
    ASSERT_EQ(prefs.looks.size(), 1);
    EXPECT_EQ(prefs.defaultLook, b.id);
    SnapLooks::remove(prefs, b.id);
    EXPECT_TRUE(prefs.looks.isEmpty());
    EXPECT_FALSE(prefs.defaultLook);
    EXPECT_FALSE(SnapLooks::forNewScreenshot(prefs));
}

TEST(FramingPreview, UnchangedInputsGiveTheSameBitmapUndrawn)
{
    FramingPreview preview;
    const Framing framing = lookFraming();
    const QSizeF canvas(1000, 800);
    const QRectF picture(100, 100, 800, 450);
    const std::optional<QImage> first = preview.image(framing, canvas, picture, 2, 0.5);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(500, 400));
    // At 0.5004 the canvas comes to 500.2 × 400.32, which lands on the same 500 × 400 bitmap.
    // Equal cache keys mean that the very same image data is handed out, not a redrawn copy that
    // looks alike.
    const std::optional<QImage> again = preview.image(framing, canvas, picture, 2, 0.5004);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->cacheKey(), first->cacheKey());

    // Any field changed, or any other input, makes a new bitmap.
    std::vector<Framing> changed(9, framing);
    changed[0].background.color.red = 0.5;
    changed[1].blur = 0.5;
    changed[2].padding = 0.2;
    changed[3].cornerRadius = 13;
    changed[4].corners = Framing::Corners::smooth;
    changed[5].shadow = 0.25;
    changed[6].border = 3;
    changed[7].format = Framing::Format::square;
    changed[8].background.kind = Framing::Background::Kind::gradient;
    for (const Framing& other : changed) {
        const std::optional<QImage> made = preview.image(other, canvas, picture, 2, 0.5);
        ASSERT_TRUE(made);
        EXPECT_NE(made->cacheKey(), first->cacheKey());
        // Asking for the first framing again must not return the bitmap just made for the other
        // one.
        EXPECT_NE(preview.image(framing, canvas, picture, 2, 0.5)->cacheKey(), made->cacheKey());
    }
    // Copied out before the next calls, which replace the entry that the preview's key describes.
    const QString key = *preview.key();
    preview.image(framing, canvas, picture, 3, 0.5);
    EXPECT_NE(*preview.key(), key);
    preview.image(framing, canvas, picture.translated(1, 0), 2, 0.5);
    EXPECT_NE(*preview.key(), key);
    preview.image(framing, canvas, picture, 2, 0.6);
    EXPECT_NE(*preview.key(), key);
}

TEST(FramingPreview, SizesAndBadInput)
{
    FramingPreview preview;
    // An empty canvas still gives one pixel, so the caller gets an image that is not null.
    const std::optional<QImage> tiny = preview.image(Framing(), QSizeF(0, 0), QRectF(), 1, 1);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->size(), QSize(1, 1));

    const std::optional<QImage> clear =
        preview.image(Framing(), QSizeF(300, 200), QRectF(0, 0, 300, 200), 1, 1);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->size(), QSize(300, 200));
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(clear->pixelColor(x, y).alpha(), 0);

    // No bitmap: nothing, the last entry kept.
    const QString key = *preview.key();
    const double nan = std::nan("");
    EXPECT_FALSE(preview.image(Framing(), QSizeF(100, 100), QRectF(), 1, nan));
    // The first canvas has one side far too long. The second is refused for its area: 256 million
    // pixels, about 1 GB at four bytes each.
    EXPECT_FALSE(preview.image(Framing(), QSizeF(1e9, 100), QRectF(), 1, 1));
    EXPECT_FALSE(preview.image(Framing(), QSizeF(16000, 16000), QRectF(), 1, 1));
    EXPECT_EQ(*preview.key(), key);

    // NaN as the display scale gives no bitmap, but NaN inside the framing must not stop the
    // drawing.
    Framing broken = lookFraming();
    broken.shadow = nan;
    broken.padding = nan;
    EXPECT_TRUE(preview.image(broken, QSizeF(100, 100), QRectF(10, 10, 80, 80), 1, 1));
}

// The shadow spans as many bitmap pixels as the framed picture's shadow spans picture pixels:
// at display scale 0.5 its offset is 7.2 and its blur 33 bitmap pixels, as in the picture
// framed with a 1000 × 600 picture.
TEST(FramingPreview, TheShadowIsInTheBitmapsOwnPixels)
{
    Framing framing;
    // With 0.3 of the 1000 pixel width, the margin is 300 on each side, hence the canvas of 1600 ×
    // 1200 and the picture at (300, 300).
    framing.padding = 0.3;
    framing.shadow = 0.6;
    const QRectF picture(300, 300, 1000, 600);
    const QSizeF canvas(1600, 1200);
    FramingPreview preview;
    const std::optional<QImage> shown = preview.image(framing, canvas, picture, 1, 0.5);
    ASSERT_TRUE(shown);
    QImage plain(1000, 600, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    const std::optional<QImage> framed = framing.compose(plain, 1);
    ASSERT_TRUE(framed);
    ASSERT_EQ(framed->size(), QSize(1600, 1200));

    // Column through the middle: in the bitmap the picture is at y 150 … 450, in the framed
    // picture at 300 … 900; equal reach beyond the picture, in each one's own pixels.
    const double shownAbove = columnOpacity(*shown, 400, 0, 150);
    const double shownBelow = columnOpacity(*shown, 400, 450, 600);
    const double framedAbove = columnOpacity(*framed, 800, 150, 300);
    const double framedBelow = columnOpacity(*framed, 800, 900, 1050);
    EXPECT_GT(shownAbove, 0.5);
    // The shadow reaches as far from the picture in both, in each one's own pixels (the blur
    // taken at half would reach half as far).
    const auto reach = [](const QImage& image, int x, int top) {
        int y = top;
        while (y > 0 && image.pixelColor(x, y - 1).alpha() > 2)
            --y;
        return top - y;
    };
    // The shared blur, done at a reduced resolution chosen by the shape's size, reaches a
    // little differently under shapes of different sizes; a blur taken at half would reach
    // half as far.
    const int shownReach = reach(*shown, 400, 150);
    const int framedReach = reach(*framed, 800, 300);
    // A blur taken at half would give a ratio near 0.5, well under the lower bound of 0.8.
    EXPECT_GE(shownReach, 0.8 * framedReach);
    EXPECT_LE(shownReach, 1.6 * framedReach);
    EXPECT_NEAR(framedBelow - framedAbove, 7.2 * 0.33, 0.5);
    // Below minus above is the offset times the shadow's opacity: 7.2 × 0.33.
    EXPECT_NEAR(shownBelow - shownAbove, 7.2 * 0.33, 0.5);
    // The picture's place is opaque white, the corners far from it clear.
    EXPECT_EQ(shown->pixelColor(400, 300), QColor(Qt::white));
    EXPECT_EQ(shown->pixelColor(2, 2).alpha(), 0);
}

class FramingPreviewPictures : public testing_support::SimDesktopTest {};

TEST_F(FramingPreviewPictures, OfEachLookToLookAt)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // QImage::save does not create folders, so the folder has to exist before the first picture is
    // written.
    folder.mkpath(QStringLiteral("."));
    Framing gradient = lookFraming();
    gradient.background.kind = Framing::Background::Kind::gradient;
    gradient.background.gradient = 2;
    Framing missing = lookFraming();
    missing.background.kind = Framing::Background::Kind::image;
    // The background names a picture that is not to be found; a bitmap must come out all the same.
    missing.background.image = QStringLiteral("gone.png");
    const std::pair<const char*, Framing> looks[] = {
        {"colour", lookFraming()}, {"gradient", gradient}, {"missing-picture", missing}};
    for (const auto& [name, framing] : looks) {
        // The preview does not work out the geometry itself: the layout supplies the canvas and
        // the picture's place on it for a 1200 × 700 picture.
        const Framing::Layout layout = framing.layout(QSizeF(1200, 700));
        FramingPreview preview;
        const std::optional<QImage> shown =
            preview.image(framing, layout.canvas, layout.picture, 2, 0.5);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->save(folder.filePath(QStringLiteral("look-preview-%1.png").arg(name))));
    }
}
