/*
 * Checks how export settings turn into an output size, bit rates, transparency and JSON, and how a
 * memory keeps a set of settings per format. The cases start from default settings and change a
 * few fields, so the expected values rest on the defaults as well as on the rule under test.
 * Decoding one set of settings falls back key by key, while the memory around it is refused as a
 * whole when its frame is wrong. The last test fixes the wording of errors and durations.
 */
#include "editor/recording_export_settings.h"
#include "support/test_support.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using Settings = RecordingExportSettings;
using Format = Settings::Format;

namespace {

// Leaves the other fields at their defaults, so comparing with the result also proves that
// decoding or remembering changed nothing but the format.
Settings withFormat(Format format)
{
    Settings settings;
    settings.format = format;
    return settings;
}

} // namespace

// The shape is kept: fhd scales 2880×1800 by 1080 / 1800 = 0.6 to 1728×1080. A canvas is not
// enlarged, so 1920×1080 stays as it is at uhd and qhd. At the original resolution H.264 brings
// 5120×2880 down by 0.8 to 4096×2304, where HEVC keeps the full size. GIF goes by gifWidth instead
// of resolution: 720 wide gives a height of 405, made even as 406. For the same reason 1×1 becomes
// 2×2. An m4a has no picture, so its size is zero.
TEST(RecordingExportSettingsTest, OutputSizes)
{
    struct Case {
        Format format;
        Settings::Resolution resolution;
        Settings::Codec codec;
        int gifWidth;
        QSizeF canvas;
        QSizeF size;
    };
    using R = Settings::Resolution;
    using C = Settings::Codec;
    const Case cases[] = {
        {Format::mp4, R::fhd, C::h264, 720, {2880, 1800}, {1728, 1080}},
        {Format::mp4, R::hd, C::h264, 720, {1920, 1080}, {1280, 720}},
        {Format::mp4, R::uhd, C::h264, 720, {1920, 1080}, {1920, 1080}},
        {Format::mov, R::qhd, C::h264, 720, {1920, 1080}, {1920, 1080}},
        {Format::mp4, R::original, C::h264, 720, {5120, 2880}, {4096, 2304}},
        {Format::mp4, R::original, C::hevc, 720, {5120, 2880}, {5120, 2880}},
        {Format::gif, R::fhd, C::h264, 720, {1920, 1080}, {720, 406}},
        {Format::gif, R::fhd, C::h264, 1080, {800, 600}, {800, 600}},
        {Format::mp4, R::fhd, C::h264, 720, {1, 1}, {2, 2}},
        {Format::m4a, R::fhd, C::h264, 720, {1920, 1080}, {0, 0}},
    };
    for (const Case& c : cases) {
        Settings settings = withFormat(c.format);
        settings.resolution = c.resolution;
        settings.codec = c.codec;
        settings.gifWidth = c.gifWidth;
        EXPECT_EQ(settings.size(c.canvas), c.size) << c.canvas.width() << "×" << c.canvas.height();
    }
}

// Balanced H.264 gets 0.08 bits a pixel: 1920 × 1080 × 30 × 0.08 = 4,976,640, and HEVC gets 0.6 of
// that. The last two cases reach the ends of the range: 2×2 at 24 fps is 96 pixels a second and is
// raised to 200,000, and 8192×4608 at 60 fps is held at 400,000,000.
TEST(RecordingExportSettingsTest, BitRates)
{
    struct Case {
        QSizeF size;
        int fps;
        Settings::Quality quality;
        Settings::Codec codec;
        qint64 rate;
    };
    using Q = Settings::Quality;
    const Case cases[] = {
        {{1920, 1080}, 30, Q::balanced, Settings::Codec::h264, 4'976'640},
        {{1920, 1080}, 30, Q::balanced, Settings::Codec::hevc, 2'985'984},
        {{2, 2}, 24, Q::small, Settings::Codec::hevc, 200'000},
        {{8192, 4608}, 60, Q::best, Settings::Codec::h264, 400'000'000},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.fps = c.fps;
        settings.quality = c.quality;
        settings.codec = c.codec;
        EXPECT_EQ(settings.videoBitRate(c.size), c.rate);
    }
    const std::pair<Q, qint64> audio[] = {{Q::small, 96'000}, {Q::balanced, 160'000}, {Q::high, 192'000}, {Q::best, 256'000}};
    for (const auto& [quality, rate] : audio) {
        Settings settings;
        settings.quality = quality;
        EXPECT_EQ(settings.audioBitRate(), rate);
    }
}

// Three things must hold together: the mov format, the wish to keep transparency, and no
// background. Each false case breaks one of them, so dropping a condition from the rule fails a
// case.
TEST(RecordingExportSettingsTest, OnlyAMovWithoutBackgroundIsTransparent)
{
    struct Case {
        Format format;
        bool keep;
        bool background;
        bool transparent;
    };
    const Case cases[] = {{Format::mov, true, false, true},  {Format::mov, true, true, false},
                          {Format::mov, false, false, false}, {Format::mp4, true, false, false},
                          {Format::gif, true, false, false}};
    for (const Case& c : cases) {
        Settings settings = withFormat(c.format);
        settings.keepTransparency = c.keep;
        EXPECT_EQ(settings.transparent(c.background), c.transparent);
    }
}

TEST(RecordingExportSettingsTest, DecodingIsLenientKeyByKey)
{
    struct Case {
        const char* json;
        Settings expected;
    };
    Settings defaults;
    Settings gif = withFormat(Format::gif);
    gif.gifWidth = 960;
    Settings oddKeys;
    oddKeys.saveSubtitles = true;
    // A value of the wrong type ("yes", "30", 3) or outside the accepted choices (fps 25, gifWidth
    // 800, gifFps 12) falls back to that key's default, and the keys beside it still count:
    // saveSubtitles survives in the last case.
    const Case cases[] = {
        {"{}", defaults},
        {R"({"fps": 25, "gifWidth": 800, "gifFps": 12})", defaults},
        {R"({"format": "webm", "resolution": "8K", "keepTransparency": "yes"})", defaults},
        {R"({"format": "gif", "gifWidth": 960, "unknown": 1})", gif},
        {R"({"saveSubtitles": true, "fps": "30", "quality": 3})", oddKeys},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Settings::fromJson(QJsonDocument::fromJson(c.json).object()), c.expected) << c.json;

    Settings every = withFormat(Format::mov);
    every.destination = Settings::Destination::clipboard;
    every.resolution = Settings::Resolution::uhd;
    every.fps = 60;
    every.quality = Settings::Quality::best;
    every.codec = Settings::Codec::hevc;
    every.keepTransparency = false;
    every.gifWidth = 1080;
    every.gifFps = 30;
    every.burnCaptions = false;
    every.saveSubtitles = true;
    EXPECT_EQ(Settings::fromJson(every.toJson()), every);
    // Eleven keys for the eleven fields set above, format included. A field added to the JSON must
    // be set above too, or the round trip proves little about it.
    EXPECT_EQ(every.toJson().size(), 11);
    // The stored word is not the enumerator's name. Changing it would make settings saved earlier
    // fall back to the default resolution.
    EXPECT_EQ(every.toJson().value("resolution").toString(), QStringLiteral("4K"));
}

TEST(RecordingExportSettingsTest, TheMemoryKeepsEachFormatsSettings)
{
    RecordingExportMemory memory;
    EXPECT_EQ(memory.settingsFor(Format::gif), withFormat(Format::gif));

    // The key decides the format: the entry under mov says mp4 and is still read as mov, with its
    // fps of 60 kept. The gifFps of 12 falls back to the default, and the unknown name odd stays
    // in the map.
    const auto decoded = RecordingExportMemory::fromJson(QJsonDocument::fromJson(
        R"({"last": "gif", "settings": {"mov": {"format": "mp4", "fps": 60}, "gif": {"gifFps": 12}, "odd": {}}})").object());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->last, Format::gif);
    Settings mov = withFormat(Format::mov);
    mov.fps = 60;
    EXPECT_EQ(decoded->settingsFor(Format::mov), mov);
    EXPECT_EQ(decoded->settingsFor(Format::gif), withFormat(Format::gif));
    EXPECT_EQ(decoded->settings.count("odd"), 1u);
    EXPECT_EQ(RecordingExportMemory::fromJson(decoded->toJson()), decoded);

    // The frame is not read leniently: without a known last, a settings object, and an object as
    // the entry, no memory comes back at all.
    for (const char* bad : {R"({"settings": {}})", R"({"last": "webm", "settings": {}})",
                            R"({"last": "mp4", "settings": {"mp4": 3}})", R"({"last": "mp4"})"})
        EXPECT_FALSE(RecordingExportMemory::fromJson(QJsonDocument::fromJson(bad).object())) << bad;

    // Remembering the settings it would give back, for the format used last, changes nothing.
    EXPECT_FALSE(memory.remembering(withFormat(Format::mp4)));
    // The change comes back as a new memory; an empty result, as above, means that there is
    // nothing to change.
    const auto changed = memory.remembering(mov);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->last, Format::mov);
    EXPECT_EQ(changed->settingsFor(Format::mov), mov);
    EXPECT_TRUE(memory.remembering(withFormat(Format::gif))); // only `last` changes
}

TEST(RecordingExportSettingsTest, ErrorSentences)
{
    const QString noSpace = RecordingExportError::noSpace(2'000'000'000, 500'000'000).description();
    EXPECT_EQ(noSpace, QStringLiteral("Not enough space to export: it needs about %1, only %2 free.")
                           .arg(recordingExportBytes(2'000'000'000), recordingExportBytes(500'000'000)));
    // Tells the two amounts apart by their place: the needed 2 stands before the free 500, which
    // fails if the arguments are swapped.
    EXPECT_LT(noSpace.indexOf(QLatin1String("2")), noSpace.indexOf(QLatin1String("500")));
    EXPECT_EQ(RecordingExportError::cancelled().description(), QStringLiteral("The export was cancelled."));
    EXPECT_EQ(RecordingExportError::failed().description(), QStringLiteral("The export failed."));
    EXPECT_TRUE(RecordingExportError::failed("disk full").description().contains(QLatin1String("disk full")));
    EXPECT_EQ(recordingExportDuration(0.2), QStringLiteral("1 s"));
    EXPECT_EQ(recordingExportDuration(3725), QStringLiteral("1 h 2 min 5 s"));
}
