/*
 * Checks the settings of the canvas round a recording, from stored JSON to the rectangles they lay
 * out, and the loading of backdrop pictures. Reading is lenient and keeps numbers outside their
 * range, cleaned() brings them into range, and the layout holds the padding once more for itself.
 * These tests work on plain values. The picture tests write real files to a temporary folder and
 * judge the cache by a decode counter that runs on from test to test, so they compare it with an
 * earlier reading.
 */
#include "editor/recording_canvas.h"
#include "editor/recording_canvas_layout.h"
#include "editor/recording_canvas_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace canvas_test {

// Inside this namespace the name hides the C library's nan() function. NaN compares false with
// every number, so it needs a rule of its own wherever a value is held to a range.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Text that does not parse gives an empty object and no failure, so a literal has to be valid JSON
// for its case to test anything.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(RecordingColour, HexTextClampsAndRoundsHalvesAway)
{
    // Components are held to 0 to 1, with NaN as 0, then scaled by 255. 0.5 gives 127.5, which
    // rounds up to 128 or 80 in hex, and 0.3 gives 76.5 and so 4D. Alpha takes no part in the
    // text.
    struct Case {
        RecordingColour colour;
        const char* hex;
    };
    for (const Case& c : {Case{{1, 0.5, 0, 0.3}, "#FF8000"}, Case{{1.2, -0.1, nan, 1}, "#FF0000"},
                          Case{{0.3, 0.3, 0.3, 1}, "#4D4D4D"}, Case{{0, 0, 0, 0}, "#000000"}})
        EXPECT_EQ(c.colour.hex(), QLatin1String(c.hex)) << c.hex;
}

TEST(RecordingColour, HexReadingTakesSixDigitsAfterTrimmingAndHashes)
{
    // Hashes are dropped wherever they stand, even in the middle, and exactly six characters must
    // remain. Letter case does not matter, and the colour read is opaque.
    const RecordingColour expected{0x1A / 255.0, 0x2B / 255.0, 0x3C / 255.0, 1};
    for (const char* text : {"#1a2B3c", " \t1A2B3C\t ", "##1A2B3C", "1A#2B3C"})
        EXPECT_EQ(RecordingColour::fromHex(QString::fromUtf8(text)), expected) << text;
    // Spaces and tabs round the text are trimmed but a line feed is not, so the last text is
    // refused.
    for (const char* text : {"12345", "1234567", "12G456", "", "#", "\n1A2B3C"})
        EXPECT_FALSE(RecordingColour::fromHex(QString::fromUtf8(text))) << text;
    // The six characters are read as one number, and a sign counts as one of them: "+12345" is
    // 0x012345. A minus is accepted only when the value is zero.
    EXPECT_EQ(RecordingColour::fromHex("+12345"), (RecordingColour{0x01 / 255.0, 0x23 / 255.0, 0x45 / 255.0, 1}));
    EXPECT_EQ(RecordingColour::fromHex("-00000"), (RecordingColour{0, 0, 0, 1}));
    EXPECT_FALSE(RecordingColour::fromHex("-00001"));
    // A hex text read back gives the same text.
    const RecordingColour odd{0.123, 0.456, 0.789, 1};
    // The texts are compared and not the colours, because the first writing already moves each
    // component to a step of 1/255: 0.123 becomes 31/255.
    EXPECT_EQ(RecordingColour::fromHex(odd.hex())->hex(), odd.hex());
}

TEST(RecordingColour, FromQtColoursInSrgb)
{
    EXPECT_EQ(RecordingColour::fromColor(QColor(255, 0, 0)), (RecordingColour{1, 0, 0, 1}));
    // The colour is given in HSV and has to be converted first. QColor keeps 16 bits a channel, so
    // 0.5 comes back only nearly exact.
    EXPECT_NEAR(RecordingColour::fromColor(QColor::fromHsvF(0, 0, 1, 0.5f)).alpha, 0.5, 1e-4);
    // An invalid QColor gives opaque black.
    EXPECT_EQ(RecordingColour::fromColor(QColor()), (RecordingColour{0, 0, 0, 1}));
}

TEST(RecordingColour, JsonNeedsItsThreeComponents)
{
    // Alpha may be missing and is then 1. Red, green and blue must all be there as numbers, and
    // the text "1" does not count as one.
    EXPECT_EQ(RecordingColour::fromJson(json(R"({"red": 1, "green": 0, "blue": 0})")), (RecordingColour{1, 0, 0, 1}));
    EXPECT_FALSE(RecordingColour::fromJson(json(R"({"green": 0, "blue": 0, "alpha": 1})")));
    EXPECT_FALSE(RecordingColour::fromJson(json(R"({"red": "1", "green": 0, "blue": 0})")));
    const RecordingColour colour{0.25, 2, -1, 0.5};
    EXPECT_EQ(RecordingColour::fromJson(colour.toJson()), colour); // nothing clamped
    // QJsonObject keeps its keys sorted, which is why alpha comes first.
    EXPECT_EQ(colour.toJson().keys(), (QStringList{"alpha", "blue", "green", "red"}));
}

TEST(RecordingGradient, PresetsAndReading)
{
    const auto& presets = RecordingGradient::presets();
    // Fatal, since the lines below index up to the last preset. The order matters too: the first
    // preset is the gradient of a new canvas, so putting another in front changes that default.
    ASSERT_EQ(presets.size(), 12u);
    EXPECT_EQ(presets[0].from.hex(), "#734DFA");
    EXPECT_EQ(presets[0].to.hex(), "#ED4DBF");
    EXPECT_EQ(presets[11].to.hex(), "#FFBF4D");
    for (const RecordingGradient& g : presets)
        EXPECT_EQ(g.angle, 315);
    EXPECT_EQ(RecordingCanvas().gradient, presets[0]);

    // The angle is optional and falls back to 315, but a gradient needs both of its colours. The
    // second text has an angle and still gives nothing, as it lacks "to".
    const auto noAngle = RecordingGradient::fromJson(json(
        R"({"from": {"red": 0, "green": 0, "blue": 0}, "to": {"red": 1, "green": 1, "blue": 1}})"));
    ASSERT_TRUE(noAngle);
    EXPECT_EQ(noAngle->angle, 315);
    EXPECT_FALSE(RecordingGradient::fromJson(json(R"({"from": {"red": 0, "green": 0, "blue": 0}, "angle": 0})")));
}

TEST(RecordingCanvas, EmptyReadsAsDefaultAndTheDefaultWritesEveryKeyButTheOptionalOnes)
{
    EXPECT_EQ(RecordingCanvas::fromJson(QJsonObject()), RecordingCanvas());
    // A stored value that is not an object at all also gives the default canvas.
    EXPECT_EQ(RecordingCanvas::fromJson(QJsonValue(3)), RecordingCanvas());
    const QJsonObject written = RecordingCanvas().toJson();
    // The optional fields are left out while they are unset, and they are not part of the 21. A
    // new stored key changes this count.
    EXPECT_EQ(written.size(), 21);
    for (const char* absent : {"imageFile", "wallpaperFile", "crop"})
        EXPECT_FALSE(written.contains(QLatin1String(absent))) << absent;
    EXPECT_EQ(written.value("format"), "auto");

    // The values set here differ from the defaults on purpose: a field lost on the way would read
    // back as its default and go unnoticed if it had been left there. A new field belongs here as
    // well.
    RecordingCanvas full;
    full.background = RecordingCanvas::Background::wallpaper;
    full.imageFile = "background-1.png";
    full.wallpaperFile = "wallpaper-2.png";
    full.crop = RecordingCanvas::Crop{1, 2, 30, 40};
    full.format = RecordingCanvas::Format::portrait;
    full.corners = RecordingCanvas::Corners::round;
    full.frame = {RecordingFrameStyle::Kind::browser, RecordingFrameStyle::Look::dark, "T", "a.example"};
    full.colourLook.kind = RecordingColourLook::Kind::film;
    full.colourLook.grain = 0.3;
    full.border = true;
    full.borderWidth = 7;
    EXPECT_EQ(RecordingCanvas::fromJson(full.toJson()), full);
}

TEST(RecordingCanvas, ReadingKeepsTheDefaultOfEveryUnreadableField)
{
    // Each case names the stored text and a condition on the canvas read from it, so a case looks
    // only at the fields it is about.
    struct Case {
        const char* name;
        const char* stored;
        std::function<bool(const RecordingCanvas&)> holds;
    };
    // Gives the default to compare with where the expected value is not spelled out. The lambda
    // that needs it takes a copy.
    const RecordingCanvas plain;
    const Case cases[] = {
        {"unknown background", R"({"background": "video"})",
         [](const RecordingCanvas& c) { return c.background == RecordingCanvas::Background::none; }},
        {"unknown format", R"({"format": "21:9"})",
         [](const RecordingCanvas& c) { return c.format == RecordingCanvas::Format::automatic; }},
        {"number for corners", R"({"corners": 3})",
         [](const RecordingCanvas& c) { return c.corners == RecordingCanvas::Corners::smooth; }},
        {"colour without alpha", R"({"colour": {"red": 1, "green": 0, "blue": 0}})",
         [](const RecordingCanvas& c) { return c.colour == RecordingColour{1, 0, 0, 1}; }},
        {"colour without red", R"({"colour": {"green": 0, "blue": 0}})",
         [plain](const RecordingCanvas& c) { return c.colour == plain.colour; }},
        {"gradient without to", R"({"gradient": {"from": {"red": 0, "green": 0, "blue": 0}}})",
         [](const RecordingCanvas& c) { return c.gradient == RecordingGradient::presets()[0]; }},
        {"crop without height", R"({"crop": {"x": 0, "y": 0, "width": 10}})",
         [](const RecordingCanvas& c) { return !c.crop; }},
        {"padding read as it is", R"({"padding": 0.7})",
         [](const RecordingCanvas& c) { return c.padding == 0.7; }},
        {"text for a number", R"({"radius": "12", "border": 1})",
         [](const RecordingCanvas& c) { return c.radius == 0 && !c.border; }},
        {"frame and look", R"({"frame": {"kind": "laptop", "title": 5}, "colourLook": {"kind": "warm", "grain": "x"}})",
         [](const RecordingCanvas& c) {
             // The frame and the look are read field by field too: a title or grain of the wrong
             // type falls back alone, and the kind beside it is kept.
             return c.frame.kind == RecordingFrameStyle::Kind::laptop && c.frame.title.isEmpty() &&
                    c.colourLook.kind == RecordingColourLook::Kind::warm && c.colourLook.grain == 0;
         }},
        // Canvases stored before the typed form kept their colours as arrays.
        {"colours as arrays",
         R"({"background": "gradient", "colour": [0, 1, 0, 1],
             "gradient": {"from": [1, 0, 0, 1], "to": [0, 0, 1]}, "padding": 0.1, "radius": 8})",
         [](const RecordingCanvas& c) {
             // An array of three numbers is an opaque colour, and one of four has alpha last. The
             // missing angle takes the default, as in the typed form.
             return c.background == RecordingCanvas::Background::gradient &&
                    c.colour == RecordingColour{0, 1, 0, 1} && c.gradient.from == RecordingColour{1, 0, 0, 1} &&
                    c.gradient.to == RecordingColour{0, 0, 1, 1} && c.gradient.angle == 315 &&
                    c.padding == 0.1 && c.radius == 8;
         }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(RecordingCanvas::fromJson(json(c.stored)))) << c.name;
}

TEST(RecordingCanvas, CleanedForcesEveryNumberIntoItsRange)
{
    // Numbers outside a range go to its nearest end, such as padding 0.7 to 0.4 and a border width
    // of 0 to 1. NaN has no nearest end and takes a value for that field: 0.5 for the shadow's
    // size, 0.6 for its opacity and 0 for the blur.
    RecordingCanvas wild;
    wild.padding = 0.7;
    wild.radius = -3;
    wild.borderWidth = 0;
    wild.shadowSize = nan;
    wild.shadowOpacity = nan;
    wild.blur = nan;
    wild.borderOpacity = 7;
    // Both the line feed and the Unicode line separator U+2028 break a line, and each becomes one
    // space so that the title stays on a single line.
    wild.frame.title = "one\ntwo\u2028three";
    wild.frame.address = QString(400, u'a');
    wild.colourLook.exposure = -4;
    wild.colourLook.vignette = nan;
    const RecordingCanvas clean = wild.cleaned();
    EXPECT_EQ(clean.padding, 0.4);
    EXPECT_EQ(clean.radius, 0);
    EXPECT_EQ(clean.borderWidth, 1);
    EXPECT_EQ(clean.shadowSize, 0.5);
    EXPECT_EQ(clean.shadowOpacity, 0.6);
    EXPECT_EQ(clean.blur, 0);
    EXPECT_EQ(clean.borderOpacity, 1);
    EXPECT_EQ(clean.frame.title, "one two three");
    EXPECT_EQ(clean.frame.address.size(), 300);
    EXPECT_EQ(clean.colourLook.exposure, -1);
    EXPECT_EQ(clean.colourLook.vignette, 0);
    // A carriage return with its line feed is one character, one space; a letter with its
    // accent counts once towards the 300.
    wild.frame.title = "a\r\nb" + QString(300, u'x');
    // The "a", the one space and the "b" use three of the 300 characters, which leaves 297 for the
    // x's.
    EXPECT_EQ(wild.cleaned().frame.title, "a b" + QString(297, u'x'));
    wild.frame.address = QString(299, u'y') + QStringLiteral("e\u0301z");
    // The accented letter is the 300th character and is kept whole, though the string then holds
    // 301 UTF-16 units. Cutting at 300 units would part the letter from its accent. The z is
    // dropped.
    EXPECT_EQ(wild.cleaned().frame.address, QString(299, u'y') + QStringLiteral("e\u0301"));
    wild.borderWidth = 25;
    EXPECT_EQ(wild.cleaned().borderWidth, 20);
    wild.padding = -0.1;
    EXPECT_EQ(wild.cleaned().padding, 0);

    // Angles wrap round instead of stopping at an end: -45 becomes 315, and 360 and 720 become 0.
    // NaN gives the default of 315.
    for (const auto& [angle, expected] : {std::pair{-45.0, 315.0}, std::pair{720.0, 0.0}, std::pair{360.0, 0.0},
                                          std::pair{nan, 315.0}, std::pair{90.0, 90.0}}) {
        RecordingCanvas turned;
        turned.gradient.angle = angle;
        EXPECT_EQ(turned.cleaned().gradient.angle, expected) << angle;
    }
}

TEST(RecordingCanvas, TheFirstChoicesBringStartingValues)
{
    RecordingCanvas canvas;
    canvas.choose(RecordingCanvas::Background::none);
    EXPECT_EQ(canvas, RecordingCanvas()); // already none; nothing chosen yet
    // The first real choice brings the starting look and sets backgroundChosen, so that it comes
    // only once.
    canvas.choose(RecordingCanvas::Background::colour);
    EXPECT_EQ(canvas.padding, 0.08);
    EXPECT_EQ(canvas.radius, 12);
    EXPECT_EQ(canvas.shadow, 0.6);
    EXPECT_TRUE(canvas.backgroundChosen);
    // Padding taken away by hand has to survive the next change of background. Without the flag
    // the second choice would bring back 0.08.
    canvas.padding = 0;
    canvas.choose(RecordingCanvas::Background::gradient);
    EXPECT_EQ(canvas.padding, 0);
    EXPECT_EQ(canvas.background, RecordingCanvas::Background::gradient);

    // Any padding already there, however small, counts as a look of the user's own. The starting
    // values stay away, yet the choice is still marked as made.
    RecordingCanvas padded;
    padded.padding = 0.0001;
    padded.choose(RecordingCanvas::Background::image);
    EXPECT_EQ(padded.radius, 0);
    EXPECT_TRUE(padded.backgroundChosen);

    // Frames follow the same pattern with a flag of their own. Choosing none marks nothing, the
    // first frame brings a radius of 12, and a radius set to 0 afterwards stays when the frame
    // changes.
    RecordingCanvas framed;
    framed.chooseFrame(RecordingFrameStyle::Kind::none);
    EXPECT_EQ(framed.radius, 0);
    EXPECT_FALSE(framed.frameChosen);
    framed.chooseFrame(RecordingFrameStyle::Kind::laptop);
    EXPECT_EQ(framed.radius, 12);
    EXPECT_TRUE(framed.frameChosen);
    framed.radius = 0;
    framed.chooseFrame(RecordingFrameStyle::Kind::macWindow);
    EXPECT_EQ(framed.radius, 0);
}

TEST(RecordingCanvasLayout, LaysOutFormatsPaddingCropsAndFrames)
{
    // `size` is the whole canvas and `content` the place of the recording on it, while `crop` is
    // the part of the recording shown, measured in the recording's own pixels.
    struct Case {
        const char* name;
        QSizeF recording;
        std::function<void(RecordingCanvas&)> set;
        QSizeF size;
        QRectF content;
        QRectF crop;
    };
    const auto none = [](RecordingCanvas&) {};
    // The inner lambda copies the four numbers, because it is called long after this one has
    // returned.
    const auto crop = [](double x, double y, double w, double h) {
        return [=](RecordingCanvas& c) { c.crop = RecordingCanvas::Crop{x, y, w, h}; };
    };
    // Padding is a share of the canvas's shorter side: 1080 / (1 - 0.2) = 1350, so each margin is
    // 135 and the width 1920 + 270 = 2190. A format only adds room: tall needs 1000 · 16/9 =
    // 1777.8, made 1778, and the recording sits (1778 - 600) / 2 = 589 down. Crops are cut to the
    // recording first, and one with too little left is ignored. A negative width runs to the left,
    // so 500 with -200 covers 300 to 500.
    const Case cases[] = {
        {"bare", {1920, 1080}, none, {1920, 1080}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"padded", {1920, 1080}, [](RecordingCanvas& c) { c.padding = 0.1; }, {2190, 1350},
         {135, 135, 1920, 1080}, {0, 0, 1920, 1080}},
        {"square", {1920, 1080}, [](RecordingCanvas& c) { c.format = RecordingCanvas::Format::square; },
         {1920, 1920}, {0, 420, 1920, 1080}, {0, 0, 1920, 1080}},
        {"tall", {1000, 600}, [](RecordingCanvas& c) { c.format = RecordingCanvas::Format::tall; },
         {1000, 1778}, {0, 589, 1000, 600}, {0, 0, 1000, 600}},
        {"wide padded", {1000, 1000},
         [](RecordingCanvas& c) {
             // The canvas must hold the recording and both margins in each direction, so the
             // larger height wins: 1000 / 0.8 = 1250 against about 634 for the width. The width of
             // 2222.2 goes up to the even 2224, and the recording starts at (2224 - 1000) / 2 =
             // 612.
             c.format = RecordingCanvas::Format::wide;
             c.padding = 0.1;
         },
         // h = max(1000 / 0.8, 1000 / (16/9 − 0.2)) = 1250; 2222.2 × 1250
         {2224, 1250}, {612, 125, 1000, 1000}, {0, 0, 1000, 1000}},
        {"padding not a number", {1920, 1080}, [](RecordingCanvas& c) { c.padding = nan; }, {1920, 1080},
         {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"crop under two wide", {1920, 1080}, crop(100, 50, 1, 400), {1920, 1080}, {0, 0, 1920, 1080},
         {0, 0, 1920, 1080}},
        {"crop beyond the recording", {1920, 1080}, crop(-100, -100, 300, 300), {200, 200}, {0, 0, 200, 200},
         {0, 0, 200, 200}},
        {"crop of negative width", {1920, 1080}, crop(500, 0, -200, 100), {200, 100}, {0, 0, 200, 100},
         {300, 0, 200, 100}},
        {"crop wholly outside", {1920, 1080}, crop(3000, 0, 100, 100), {1920, 1080}, {0, 0, 1920, 1080},
         {0, 0, 1920, 1080}},
        {"window frame", {1000, 500},
         [](RecordingCanvas& c) { c.frame.kind = RecordingFrameStyle::Kind::macWindow; }, {1000, 556},
         {0, 56, 1000, 500}, {0, 0, 1000, 500}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        c.set(canvas);
        const RecordingCanvasLayout layout(canvas, c.recording, 2);
        EXPECT_EQ(layout.size, c.size) << c.name;
        EXPECT_EQ(layout.content, c.content) << c.name;
        EXPECT_EQ(layout.crop, c.crop) << c.name;
        // The window is the recording together with its frame. It is the window that sits in the
        // middle of the canvas, so under a title bar the recording itself lies lower than the
        // centre.
        EXPECT_TRUE(layout.window.contains(layout.content)) << c.name;
        EXPECT_NEAR(layout.window.center().x(), layout.size.width() / 2, 1e-9) << c.name;
        EXPECT_NEAR(layout.window.center().y(), layout.size.height() / 2, 1e-9) << c.name;
    }
}

TEST(RecordingCanvasLayout, OddRecordingsGetAnEvenCanvasAndContentMapsIntoMovedWindows)
{
    const RecordingCanvasLayout odd(RecordingCanvas(), {1001, 601}, 1);
    EXPECT_EQ(odd.size, QSizeF(1002, 602));
    // The recording grows a little to fill the even canvas. The smaller of the two ratios, 1002 /
    // 1001, keeps its shape and its fit in both directions.
    EXPECT_DOUBLE_EQ(odd.recordingScale, std::min(1002.0 / 1001, 602.0 / 601));
    // Even an empty recording must give a canvas with sides that are even, and a width of at least
    // 2.
    for (const QSizeF tiny : {QSizeF(1, 1), QSizeF(0, 0), QSizeF(3, 7)}) {
        const RecordingCanvasLayout layout(RecordingCanvas(), tiny, 1);
        EXPECT_GE(layout.size.width(), 2);
        EXPECT_EQ(std::fmod(layout.size.width(), 2), 0);
        EXPECT_EQ(std::fmod(layout.size.height(), 2), 0);
    }
    // These canvases have not been through cleaned(), so the layout itself has to hold the padding
    // to 0.4.
    RecordingCanvas most, more;
    most.padding = 0.4;
    more.padding = 0.7;
    EXPECT_EQ(RecordingCanvasLayout(more, {1920, 1080}, 1), RecordingCanvasLayout(most, {1920, 1080}, 1));

    const QRectF anywhere(7, 9, 13, 17);
    // Without a frame the content fills its window, so any rectangle maps to itself.
    EXPECT_EQ(odd.contentInWindow(anywhere), anywhere);

    RecordingCanvas framed;
    framed.frame.kind = RecordingFrameStyle::Kind::pcWindow;
    const RecordingCanvasLayout layout(framed, {800, 600}, 1);
    EXPECT_EQ(layout.insets, (RecordingFrameInsets{32, 0, 0, 0}));
    EXPECT_EQ(layout.contentInWindow(layout.window), layout.content);
    // The window is 800 × 632 with its bar of 32, so half of it is 400 × 316. The bar shrinks
    // along with it to 16, which puts the content at y = 100 + 16 with a size of 400 × 300.
    const QRectF half(100, 100, layout.window.width() / 2, layout.window.height() / 2);
    EXPECT_EQ(layout.contentInWindow(half), QRectF(100, 116, 400, 300));

    // The laptop's edges grow with the recording: they are shares of the square root of its area,
    // here about 1264.9, which makes some 116.4 on the left and 86.0 at the bottom.
    const RecordingFrameInsets laptop = RecordingFrameStyle::insets(RecordingFrameStyle::Kind::laptop, {1600, 1000}, 2);
    EXPECT_NEAR(laptop.left, 0.092 * std::sqrt(1.6e6), 1e-9);
    EXPECT_NEAR(laptop.bottom, 0.068 * std::sqrt(1.6e6), 1e-9);
    // A NaN as the last argument must not spread into the insets.
    EXPECT_EQ(RecordingFrameStyle::insets(RecordingFrameStyle::Kind::browser, {10, 10}, nan).top, 72);
}

// The checksum that PNG stores after each chunk, worked out bit by bit. The register starts with
// all bits set and is inverted at the end, as the format requires.
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise widen with
        // its sign and flip the upper 24 bits too.
        crc ^= quint8(byte);
        // Subtracting the lowest bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out was set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `width` × `height` pixels, with one short run of image data.
QByteArray forgedPng(quint32 width, quint32 height)
{
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out;
        // The length counts the data alone, while the checksum below covers the type and the data.
        // Both are stored big-endian. Correct checksums keep a reader from turning the file down
        // as damaged before it looks at the size.
        quint32 length = qToBigEndian(quint32(data.size()));
        out.append(reinterpret_cast<const char*>(&length), 4);
        const QByteArray body = QByteArray(type, 4) + data;
        out.append(body);
        quint32 crc = qToBigEndian(crc32Of(body));
        out.append(reinterpret_cast<const char*>(&crc), 4);
        return out;
    };
    // Width and height take the first eight of the 13 bytes. After the depth and colour type come
    // compression, filter and interlace, where zero is the ordinary value.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bits
    header[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, '\0')) +
           chunk("IEND", {});
}

// GoogleTest builds a new fixture for each test, so each has its own folder, and the paths of one
// test do not meet cached pictures of another.
class RecordingCanvasPicturesTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QImage& picture, int turn = 0)
    {
        const QString path = dir_.filePath(name);
        // The suffix of the name picks the file format. Any `turn` other than 0 asks for the same
        // quarter turn, as the number itself is not used.
        QImageWriter writer(path);
        if (turn)
            writer.setTransformation(QImageIOHandler::TransformationRotate90);
        EXPECT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
        return path;
    }
    static QImage picture(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    QTemporaryDir dir_;
};

TEST_F(RecordingCanvasPicturesTest, SidesAreRoundedAndHeld)
{
    // Sides are rounded to whole pixels and held to 64 to 8192. NaN gives the smallest side.
    for (const auto& [asked, side] : {std::pair{10.0, 64}, std::pair{100.5, 101}, std::pair{9000.0, 8192},
                                      std::pair{nan, 64}, std::pair{64.0, 64}})
        EXPECT_EQ(RecordingCanvasPictures::side(asked), side) << asked;
}

TEST_F(RecordingCanvasPicturesTest, DecodesToSizeOnceAndKeepsTheLastThree)
{
    const QString big = write("big.png", picture(QSize(400, 200), Qt::red));
    // The counter is shared by the whole process, so only its growth from here on means anything.
    const std::size_t before = RecordingCanvasPictures::decodes();
    const QImage first = RecordingCanvasPictures::picture(big, 100);
    EXPECT_EQ(first.size(), QSize(100, 50));
    // 100.4 rounds to the side 100 and finds the entry made by the call above.
    EXPECT_EQ(RecordingCanvasPictures::picture(big, 100.4).size(), QSize(100, 50));
    // The same file through "." and "..": one entry.
    EXPECT_FALSE(RecordingCanvasPictures::picture(dir_.path() + "/./sub/../big.png", 100).isNull());
    // Three requests, one decode. The folder "sub" was never made, so the path has to be tidied as
    // text and not looked up on the disk.
    EXPECT_EQ(RecordingCanvasPictures::decodes(), before + 1);
    // Never enlarged.
    EXPECT_EQ(RecordingCanvasPictures::picture(big, 1000).size(), QSize(400, 200));
    EXPECT_EQ(RecordingCanvasPictures::decodes(), before + 2);

    // A hit does not save an entry: after three newer loads the first is decoded again.
    RecordingCanvasPictures::picture(big, 100);
    // Three entries are held, so these three push out both sizes of the big picture. The request
    // just before was a hit and did not make its entry any newer.
    for (const char* name : {"a.png", "b.png", "c.png"})
        RecordingCanvasPictures::picture(write(name, picture(QSize(8, 8), Qt::blue)), 64);
    const std::size_t loaded = RecordingCanvasPictures::decodes();
    RecordingCanvasPictures::picture(big, 100);
    EXPECT_EQ(RecordingCanvasPictures::decodes(), loaded + 1);
}

TEST_F(RecordingCanvasPicturesTest, MissingForgedAndTurnedPictures)
{
    // A failed load must not be remembered: the same path gives a picture as soon as the file is
    // there.
    const QString later = dir_.filePath("later.png");
    EXPECT_TRUE(RecordingCanvasPictures::picture(later, 64).isNull());
    write("later.png", picture(QSize(10, 10), Qt::green));
    EXPECT_FALSE(RecordingCanvasPictures::picture(later, 64).isNull());

    // A header that claims more than the limits is refused before anything is decoded.
    for (const auto& [w, h] : {std::pair{100000u, 100000u}, std::pair{16385u, 10u}, std::pair{9000u, 9000u}}) {
        // The sizes break different limits. 16385 × 10 has few pixels but too long a side, while
        // 9000 × 9000 has shorter sides but 81 million pixels.
        QFile file(dir_.filePath("forged.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(forgedPng(w, h));
        // Closing writes out what is buffered, so the calls below, which open the file by its
        // name, find all of it.
        file.close();
        const std::size_t before = RecordingCanvasPictures::decodes();
        EXPECT_TRUE(RecordingCanvasPictures::picture(file.fileName(), 2000).isNull()) << w;
        EXPECT_FALSE(RecordingCanvasPictures::usable(file.fileName())) << w;
        // Sixteen zero bytes are no valid image data, so a null picture alone could also mean a
        // decode that failed. The unchanged counter is the second sign that the header was enough.
        EXPECT_EQ(RecordingCanvasPictures::decodes(), before) << w;
    }
    // The name says PNG but the contents do not, and the contents decide.
    QFile text(dir_.filePath("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_FALSE(RecordingCanvasPictures::usable(text.fileName()));
    EXPECT_TRUE(RecordingCanvasPictures::usable(later));

    // A photograph stored on its side with the turn noted comes back upright.
    const QString turned = write("turned.jpg", picture(QSize(40, 20), Qt::white), 90);
    // Width and height change places because of the noted turn, and both are below 64, so nothing
    // is scaled.
    EXPECT_EQ(RecordingCanvasPictures::picture(turned, 64).size(), QSize(20, 40));
}

} // namespace canvas_test
