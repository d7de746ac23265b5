/*
 * Checks the way from an edited recording to the pictures and sound it plays.
 * RecordingPlayback::compose lays clips, camera, sounds and music on tracks, and the frame reader,
 * the compositor and the sound mixer then play that result from the same media. The first tests
 * only build the composition, over media without files, and compare source seconds with output
 * seconds. The CompositionMedia tests write real movies and sounds into a temporary folder, with a
 * number painted into each movie picture and clicks or tones in the sound. What comes out can so
 * be traced back to its second in the source. Clips take turns on two lanes, by their index modulo
 * 2.
 */
#include "media/test_media.h"
#include "editor/editor_packages.h"
#include "editor/composition/recording_composition_media.h"
#include "editor/composition/recording_compositor.h"
#include "editor/composition/recording_frame_fetcher.h"
#include "editor/recording_edit_state.h"
#include "editor/recording_media.h"
#include "editor/recording_music_files.h"
#include "editor/composition/recording_playback.h"
#include "editor/composition/recording_video_composition.h"
#include "media/fragmented_movie.h"
#include "media/media_samples.h"
#include "media/media_time.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using TrackKind = RecordingProject::Track::Kind;

// A block-coded movie: picture i carries the code i.
void writeCodedMovie(const QString& path, int frames, int fps, int width = 160, int height = 96)
{
    media::VideoEncoding encoding;
    encoding.width = width;
    encoding.height = height;
    encoding.fps = fps;
    encoding.bitRate = 400000;
    // Asks for a key frame every second, so at 30 fps a picture between two key frames can only be
    // reached by decoding on from the earlier one. The fetching tests rely on this to cover jumps
    // across key frames.
    encoding.keyIntervalSeconds = 1;
    QString error;
    auto movie = media::FragmentedMovie::createVideo(path, encoding, &error);
    ASSERT_TRUE(movie) << error.toStdString();
    for (int i = 0; i < frames; ++i) {
        media::FramePtr picture = test_media::paintedPicture(width, height, i);
        // Each time is worked out from the index, multiplied before it is divided. The rounding
        // stays below one time unit for every picture instead of adding up over the movie.
        ASSERT_TRUE(movie->writePicture(*picture, qint64(i) * media::nanoScale / fps, &error));
    }
    // The end is one frame after the last picture's start, which gives that picture its full
    // length.
    ASSERT_TRUE(movie->finish(qint64(frames) * media::nanoScale / fps, &error)) << error.toStdString();
}

// Silence (or a tone of `frequency` Hz) of `seconds` with one full-scale click of 10 ms at
// `clickAt` seconds of the file.
void writeClick(const QString& path, double seconds, double clickAt, double frequency = 0)
{
    QString error;
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, &error);
    ASSERT_TRUE(movie) << error.toStdString();
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLTP};
    const auto total = qint64(seconds * 48000);
    // The click is counted in frames of the file: at 0.5 s it covers frames 24000 to 24480, which
    // are 10 ms.
    const auto click = qint64(clickAt * 48000);
    // Blocks of 960 frames are 20 ms long. Each is told its own place in the file, so a click
    // falls into the right block and a tone can run on across the joins.
    for (qint64 at = 0; at < total; at += 960) {
        media::FramePtr block =
            test_media::toneBuffer(format, 960, at, frequency, click, click + 480);
        ASSERT_TRUE(movie->writeSound(*block, &error)) << error.toStdString();
    }
    ASSERT_TRUE(movie->finish(0, &error)) << error.toStdString();
}

int codeOf(const QImage& image)
{
    media::FramePtr frame = media::frameOfImage(image);
    // No written picture has a negative code, so -1 cannot pass for one when the image could not
    // be turned into a frame.
    return frame ? test_media::blockCode(*frame) : -1;
}

RecordingClip clipOver(double start, double end, double speed = 1)
{
    // Start and end are seconds of the recording, not of the output: a clip over 4 to 8 at speed 2
    // plays for 2 s.
    RecordingClip clip;
    clip.start = start;
    clip.end = end;
    clip.speed = speed;
    return clip;
}

// Media as the composition reads it, without files behind it.
RecordingMedia bareMedia(double length = 20, qint64 fps = 30)
{
    RecordingMedia media;
    media.project.fps = fps;
    // Building a composition does not need this file to exist. Tests that read pictures put the
    // path of a movie they wrote in its place.
    media.screenPath = QStringLiteral("recording.mov");
    media.length = length;
    return media;
}

RecordingEffects effectsWith(const QJsonObject& audio, const QJsonArray& cards = {})
{
    RecordingEffects effects;
    effects.audio = audio;
    effects.texts.items = cards;
    return effects;
}

QJsonObject card(double start, double end)
{
    // The start is the recording second whose frame is held, and end minus start is how long the
    // output stands still: card(2, 5) holds for 3 s. A fresh id keeps two cards from being taken
    // for one.
    return {{"id", QUuid::createUuid().toString()}, {"layout", "card"}, {"start", start}, {"end", end}};
}

// The recording second a lane shows at output time `time`, or NaN when it shows nothing.
double shownAt(const RecordingPlayback::Made& made, qint32 lane, double time)
{
    // A lane without a track and a gap in a track both end as NaN. NaN is near no number, so an
    // EXPECT_NEAR on this result also fails when nothing is shown, and tests that expect nothing
    // ask for isnan.
    const RecordingComposition::Track* track = made.composition.track(lane);
    const RecordingComposition::Segment* segment = track ? track->at(time) : nullptr;
    return segment ? segment->sourceTime(time) : std::nan("");
}

// A table row's name as a test name.
struct RowName {
    template <typename Info> std::string operator()(const Info& info) const
    {
        // GoogleTest accepts letters, digits and underscores in these names, so "twice as fast"
        // becomes twice_as_fast. Rows of one table have to differ in more than the replaced
        // characters, as names may not repeat. The cast is needed because isalnum is undefined for
        // a negative char.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};

// One question to the composition: at this output second, which lane shows which recording second.
// For a held row the source is the earliest second accepted.
struct SourceTimeCase {
    const char* name;
    std::vector<RecordingClip> clips;
    QJsonArray cards;
    qint64 fps;
    double output;
    int lane;
    double source;
    bool held = false;
};

// GoogleTest finds this by its name and uses it in messages; without it a row would be printed as
// raw bytes.
void PrintTo(const SourceTimeCase& c, std::ostream* out)
{
    *out << c.name;
}

class CompositionSourceTime : public testing::TestWithParam<SourceTimeCase> {};

TEST_P(CompositionSourceTime, ShowsTheRecordingSecondOfTheCut)
{
    const SourceTimeCase& c = GetParam();
    QString error;
    const auto made = RecordingPlayback::compose(bareMedia(20, c.fps), c.clips, effectsWith({}, c.cards), &error);
    ASSERT_TRUE(made) << error.toStdString();
    ASSERT_EQ(made->lanes.size(), 2u);
    const double shown = shownAt(*made, made->lanes[std::size_t(c.lane)], c.output);
    if (c.held) {
        // A held frame is one frame of the recording stretched over the hold.
        EXPECT_GE(shown, c.source - 1e-6) << c.name;
        // The width of a held frame follows the frame rate, kept between 10 and 240: at 5 fps it
        // is 0.1 s and not 0.2 s, and at 500 fps it is 1/240 s.
        EXPECT_LT(shown, c.source + 1.0 / std::clamp(double(c.fps), 10.0, 240.0)) << c.name;
    } else {
        EXPECT_NEAR(shown, c.source, 1e-6) << c.name;
    }
    // No row asks about a transition, so the other lane has to be empty at that moment.
    EXPECT_TRUE(std::isnan(shownAt(*made, made->lanes[std::size_t(1 - c.lane)], c.output))) << c.name;
}

// At half speed, output 3 shows 0 + 3 × 0.5 = 1.5. With two clips, output 6 lies 1 s into the
// second, which starts at 10, and so shows 11. At 2x with a card over 4 to 5, the clip reaches
// second 4 at output 2 and stands still until 3. Output 4 is then 4 + (4 - 3) × 2 = 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositionSourceTime,
    testing::Values(
        SourceTimeCase{"plain", {clipOver(0, 10)}, {}, 30, 3, 0, 3},
        SourceTimeCase{"twice as fast", {clipOver(4, 8, 2)}, {}, 30, 1, 0, 6},
        SourceTimeCase{"half as fast", {clipOver(0, 2, 0.5)}, {}, 30, 3, 0, 1.5},
        SourceTimeCase{"second clip on lane 1", {clipOver(0, 5), clipOver(10, 15)}, {}, 30, 6, 1, 11},
        SourceTimeCase{"third clip back on lane 0", {clipOver(0, 2), clipOver(5, 7), clipOver(10, 12)}, {}, 30, 4.5, 0, 10.5},
        // A card at recording second 2 for 3 s holds the frame of second 2, then the clip goes on.
        SourceTimeCase{"inside a hold", {clipOver(0, 10)}, {card(2, 5)}, 30, 3.5, 0, 2, true},
        SourceTimeCase{"after a hold", {clipOver(0, 10)}, {card(2, 5)}, 30, 6, 0, 3},
        SourceTimeCase{"hold at 2x", {clipOver(0, 10, 2)}, {card(4, 5)}, 30, 2.5, 0, 4, true},
        SourceTimeCase{"after a hold at 2x", {clipOver(0, 10, 2)}, {card(4, 5)}, 30, 4, 0, 6},
        // A hold at the clip's very end shows one hold frame before it (5 fps: 0.1 s).
        SourceTimeCase{"hold at the end, 5 fps", {clipOver(0, 4)}, {card(3.99, 5)}, 5, 4.5, 0, 3.9, true},
        // A card a few microseconds into a clip leaves a stretch before it shorter than a
        // step of the timescale: it lasts nothing, and the build goes on.
        SourceTimeCase{"hold a moment in", {clipOver(0, 10)}, {card(0.00004, 1)}, 30, 0.5, 0, 0, true},
        SourceTimeCase{"hold a moment in at 16x", {clipOver(0, 10, 16)}, {card(0.0012, 1)}, 30, 0.5, 0, 0, true},
        SourceTimeCase{"hold at the end, 500 fps", {clipOver(0, 4)}, {card(3.999, 5)}, 500, 4.5, 0, 4 - 1.0 / 240, true}),
    RowName{});

// Clips cut anywhere (a split at the playhead lies between two of the composition's time
// steps): wherever an instruction shows a clip, the clip's lane has its picture, at the
// recording second the clip shows there.
TEST(CompositionBuild, EveryInstructionFindsItsClipsOnTheirLanes)
{
    const std::vector<std::vector<RecordingClip>> cuts{
        {clipOver(0, 2.01345), clipOver(2.01345, 6)},      // split just past a step
        {clipOver(0, 2.00004), clipOver(2.00004, 6)},      // just before one
        {clipOver(0, 1.00008), clipOver(3.00008, 4.00016), clipOver(7, 8.5, 2)},
    };
    RecordingVideoComposition::Recording recording;
    recording.size = QSizeF(160, 96);
    recording.pixelsPerPoint = 1;
    recording.fps = 30;
    for (const std::vector<RecordingClip>& clips : cuts) {
        QString error;
        const auto made = RecordingPlayback::compose(bareMedia(), clips, RecordingEffects{}, &error);
        ASSERT_TRUE(made) << error.toStdString();
        // The tracks and the drawing instructions are built separately from the same cut. This
        // test holds the two together, so a change to how one of them rounds has to be made in the
        // other.
        const auto composition = RecordingVideoComposition::make(
            made->cut, {made->lanes[0], made->lanes[1]}, std::nullopt, RecordingCanvas{}, RecordingEffects{},
            recording, made->duration, {});
        ASSERT_TRUE(composition);
        for (const auto& instruction : composition->list()) {
            const double from = instruction->start();
            // The times lie next to both borders of the instruction, where a clip's end rounded to
            // a time step would first leave a lane empty. The last one stays 10 µs before the end,
            // where the next instruction may take over.
            for (const double t : {from, from + 0.00001, from + 1.0 / 30, instruction->end() - 0.00001}) {
                // A lane without a picture gives NaN and fails too. The tolerance is a 200th of a
                // frame at 30 fps, so a lane that is one frame off cannot pass.
                for (const RecordingInstruction::Layer& layer : instruction->layers())
                    EXPECT_NEAR(shownAt(*made, layer.track, t), layer.sourceTime(t), 1.0 / 6000)
                        << "clip from " << layer.sourceStart << " at " << t;
            }
        }
    }
}

TEST(CompositionBuild, KeepsBothLaneIdentifiersAndDropsEmptyTracks)
{
    QString error;
    // A cut without clips is no error: it gives a result with duration 0 and no tracks, but still
    // with both lane identifiers.
    const auto none = RecordingPlayback::compose(bareMedia(), {}, RecordingEffects{}, &error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->lanes.size(), 2u);
    EXPECT_TRUE(none->composition.tracks.empty());
    EXPECT_EQ(none->duration, 0);

    const auto one = RecordingPlayback::compose(bareMedia(), {clipOver(0, 10)}, RecordingEffects{}, &error);
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->composition.track(one->lanes[0]));
    // The unused lane keeps its identifier, and looking it up gives no track. Code may therefore
    // read lanes[0] and lanes[1] without counting clips, but has to be ready for a missing track.
    EXPECT_FALSE(one->composition.track(one->lanes[1]));
    EXPECT_NE(one->lanes[0], one->lanes[1]);
}

TEST(CompositionBuild, CrossfadePlaysBothLanesAtOnce)
{
    std::vector<RecordingClip> clips{clipOver(0, 4), clipOver(5, 9), clipOver(10, 14)};
    // The transition belongs to the clip it leads out of, here from clip 1 into clip 2.
    clips[1].transition = {RecordingTransition::Kind::crossfade, 1};
    QString error;
    const auto made = RecordingPlayback::compose(bareMedia(), clips, RecordingEffects{}, &error);
    ASSERT_TRUE(made);
    const double t = made->cut.placed[2].start + 0.25; // inside the overlap of clips 1 and 2
    // Clip 1 plays on in lane 1 while clip 2 has already begun in lane 0. With clip 1 placed from
    // output 4 to 8 and an overlap of 1 s, t is 7.25, where the lanes show 5 + 3.25 = 8.25 and
    // 10.25.
    EXPECT_NEAR(shownAt(*made, made->lanes[1], t), 5 + (t - made->cut.placed[1].start), 1e-6);
    EXPECT_NEAR(shownAt(*made, made->lanes[0], t), 10.25, 1e-6);
}

struct SoundCase {
    const char* name;
    TrackKind kind;
    RecordingClip clip;
    QJsonObject audio;
    // The recording second at which the file's second 0 lies, before any offset from the edit.
    double soundStart;
    // Expected: whether a piece is laid, its output start and length and its file second.
    bool laid;
    double at = 0;
    double length = 0;
    double from = 0;
    // The factor beyond full volume; 1 means that nothing is raised.
    float boost = 1;
};

void PrintTo(const SoundCase& c, std::ostream* out)
{
    *out << c.name;
}

class CompositionSounds : public testing::TestWithParam<SoundCase> {};

TEST_P(CompositionSounds, LaysTheSoundWhereItPlays)
{
    const SoundCase& c = GetParam();
    RecordingMedia media = bareMedia();
    // The sound is 30 s long and so outlasts the recording. Where a piece ends is decided by the
    // clip and not by the file.
    media.sounds = {RecordingMedia::Sound{QStringLiteral("sound.m4a"), 0, c.soundStart, 30, c.kind}};
    QString error;
    const auto made = RecordingPlayback::compose(media, {c.clip}, effectsWith(c.audio), &error);
    ASSERT_TRUE(made) << error.toStdString();
    std::vector<const RecordingComposition::Track*> sounds;
    for (const RecordingComposition::Track& track : made->composition.tracks)
        if (track.medium == RecordingComposition::Medium::audio)
            sounds.push_back(&track);
    // A sound that does not play leaves neither a track nor a mix entry, so the mixer has nothing
    // to read for it.
    if (!c.laid) {
        EXPECT_TRUE(sounds.empty()) << c.name;
        EXPECT_TRUE(made->audioMix.empty()) << c.name;
        return;
    }
    ASSERT_EQ(sounds.size(), 1u) << c.name;
    ASSERT_EQ(sounds[0]->segments.size(), 1u) << c.name;
    const RecordingComposition::Segment& piece = sounds[0]->segments[0];
    // The start and length are output seconds and from is a second of the file. At 2x a piece 2 s
    // long therefore covers 4 s of its file.
    EXPECT_NEAR(piece.at, c.at, 1e-3) << c.name;
    EXPECT_NEAR(piece.length, c.length, 1e-3) << c.name;
    EXPECT_NEAR(piece.from, c.from, 1e-3) << c.name;
    ASSERT_TRUE(made->audioMix.count(sounds[0]->id)) << c.name;
    const RecordingVolumes& volumes = made->audioMix.at(sounds[0]->id);
    EXPECT_NEAR(volumes.boost, c.boost, 1e-3) << c.name;
    // The level is split in two: the volume over time stays at or below 1, and what goes beyond is
    // in boost.
    EXPECT_LE(volumes.volume(c.at + c.length / 2), 1.0f) << c.name;
}

// One source's part of the stored audio settings. The volume is in decibels, the offset in
// seconds, and a positive offset makes the sound later.
QJsonObject source(const char* name, double volume, bool muted = false, double offset = 0)
{
    return {{name, QJsonObject{{"volume", volume}, {"muted", muted}, {"offset", offset}}}};
}

// A sound from second 3 moved by 0.5 starts at 3.5 and has 6.5 s left of a 10 s clip; an offset of
// 4 counts as 1. A clip from second 5 meets that sound 2 s into its file. A gain of 6 dB is
// 10^(6/20) = 1.9953, and 20 dB is held to 12, which is 3.9811. At -60 dB the source counts as
// silent and is not laid, and neither is an overlap of half a millisecond.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositionSounds,
    testing::Values(
        SoundCase{"starts later", TrackKind::sound, clipOver(0, 10), {}, 3, true, 3, 7, 0},
        SoundCase{"moved by its offset", TrackKind::microphone, clipOver(0, 10), source("microphone", 0, false, 0.5), 3, true, 3.5, 6.5, 0},
        SoundCase{"offset held to one second", TrackKind::sound, clipOver(0, 10), source("sound", 0, false, 4), 3, true, 4, 6, 0},
        SoundCase{"video sound ignores its offset", TrackKind::audio, clipOver(0, 10), source("video", 0, false, 0.5), 3, true, 3, 7, 0},
        SoundCase{"clip starting inside the sound", TrackKind::sound, clipOver(5, 10), {}, 3, true, 0, 5, 2},
        SoundCase{"at 2x keeping pitch", TrackKind::sound, clipOver(4, 8, 2), {}, 0, true, 0, 2, 4},
        SoundCase{"at 2x muted for speed", TrackKind::sound, [] { auto c = clipOver(4, 8, 2); c.speedSound = RecordingClip::SpeedSound::mute; return c; }(), {}, 0, false},
        SoundCase{"at 1x muted for speed keeps it", TrackKind::sound, [] { auto c = clipOver(0, 5); c.speedSound = RecordingClip::SpeedSound::mute; return c; }(), {}, 0, true, 0, 5, 0},
        SoundCase{"muted clip", TrackKind::sound, [] { auto c = clipOver(0, 5); c.muted = true; return c; }(), {}, 0, false},
        SoundCase{"source at -60 dB", TrackKind::sound, clipOver(0, 5), source("sound", -60), 0, false},
        SoundCase{"source muted", TrackKind::microphone, clipOver(0, 5), source("microphone", 0, true), 0, false},
        SoundCase{"+6 dB boosts", TrackKind::sound, clipOver(0, 5), source("sound", 6), 0, true, 0, 5, 0, 1.9953f},
        SoundCase{"+20 dB held to 12", TrackKind::sound, clipOver(0, 5), source("sound", 20), 0, true, 0, 5, 0, 3.9811f},
        SoundCase{"overlap of a millisecond", TrackKind::sound, clipOver(0, 3.0005), {}, 3, false}),
    RowName{});

TEST(CompositionSounds, RampsOutOfAndIntoAHold)
{
    RecordingMedia media = bareMedia();
    media.sounds = {RecordingMedia::Sound{QStringLiteral("sound.m4a"), 0, 0, 30, TrackKind::sound}};
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 10)}, effectsWith({}, {card(4, 6)}), &error);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->audioMix.size(), 1u);
    // The card holds the picture over output 4 to 6, and the sound pauses with it. The stretches
    // before and after the hold share one track, so there is one set of volumes, with its times in
    // output seconds. The ramps of 20 ms keep the sound from breaking off or setting in with a
    // click.
    const RecordingVolumes& volumes = made->audioMix.begin()->second;
    EXPECT_FLOAT_EQ(volumes.volume(3.9), 1);
    EXPECT_NEAR(volumes.volume(3.99), 0.5, 0.01);  // ramping down over 3.98 … 4
    EXPECT_NEAR(volumes.volume(6.01), 0.5, 0.01);  // ramping up over 6 … 6.02
    EXPECT_FLOAT_EQ(volumes.volume(7), 1);
}

TEST(CompositionCamera, FollowsTheClipsWithItsOffset)
{
    RecordingMedia media = bareMedia();
    // The camera begins at recording second 2 and runs 18 s, up to the end of the 20 s recording.
    media.camera = RecordingMedia::Camera{QStringLiteral("camera.mov"), 2, 18};
    media.hasCamera = true;
    QString error;
    const QJsonObject shown{{"shown", true}};
    RecordingEffects effects;
    effects.camera = shown;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 10)}, effects, &error);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->cameraLanes.size(), 2u);
    EXPECT_TRUE(std::isnan(shownAt(*made, made->cameraLanes[0], 1.9)));
    EXPECT_NEAR(shownAt(*made, made->cameraLanes[0], 2), 0, 1e-6);

    // A negative offset moves the camera earlier: its first picture now lies at 2 - 0.5 = 1.5.
    // This setting stays in effects for the cases further down.
    effects.audio = QJsonObject{{"cameraOffset", -0.5}};
    const auto moved = RecordingPlayback::compose(media, {clipOver(0, 10)}, effects, &error);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(shownAt(*moved, moved->cameraLanes[0], 1.5), 0, 1e-6);

    // A stored offset past a second is laid and drawn as one second alike.
    RecordingEffects later = effects;
    later.audio = QJsonObject{{"cameraOffset", 1.5}};
    const auto far = RecordingPlayback::compose(media, {clipOver(0, 10)}, later, &error);
    ASSERT_TRUE(far);
    EXPECT_TRUE(std::isnan(shownAt(*far, far->cameraLanes[0], 2.9)));
    // The camera's start 2 plus the offset held to 1 gives 3. The drawn instruction below has to
    // name the same second, otherwise the lane and the drawing would disagree for as long as the
    // difference lasts.
    EXPECT_NEAR(shownAt(*far, far->cameraLanes[0], 3), 0, 1e-6);
    const auto drawn = RecordingPlayback::videoComposition(media, *far, RecordingCanvas{}, later, {});
    ASSERT_TRUE(drawn);
    const RecordingInstruction* first = drawn->instruction(0);
    // The terms go from the pointer to the number of layers to the layer, so none is read before
    // it is known to be there.
    ASSERT_TRUE(first && first->layers().size() == 1 && first->layers()[0].cameraPart);
    EXPECT_NEAR(first->layers()[0].cameraPart->first, 3, 1e-9);

    media.camera->start = 0;
    media.camera->length = 20;
    const auto fast = RecordingPlayback::compose(media, {clipOver(4, 8, 2)}, effects, &error);
    ASSERT_TRUE(fast);
    // Output second 1 at 2x is recording second 4 + 2 = 6. The camera, still moved 0.5 s earlier,
    // is by then at its second 6.5.
    EXPECT_NEAR(shownAt(*fast, fast->cameraLanes[0], 1), 6.5, 1e-6);

    effects.camera = QJsonObject{{"shown", false}};
    const auto hidden = RecordingPlayback::compose(media, {clipOver(0, 10)}, effects, &error);
    ASSERT_TRUE(hidden);
    // A hidden camera has no lanes at all. This differs from the screen's lanes, whose identifiers
    // stay even without clips, so the list has to be checked before it is indexed.
    EXPECT_TRUE(hidden->cameraLanes.empty());
}

// The default edits (a repaired project's) hold no camera style: the style's default shows the
// camera, on the preview's lanes and in the drawn frames alike.
TEST(CompositionCamera, TheDefaultStyleShowsTheCamera)
{
    RecordingMedia media = bareMedia();
    media.camera = RecordingMedia::Camera{QStringLiteral("camera.mov"), 0, 20};
    media.hasCamera = true;
    // An empty object is a valid set of edits and gives the defaults; it is not a failure to
    // parse.
    const std::optional<RecordingEditState> state = RecordingEditState::fromEdits(QJsonObject{});
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->effects.cameraShown());
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 10)}, state->effects, &error);
    ASSERT_TRUE(made) << error.toStdString();
    EXPECT_EQ(made->cameraLanes.size(), 2u);
    const auto drawn = RecordingPlayback::videoComposition(media, *made, RecordingCanvas{}, state->effects, {});
    ASSERT_TRUE(drawn);
    const RecordingInstruction* first = drawn->instruction(1);
    ASSERT_TRUE(first && first->layers().size() == 1);
    EXPECT_TRUE(first->layers()[0].cameraPart);
}

TEST(CompositionCamera, ACameraThatStartsAMomentLateShowsItsFirstPictureFromTheStart)
{
    RecordingMedia media = bareMedia();
    // The camera starts 0.04 s after the screen, little more than one frame at 30 fps. Such a
    // short gap is filled with the camera's first picture.
    media.camera = RecordingMedia::Camera{QStringLiteral("camera.mov"), 0.04, 9.96};
    media.hasCamera = true;
    RecordingEffects effects;
    effects.camera = QJsonObject{{"shown", true}};
    QString error;
    // One clip from the start, and one at twice the speed from 0.02 s, after a cut.
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 5), clipOver(0.02, 3, 2)}, effects, &error);
    ASSERT_TRUE(made) << error.toStdString();
    ASSERT_EQ(made->cameraLanes.size(), 2u);
    // The first clip has its camera picture held over 0 to 0.04 s, and output 1 is camera second
    // 0.96. The second clip starts at output 5 from recording second 0.02 at 2x. It passes the
    // camera's start at 5.01, and at 5.5 it is at recording second 1.02, so at camera second 0.98.
    const struct {
        int lane;
        double output;
        double camera; // the camera second shown
    } cases[] = {{0, 0, 0}, {0, 0.039, 0}, {0, 0.04, 0}, {0, 1, 0.96}, {1, 5, 0}, {1, 5.005, 0}, {1, 5.01, 0}, {1, 5.5, 0.98}};
    for (const auto& c : cases)
        EXPECT_NEAR(shownAt(*made, made->cameraLanes[std::size_t(c.lane)], c.output), c.camera, 1.0 / 30 + 1e-6)
            << c.output;
    // The instructions draw it from the start too, in the preview and the export alike.
    const auto composition = RecordingPlayback::videoComposition(media, *made, RecordingCanvas{}, effects, {});
    ASSERT_TRUE(composition);
    const RecordingInstruction* first = composition->instruction(0);
    ASSERT_TRUE(first && first->layers().size() == 1 && first->layers()[0].cameraPart);
    // The part is drawn from the clip's own start and not from 0.04, so there is no moment without
    // the camera. For the second clip that start is its recording second 0.02.
    EXPECT_EQ(first->layers()[0].cameraPart->first, 0);
    const RecordingInstruction* second = composition->instruction(5.1);
    ASSERT_TRUE(second && second->layers().size() == 1 && second->layers()[0].cameraPart);
    EXPECT_NEAR(second->layers()[0].cameraPart->first, 0.02, 1e-9);

    // A camera that began well after the screen still shows only from its own start.
    media.camera = RecordingMedia::Camera{QStringLiteral("camera.mov"), 0.5, 9.5};
    // Half a second is too long to fill with a held picture. This bounds the rule above from the
    // other side.
    const auto late = RecordingPlayback::compose(media, {clipOver(0, 5)}, effects, &error);
    ASSERT_TRUE(late);
    EXPECT_TRUE(std::isnan(shownAt(*late, late->cameraLanes[0], 0.4)));
    EXPECT_NEAR(shownAt(*late, late->cameraLanes[0], 0.5), 0, 1e-6);
}

// A package folder with the movies and sounds of one fixture.
class CompositionMedia : public testing::Test {
protected:
    // A path in this test's own folder; the file need not exist yet.
    QString file(const char* name) const { return QDir(folder.path()).filePath(QString::fromUtf8(name)); }

    // Media over a 3 s screen movie of 30 fps with one picture code per frame.
    RecordingMedia codedMedia(int frames = 90)
    {
        writeCodedMovie(file("recording.mov"), frames, 30);
        // The length follows from the number of pictures, so the media ends where the movie does:
        // 90 pictures are 3 s.
        RecordingMedia media = bareMedia(double(frames) / 30, 30);
        media.screenPath = file("recording.mov");
        return media;
    }

    // A member, so the files outlive the readers and mixers that a test body opens on them.
    QTemporaryDir folder;
};

TEST_F(CompositionMedia, EveryOutputFrameIsItsSourceFrame)
{
    const RecordingMedia media = codedMedia();
    QString error;
    // The three clips last 1 s, 0.5 s at double speed and 1 s at half speed, so 2.5 s or 75 output
    // frames. The third goes back in the recording, so the reader has to seek backwards in the
    // middle of playing.
    const std::vector<RecordingClip> clips{clipOver(0, 1), clipOver(1.5, 2.5, 2), clipOver(0.5, 1, 0.5)};
    const auto made = RecordingPlayback::compose(media, clips, RecordingEffects{}, &error);
    ASSERT_TRUE(made) << error.toStdString();
    RecordingCompositionFrames frames(media, *made);
    // Rounded and not cut off, as a duration a hair below a whole number of frames would otherwise
    // lose the last one.
    const int count = int(std::lround(made->duration * 30));
    for (int n = 0; n < count; ++n) {
        const double t = n / 30.0;
        const RecordingCut::Placed* placed = made->cut.clip(t);
        ASSERT_TRUE(placed);
        // Output frame 35 lies 1/6 s into the second clip, at 1.5 + 2/6 = 1.8333 s, which is
        // picture 55. The small addition keeps a time that falls on a frame's border from slipping
        // to the picture before through rounding.
        const int expected = int(std::floor(placed->sourceTime(t) * 30 + 1e-6));
        const std::optional<QImage> picture =
            frames.picture(made->lanes[std::size_t(placed->index % 2)], t, 0);
        ASSERT_TRUE(picture) << n;
        EXPECT_EQ(codeOf(*picture), expected) << "output frame " << n;
    }
    EXPECT_TRUE(frames.damage().isEmpty());
}

TEST_F(CompositionMedia, InstructionSequencesComposeTheirSourceFrames)
{
    const RecordingMedia media = codedMedia();
    // p0 crossfades into p1, p1 cuts to p2: p0, p0+p1, p1, p2.
    RecordingClip p0 = clipOver(0, 1);
    // The crossfade takes 0.4 s out of p0's end and p1's beginning, so the cut lasts 1 + 0.7 + 0.5
    // - 0.4 = 1.8 s.
    p0.transition = {RecordingTransition::Kind::crossfade, 0.4};
    const std::vector<RecordingClip> clips{p0, clipOver(1.5, 2.2), clipOver(2.5, 3)};
    QString error;
    const auto made = RecordingPlayback::compose(media, clips, RecordingEffects{}, &error);
    ASSERT_TRUE(made) << error.toStdString();
    RecordingVideoComposition::Recording recording;
    recording.size = QSizeF(160, 96);
    recording.pixelsPerPoint = 1;
    recording.fps = 30;
    const auto composition = RecordingVideoComposition::make(
        made->cut, {made->lanes[0], made->lanes[1]}, std::nullopt, RecordingCanvas{}, RecordingEffects{},
        recording, made->duration, {});
    ASSERT_EQ(composition->size(), QSize(160, 96)); // no padding around the recording

    std::vector<std::vector<qint32>> sequence;
    for (const auto& instruction : composition->list()) {
        std::vector<qint32> tracks;
        for (const RecordingInstruction::Layer& layer : instruction->layers())
            tracks.push_back(layer.track);
        sequence.push_back(tracks);
    }
    const qint32 lane0 = made->lanes[0];
    const qint32 lane1 = made->lanes[1];
    // Four instructions, one for each set of clips visible together. Clip p2 returns to lane 0,
    // which p0 has left by then, so two clips that follow each other never share a lane.
    EXPECT_EQ(sequence, (std::vector<std::vector<qint32>>{{lane0}, {lane0, lane1}, {lane1}, {lane0}}));

    auto frames = std::make_shared<RecordingCompositionFrames>(media, *made);
    // The compositor and this test share the frame reader, so damage met while rendering can be
    // read here afterwards.
    RecordingCompositor compositor(frames);
    const int count = int(std::lround(made->duration * 30));
    int checked = 0;
    for (int n = 0; n < count; ++n) {
        const double t = n / 30.0;
        const RecordingInstruction* instruction = composition->instruction(t);
        ASSERT_TRUE(instruction);
        const RecordingCompositor::Frame frame = compositor.render(composition, t);
        ASSERT_EQ(frame.status, RecordingCompositor::Frame::Status::done) << n;
        ASSERT_EQ(frame.picture.size(), QSize(160, 96));
        if (instruction->layers().size() != 1)
            continue; // a dissolve blends two codes
        const RecordingCut::Placed* placed = made->cut.clip(t);
        ASSERT_TRUE(placed);
        const int expected = int(std::floor(placed->sourceTime(t) * 30 + 1e-6));
        EXPECT_EQ(codeOf(frame.picture), expected) << "output frame " << n;
        ++checked;
    }
    // Of the 54 output frames the dissolve leaves out about 12. The check catches a composition
    // whose frames were nearly all skipped, which the loop alone would let pass.
    EXPECT_GT(checked, count / 2);
    EXPECT_TRUE(frames->damage().isEmpty());
}

TEST_F(CompositionMedia, FetchesTheFrameOfAnyTimeInAnyOrder)
{
    codedMedia();
    RecordingFrameFetcher fetcher(file("recording.mov"));
    ASSERT_TRUE(fetcher.isOpen()) << fetcher.error().toStdString();
    EXPECT_EQ(fetcher.size(), QSize(160, 96));
    // Back, far ahead, across key frames, the same frame twice, and past the end.
    for (const auto& [seconds, code] : std::vector<std::pair<double, int>>{
             {2.5, 75}, {0.0, 0}, {0.0, 0}, {1.0 / 30 - 1e-9, 1}, {1.99, 59}, {0.5, 15}, {2.0, 60},
             {0.9, 27}, {2.98, 89}, {7.0, 89}, {1.2, 36}}) {
        // A time gives the picture showing then: 1.99 s × 30 is 59.7, so picture 59. One
        // nanosecond before picture 1 already counts as picture 1, which absorbs rounding in the
        // caller's times. Past the end the last picture, 89, stays.
        const std::optional<QImage> picture = fetcher.picture(seconds);
        ASSERT_TRUE(picture) << seconds;
        EXPECT_EQ(codeOf(*picture), code) << seconds;
    }
    // Jumps of every size, forward and back, from a fixed seed.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 60; ++i) {
        // Unsigned arithmetic wraps around, so the jumps are the same in every run. The low 8 bits
        // of such a sequence repeat quickly and are dropped; the 24 bits left fit an int and give
        // a picture from 0 to 89.
        seed = seed * 1664525u + 1013904223u;
        const int frame = int(seed >> 8) % 90;
        const std::optional<QImage> picture = fetcher.picture(frame / 30.0);
        ASSERT_TRUE(picture) << frame;
        EXPECT_EQ(codeOf(*picture), frame);
    }
}

TEST_F(CompositionMedia, CutOffMovieGivesItsLastGoodPictureAndNamesTheFile)
{
    codedMedia();
    QFile movie(file("recording.mov"));
    ASSERT_TRUE(movie.open(QIODevice::ReadWrite));
    // Half the bytes are kept. The movie is written in fragments, so its front part still opens
    // and plays without the rest.
    ASSERT_TRUE(movie.resize(movie.size() / 2));
    movie.close();
    // The fetcher is told 3 s, the length the movie had before it was cut.
    RecordingFrameFetcher fetcher(file("recording.mov"), 0, 3.0);
    ASSERT_TRUE(fetcher.isOpen()) << fetcher.error().toStdString();
    const std::optional<QImage> early = fetcher.picture(0.2);
    ASSERT_TRUE(early);
    EXPECT_EQ(codeOf(*early), 6);
    int last = -1;
    // The late times come before and after a step back to 1.9, so the last good picture has to be
    // found again after a seek. All times past 2 s have to give the same picture. At 1.9 only the
    // range is checked, since the cut lies at half the bytes and not at a known second.
    for (double t : {2.9, 2.95, 1.9, 2.9}) {
        const std::optional<QImage> late = fetcher.picture(t);
        ASSERT_TRUE(late) << t;
        const int code = codeOf(*late);
        EXPECT_GT(code, 6) << t;
        EXPECT_LT(code, 89) << t;
        if (t > 2) {
            if (last < 0)
                last = code;
            EXPECT_EQ(code, last) << t;
        }
    }
    // Asked after the reads, since it was a read beyond the cut that met the damage.
    const std::optional<QString> damage = fetcher.damage();
    ASSERT_TRUE(damage);
    EXPECT_TRUE(damage->contains(QStringLiteral("recording.mov"))) << damage->toStdString();
}

// A sound file cut off part-way plays what it holds, then silence up to the end, and is named.
TEST_F(CompositionMedia, CutOffSoundIsSilentFromTheCutOn)
{
    {
        QString error;
        auto movie = media::FragmentedMovie::createSound(file("sound.m4a"), media::SoundEncoding{}, &error);
        ASSERT_TRUE(movie) << error.toStdString();
        const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLT};
        for (qint64 at = 0; at < 4 * 48000; at += 960)
            ASSERT_TRUE(movie->writeSound(*test_media::toneBuffer(format, 960, at, 440), &error));
        ASSERT_TRUE(movie->finish(0, &error)) << error.toStdString();
    }
    QFile sound(file("sound.m4a"));
    ASSERT_TRUE(sound.open(QIODevice::ReadWrite));
    // The media below still claims 4 s for this sound, as a project would whose file was cut
    // later.
    ASSERT_TRUE(sound.resize(sound.size() / 2));
    sound.close();
    RecordingMedia media = bareMedia();
    media.sounds = {RecordingMedia::Sound{file("sound.m4a"), 0, 0, 4, TrackKind::sound}};
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 4)}, effectsWith(source("sound", 0)), &error);
    ASSERT_TRUE(made) << error.toStdString();
    RecordingSoundMixer mixer(media, *made);
    std::vector<float> all;
    for (double t = 0; t < 4; t += 0.1) {
        const std::vector<float> block = mixer.mix(t, 4800);
        // A block has its full length even beyond the cut: 4800 frames on two channels are 9600
        // samples. A player can therefore count on its timing.
        ASSERT_EQ(block.size(), 9600u) << t;
        all.insert(all.end(), block.begin(), block.end());
    }
    // The tone up to somewhere around the cut, then nothing.
    qsizetype lastLoud = -1;
    // Samples alternate between the two channels. Steps of 2 look at the first one, and i / 2 is
    // the frame.
    for (qsizetype i = 0; i < qsizetype(all.size()); i += 2)
        if (std::abs(all[size_t(i)]) > 0.1f)
            lastLoud = i / 2;
    // The limits are wide because half the bytes are not exactly 2 s. The lower one also makes
    // sure that the first second, measured below, is all tone.
    EXPECT_GT(double(lastLoud) / 48000, 1.0);
    EXPECT_LT(double(lastLoud) / 48000, 3.0);
    const std::vector<float> early(all.begin(), all.begin() + 2 * 48000);
    EXPECT_NEAR(test_media::toneFrequency(early, 48000), 440, 2);
    const QStringList damage = mixer.damage();
    // Many blocks were read past the cut, yet the file is named once.
    ASSERT_EQ(damage.size(), 1);
    EXPECT_TRUE(damage[0].contains("sound.m4a")) << damage[0].toStdString();
}

TEST_F(CompositionMedia, CancelledRequestsGiveNothing)
{
    const RecordingMedia media = codedMedia(30);
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 1)}, RecordingEffects{}, &error);
    ASSERT_TRUE(made);
    RecordingCompositionFrames frames(media, *made);
    // Requests numbered below 5 are given up and number 5 itself is still served, as the next two
    // lines show with the same lane and time.
    frames.cancel(5);
    EXPECT_FALSE(frames.picture(made->lanes[0], 0.5, 4));
    EXPECT_TRUE(frames.picture(made->lanes[0], 0.5, 5));
    EXPECT_FALSE(frames.picture(made->lanes[1], 0.5, 5)); // no clip on lane 1
}

struct ClickCase {
    const char* name;
    RecordingClip clip;
    double soundStart;
    double offset;
    double heard; // output second of the click
};

void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

// The parameter comes through WithParamInterface because CompositionMedia is a test class already;
// TestWithParam would bring a second testing::Test base.
class CompositionMixer : public CompositionMedia, public testing::WithParamInterface<ClickCase> {};

TEST_P(CompositionMixer, PlaysTheClickWhereTheEditPutsIt)
{
    const ClickCase& c = GetParam();
    writeClick(file("sound.m4a"), 4, 0.5);
    RecordingMedia media = bareMedia();
    media.sounds = {RecordingMedia::Sound{file("sound.m4a"), 0, c.soundStart, 4, TrackKind::sound}};
    QString error;
    const auto made = RecordingPlayback::compose(media, {c.clip}, effectsWith(source("sound", 0, false, c.offset)), &error);
    ASSERT_TRUE(made) << error.toStdString();
    RecordingSoundMixer mixer(media, *made);
    // Read as a player does, in blocks of 0.1 s.
    std::vector<float> all;
    for (double t = 0; t < 4; t += 0.1) {
        const std::vector<float> block = mixer.mix(t, 4800);
        all.insert(all.end(), block.begin(), block.end());
    }
    // The file is silent apart from the click, so the first loud frame is the click. A negative
    // result means there was none, and it has to be ruled out before it is turned into seconds.
    const qsizetype loud = test_media::firstLoudFrame(all, 0.5f);
    ASSERT_GE(loud, 0) << c.name;
    EXPECT_NEAR(double(loud) / 48000, c.heard, 0.005) << c.name;
    EXPECT_TRUE(mixer.damage().isEmpty());
}

// The click is heard at (sound start + offset + 0.5 - clip start) / speed. Moved earlier this is 1
// - 0.75 + 0.5 = 0.75, with the clip from second 1 it is 0.5, and at 2x it is 1.5 / 2 = 0.75.
INSTANTIATE_TEST_SUITE_P(Cases, CompositionMixer,
                         testing::Values(ClickCase{"as recorded", clipOver(0, 5), 0, 0, 0.5},
                                         ClickCase{"sound starts later", clipOver(0, 5), 1, 0, 1.5},
                                         ClickCase{"moved by its offset", clipOver(0, 5), 1, 0.25, 1.75},
                                         ClickCase{"moved earlier", clipOver(0, 5), 1, -0.75, 0.75},
                                         ClickCase{"clip starts in the sound", clipOver(1, 5), 1, 0, 0.5},
                                         ClickCase{"at 2x", clipOver(0, 5, 2), 1, 0, 0.75}),
                         RowName{});

struct StretchCase {
    const char* name;
    double speed;
    // How far the click may stray, as the stretch smears it over its window; none where the
    // stretch runs so fast that it may leave out a click shorter than its window.
    std::optional<double> slack;
};

void PrintTo(const StretchCase& c, std::ostream* out)
{
    *out << c.name;
}

class CompositionStretch : public CompositionMedia,
                           public testing::WithParamInterface<StretchCase> {
protected:
    // A clip over recording seconds 1…5 at the case's speed, over a 440 Hz tone that starts at
    // recording second 2 and clicks at its second 2 (recording second 4).
    std::optional<RecordingPlayback::Made> compose()
    {
        writeClick(file("tone.m4a"), 4, 2, 440);
        media = bareMedia();
        media.sounds = {RecordingMedia::Sound{file("tone.m4a"), 0, 2, 4, TrackKind::sound}};
        QString error;
        auto made = RecordingPlayback::compose(media, {clipOver(1, 5, GetParam().speed)},
                                               effectsWith(source("sound", 0)), &error);
        // An EXPECT, because the function returns a value and an ASSERT would need a void one.
        // Callers check the result themselves before they use it.
        EXPECT_TRUE(made) << error.toStdString();
        return made;
    }
    // Where the edit puts the tone's start, its click and its end on the output.
    double at(double recording) const { return (recording - 1) / GetParam().speed; }

    // Filled by compose, which therefore has to run before a mixer is made from it.
    RecordingMedia media;
};

TEST_P(CompositionStretch, HoldsThePitchOverTheScaledLength)
{
    const StretchCase& c = GetParam();
    const auto made = compose();
    ASSERT_TRUE(made);
    RecordingSoundMixer mixer(media, *made);
    // Half a second more than the clip lasts, so the silence after it is read as well.
    const double total = at(5) + 0.5;
    // Read as the exporter does, in blocks of 0.1 s.
    std::vector<float> blocks;
    for (int block = 0; block * 0.1 < total; ++block) {
        const std::vector<float> part = mixer.mix(block * 0.1, 4800);
        blocks.insert(blocks.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(mixer.damage().isEmpty());

    // The tone plays from its place to the clip's end, and is silent around that.
    const auto frameAt = [](double second) {
        return qsizetype(std::llround(second * RecordingSoundMixer::rate));
    };
    // The threshold of 0.1 lies below the tone's level of 0.25, so this finds where the tone sets
    // in. A stretch that delayed its output by its own window would come late here.
    EXPECT_NEAR(double(test_media::firstLoudFrame(blocks, 0.1f)) / RecordingSoundMixer::rate, at(2),
                0.003)
        << c.name;
    // The search runs to the end of what was read and keeps the last loud frame. The tone's file
    // goes on past the clip, so the clip's end alone has to stop it.
    qsizetype last = -1;
    for (qsizetype i = 0; i < qsizetype(blocks.size() / 2); ++i)
        if (std::abs(blocks[std::size_t(i) * 2]) > 0.1f)
            last = i;
    EXPECT_NEAR(double(last) / RecordingSoundMixer::rate, at(5), 0.003) << c.name;

    // Halfway between its start and the click, it is 440 Hz at its own level; not the tone
    // raised or lowered by the speed.
    const qsizetype probe = frameAt((at(2) + at(4)) / 2 - 0.05);
    // The probe starts 0.05 s early, so this window of 0.1 s lies around the midpoint. At 2x the
    // tone starts at 0.5 and clicks at 1.5, so the window covers 0.95 to 1.05. At 8x it covers 0.2
    // to 0.3, still between the two.
    const qsizetype window = frameAt(0.1);
    const std::vector<float> middle(blocks.begin() + probe * 2,
                                    blocks.begin() + (probe + window) * 2);
    EXPECT_NEAR(test_media::toneFrequency(middle, RecordingSoundMixer::rate), 440, 3) << c.name;
    EXPECT_NEAR(test_media::toneStrength(blocks, RecordingSoundMixer::rate, probe, window, 440),
                0.25, 0.05)
        << c.name;
    // Playing the file faster without a stretch would move the tone here, at 2x to 880 Hz. Next to
    // nothing may be found at that frequency.
    EXPECT_LT(
        test_media::toneStrength(blocks, RecordingSoundMixer::rate, probe, window, 440 * c.speed),
        0.03)
        << c.name;

    // The click comes where the speed puts it.
    qsizetype click = frameAt(at(4));
    if (c.slack) {
        // The threshold of 0.5 is above the tone's 0.25 and finds the click alone. Rows without
        // slack keep the computed place, which then only marks the stretch left out below.
        click = test_media::firstLoudFrame(blocks, 0.5f);
        EXPECT_NEAR(double(click) / RecordingSoundMixer::rate, at(4), *c.slack) << c.name;
    }

    // The blocks join without a click: away from the click and the tone's two ends, no step
    // from one frame to the next is larger than the tone's own steepest.
    const float steepest = float(2 * M_PI * 440 * 0.25 / RecordingSoundMixer::rate);
    // The steepest step is 2π × 440 × 0.25 / 48000, about 0.014 a frame, and half as much again is
    // allowed. The 10 ms at the tone's ends are left out because its start and stop are steps of
    // their own.
    const qsizetype edge = frameAt(0.01);
    const qsizetype away = frameAt(0.05) + frameAt(c.slack.value_or(0.02));
    EXPECT_LT(test_media::largestStep(blocks, frameAt(at(2)) + edge, click - away), steepest * 1.5f)
        << c.name;
    EXPECT_LT(test_media::largestStep(blocks, click + away, frameAt(at(5)) - edge), steepest * 1.5f)
        << c.name;

    // One long read gives the same sound as the blocks.
    RecordingSoundMixer whole(media, *made);
    // A second mixer without any earlier reads, so nothing carries over from the blocks. The
    // stretch may not depend on how the output is divided into reads, since the player and the
    // exporter may ask for different lengths.
    const std::vector<float> once = whole.mix(0, int(blocks.size() / 2));
    ASSERT_EQ(once.size(), blocks.size());
    float worst = 0;
    for (std::size_t i = 0; i < once.size(); ++i)
        worst = std::max(worst, std::abs(once[i] - blocks[i]));
    EXPECT_LT(worst, 0.01f) << c.name;
}

TEST_P(CompositionStretch, JumpsGiveTheSoundOfWhereTheyLand)
{
    const StretchCase& c = GetParam();
    const auto made = compose();
    ASSERT_TRUE(made);
    RecordingSoundMixer mixer(media, *made);
    const int rate = RecordingSoundMixer::rate;
    // Forward a little, then far ahead onto the click, back before it, and past the clip.
    for (double from = 0; from < at(2) + 0.3; from += 0.1)
        mixer.mix(from, rate / 10);
    // The block starts 0.05 s before the click, which has to be found at that distance from its
    // beginning.
    const std::vector<float> onClick = mixer.mix(at(4) - 0.05, rate / 10);
    if (c.slack) {
        EXPECT_NEAR(double(test_media::firstLoudFrame(onClick, 0.5f)) / rate, 0.05, *c.slack)
            << c.name;
    }
    const std::vector<float> before = mixer.mix(at(3) - 0.05, rate / 10);
    EXPECT_NEAR(test_media::toneFrequency(before, rate), 440, 3) << c.name;
    EXPECT_NEAR(test_media::toneStrength(before, rate, 0, rate / 10, 440), 0.25, 0.05) << c.name;
    // The tone peaks at 0.25 and the click at full scale, so 0.4 tells them apart. A click here
    // would be sound left over from the place read before.
    EXPECT_LT(*std::max_element(before.begin(), before.end()), 0.4f) << c.name; // no click there
    const std::vector<float> after = mixer.mix(at(5) + 0.1, rate / 10);
    // Exactly zero and not just quiet: once the clip has ended, nothing may still run out of the
    // stretch.
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0.0f) << c.name;
    // A read that starts a fresh stretch sounds as the stretch carried on from the start does.
    const std::vector<float> again = mixer.mix(at(3) - 0.05, rate / 10);
    EXPECT_NEAR(test_media::toneStrength(again, rate, 0, rate / 10, 440), 0.25, 0.05) << c.name;
    EXPECT_TRUE(mixer.damage().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Speeds, CompositionStretch,
                         testing::Values(StretchCase{"twice as fast", 2, 0.005},
                                         StretchCase{"half as fast", 0.5, 0.025},
                                         StretchCase{"four times as fast", 4, std::nullopt},
                                         StretchCase{"eight times as fast", 8, std::nullopt},
                                         StretchCase{"a quarter as fast", 0.25, 0.08}),
                         RowName{});

TEST_F(CompositionMedia, MusicPlaysItsStretchAtItsLevel)
{
    writeClick(file("song.m4a"), 45, 20);
    RecordingMedia media = bareMedia();
    media.package = folder.path();
    // The music starts at output second 1 and plays its file from second 10 to 40, raised by 12
    // dB. Without fades the measured level is the boost alone.
    const QJsonObject music{{"file", "song.m4a"}, {"length", 45}, {"start", 1}, {"from", 10}, {"to", 40},
                            {"level", QJsonObject{{"volume", 12}}}, {"fadeIn", 0}, {"fadeOut", 0}};
    const RecordingEffects effects = effectsWith({{"music", music}});
    // The media reads the music named in the mix here, before the composition is built from it.
    media.prepare(RecordingAudioMix::fromJson(effects.audio));
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 20)}, effects, &error);
    ASSERT_TRUE(made) << error.toStdString();
    ASSERT_EQ(made->composition.tracks.size(), 2u);
    // Track 0 is the screen's, as there is one clip and no other sound.
    const RecordingComposition::Track& track = made->composition.tracks[1];
    ASSERT_EQ(track.segments.size(), 1u);
    EXPECT_NEAR(track.segments[0].at, 1, 1e-3);
    EXPECT_NEAR(track.segments[0].from, 10, 1e-3);
    // The chosen 30 s of music are cut to the 19 s left of the 20 s output.
    EXPECT_NEAR(track.segments[0].length, 19, 1e-3);
    EXPECT_NEAR(made->audioMix.at(track.id).boost, 3.981f, 1e-3);
    EXPECT_FLOAT_EQ(made->audioMix.at(track.id).volume(5), 1);

    RecordingSoundMixer mixer(media, *made);
    // The click at file second 20 plays at output second 1 + (20 - 10), boosted about 4 times
    // and held under full scale.
    const std::vector<float> around = mixer.mix(10.95, 4800);
    // The click is due at output second 11, which is 0.05 s into this block. The peaks below lie
    // between 0.95 and 1: the boost is heard, but is held at full scale.
    EXPECT_NEAR(double(test_media::firstLoudFrame(around, 0.5f)) / 48000, 0.05, 0.005);
    EXPECT_GT(*std::max_element(around.begin(), around.end()), 0.95f);
    EXPECT_LE(*std::max_element(around.begin(), around.end()), 1.0f);

    QJsonObject quiet = music;
    // At -60 dB the music is left out altogether, so the screen's track is the only one.
    quiet["level"] = QJsonObject{{"volume", -60}};
    const auto none = RecordingPlayback::compose(media, {clipOver(0, 20)}, effectsWith({{"music", quiet}}), &error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->composition.tracks.size(), 1u);

    // A file that ends 5 ms after the music's starting point still plays that tail.
    const double fileEnd = media.music(QStringLiteral("song.m4a"))->duration;
    // The length is measured from the file that was written and not taken as 45 s. The settings
    // then claim 60 s more than there is, and the piece still has to end where the file does.
    QJsonObject tail = music;
    tail["length"] = fileEnd + 60;
    tail["from"] = fileEnd - 0.005;
    tail["to"] = fileEnd + 60;
    const auto end = RecordingPlayback::compose(media, {clipOver(0, 20)}, effectsWith({{"music", tail}}), &error);
    ASSERT_TRUE(end) << error.toStdString();
    ASSERT_EQ(end->composition.tracks.size(), 2u);
    ASSERT_EQ(end->composition.tracks[1].segments.size(), 1u);
    EXPECT_NEAR(end->composition.tracks[1].segments[0].length, 0.005, 1.0 / 6000);
}

// A sine of `amplitude` at `frequency` Hz.
std::function<float(qint64)> sine(double frequency, double amplitude)
{
    // The values are captured by copy, so the function can be used after this call has returned.
    // It is called with a frame number at 48000 frames a second.
    return [=](qint64 i) { return float(amplitude * std::sin(2 * M_PI * frequency * double(i) / 48000)); };
}

// The strength of `frequency` Hz over the 0.1 s of mixed sound centred on output second `at`.
double strengthAt(RecordingSoundMixer& mixer, double at, double frequency)
{
    // The read lasts 4800 frames, in which 440 Hz makes 44 whole periods and 1500 Hz makes 150.
    // Whole periods keep one tone from leaking into the measured strength of the other.
    const std::vector<float> sound = mixer.mix(at - 0.05, 4800);
    return test_media::toneStrength(sound, 48000, 0, 4800, frequency);
}

TEST_F(CompositionMedia, BoostedSoundStaysUnderFullScale)
{
    // +6 dB (twice the amplitude) on a sine at −3 dBFS.
    ASSERT_EQ(test_media::writeGeneratedSound(file("sound.m4a"), 3, sine(440, 0.7079)), QString());
    RecordingMedia media = bareMedia(3);
    media.sounds = {RecordingMedia::Sound{file("sound.m4a"), 0, 0, 3, TrackKind::sound}};
    QString error;
    // 6.0206 dB doubles the amplitude, which would bring the peak to about 1.42.
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 3)}, effectsWith(source("sound", 6.0206)), &error);
    ASSERT_TRUE(made) << error.toStdString();
    RecordingSoundMixer mixer(media, *made);
    float loudest = 0;
    for (double at = 0; at < 3; at += 0.1)
        for (float sample : mixer.mix(at, 4800))
            loudest = std::max(loudest, std::abs(sample));
    EXPECT_LE(loudest, 1.0f);
    // A loudest sample close to 1 shows that the peaks are held there. Turning the sound down as a
    // whole by a wide margin would fail this.
    EXPECT_GT(loudest, 0.95f);
}

TEST_F(CompositionMedia, CleanedMicrophoneKeepsItsPlaceInTime)
{
    // A room's hum-free hiss with a word at 2 s: cleaned, the word still starts at 2 s, read
    // in blocks or after a jump.
    ASSERT_EQ(test_media::writeGeneratedSound(file("microphone.m4a"), 4, [](qint64 i) {
                  // A fixed pattern in place of random noise: 7919 has no factor in common with
                  // 2000, so the remainder takes every value before it repeats. The result lies
                  // within ±0.003. The word follows in frames 96000 to 120000, from 2 to 2.5 s, at
                  // 0.2.
                  const float hiss = float((i * 7919 % 2000) - 1000) / 1000 * 0.003f;
                  return i >= 96000 && i < 120000 ? hiss + float(0.2 * std::sin(2 * M_PI * 440 * double(i) / 48000)) : hiss;
              }),
              QString());
    RecordingMedia media = bareMedia(4);
    media.sounds = {RecordingMedia::Sound{file("microphone.m4a"), 0, 0, 4, TrackKind::microphone}};
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 4)}, effectsWith({{"cleanup", "strong"}}), &error);
    ASSERT_TRUE(made) << error.toStdString();
    ASSERT_EQ(made->audioMix.size(), 1u);
    EXPECT_EQ(made->audioMix.begin()->second.cleanup, RecordingAudioMix::Cleanup::strong);
    RecordingSoundMixer blocks(media, *made);
    std::vector<float> sound;
    for (int block = 0; block < 40; ++block) {
        const std::vector<float> piece = blocks.mix(block * 0.1, 4800);
        sound.insert(sound.end(), piece.begin(), piece.end());
    }
    // The threshold of 0.02 lies between the hiss and the word. Noise removal that handed its
    // output on late would move the word by that delay, and more than 5 ms fails.
    EXPECT_NEAR(double(test_media::firstLoudFrame(sound, 0.02f)) / 48000, 2, 0.005);
    RecordingSoundMixer jumping(media, *made);
    jumping.mix(0.5, 4800);
    // The jump lands 0.05 s before the word, so the removal has to begin anew there and still keep
    // the word's place.
    const std::vector<float> landed = jumping.mix(1.95, 4800);
    EXPECT_NEAR(double(test_media::firstLoudFrame(landed, 0.02f)) / 48000, 0.05, 0.005);
}

TEST_F(CompositionMedia, MusicDucksUnderTheMicrophonesSpeech)
{
    // Words at 1500 Hz from 2 to 3 s and 3.5 to 4 s (one dip: less than 0.95 s apart) and
    // from 7 to 7.5 s; music of a 440 Hz sine throughout.
    auto spoken = [](qint64 i) {
        // The words are at 1500 Hz and the music at 440 Hz, so the music's level can be measured
        // while the words sound over it.
        const double t = double(i) / 48000;
        const bool word = (t >= 2 && t < 3) || (t >= 3.5 && t < 4) || (t >= 7 && t < 7.5);
        return word ? float(0.3 * std::sin(2 * M_PI * 1500 * t)) : 0.0f;
    };
    ASSERT_EQ(test_media::writeGeneratedSound(file("microphone.m4a"), 10, spoken), QString());
    ASSERT_EQ(test_media::writeGeneratedSound(file("music-0a1b2c3d.m4a"), 12, sine(440, 0.25)), QString());
    RecordingMedia media = bareMedia(10);
    media.package = folder.path();
    media.sounds = {RecordingMedia::Sound{file("microphone.m4a"), 0, 0, 10, TrackKind::microphone}};
    RecordingMusic music;
    music.file = "music-0a1b2c3d.m4a";
    music.length = 12;
    music.to = 12;
    // Without fades, the ducking is all that changes the music's level.
    music.fadeIn = 0;
    music.fadeOut = 0;
    RecordingAudioMix mix;
    mix.music = music;
    const RecordingEffects effects = effectsWith(mix.toJson());
    media.prepare(mix);
    ASSERT_TRUE(media.speechMap());
    // The map keeps three separate words. That the first two share one dip is decided when the
    // music is mixed and shows at 3.25 s below, where the music has not come back up.
    ASSERT_EQ(media.speechMap()->spans.size(), 3u);
    const std::vector<std::pair<double, double>> spans = media.speechMap()->spans;
    EXPECT_NEAR(spans[0].first, 2, 0.011);
    EXPECT_NEAR(spans[1].first, 3.5, 0.011);
    EXPECT_NEAR(spans[2].first, 7, 0.011);
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 10)}, effects, &error);
    ASSERT_TRUE(made) << error.toStdString();
    RecordingSoundMixer mixer(media, *made);
    // Measured before the first word and its lead, as the level that the decibels below are
    // relative to.
    const double full = strengthAt(mixer, 1, 440);
    EXPECT_NEAR(full, 0.25, 0.02);
    auto decibelsAt = [&](double at) { return 20 * std::log10(strengthAt(mixer, at, 440) / full); };
    // Halfway is meant in amplitude and not in decibels. A dip of 12 dB goes to about 0.25, so the
    // middle is 0.625 or about -4 dB, not -6.
    const double halfway = 20 * std::log10((1 + RecordingMusicMix::ducked) / 2);
    struct Case {
        const char* name;
        double at;
        double decibels;
    };
    // The lead runs from 1.8 to 2 and the tail from 4 to 4.5, so 1.9 and 4.25 are their middles.
    // The gap from 3 to 3.5 is too short for the music to rise. After the lone word the tail is
    // over at 8, before the last probe.
    for (const Case& c : {Case{"before the lead", 1.7, 0}, Case{"halfway down the 0.2 s lead", 1.9, halfway},
                          Case{"under speech", 2.5, -12}, Case{"between words of one dip", 3.25, -12},
                          Case{"halfway up the 0.5 s tail", 4.25, halfway}, Case{"after the tail", 4.7, 0},
                          Case{"under the lone word", 7.25, -12}, Case{"after it", 8.3, 0}})
        EXPECT_NEAR(decibelsAt(c.at), c.decibels, 0.6) << c.name;

    // A muted microphone, or music that does not duck, plays on at its level.
    for (const QJsonObject& audio : {[&] { RecordingAudioMix m = mix; m.microphone.muted = true; return m.toJson(); }(),
                                     [&] { RecordingAudioMix m = mix; m.music->ducking = false; return m.toJson(); }()}) {
        // Probed at 2.5 s, in the middle of a word, where the music is 12 dB lower in the mix
        // above.
        const auto plain = RecordingPlayback::compose(media, {clipOver(0, 10)}, effectsWith(audio), &error);
        ASSERT_TRUE(plain);
        RecordingSoundMixer level(media, *plain);
        EXPECT_NEAR(strengthAt(level, 2.5, 440), full, 0.02);
    }
}

// A 16-bit mono WAV file of `seconds` of a sine at `frequency` Hz.
void writeWav(const QString& path, double seconds, double frequency)
{
    std::vector<qint16> pcm(std::size_t(seconds * 48000));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = qint16(8000 * std::sin(2 * M_PI * frequency * double(i) / 48000));
    QByteArray bytes("RIFF");
    // Writes the first bytes of the number as they lie in memory. On a little-endian machine these
    // are the low ones, in the order a WAV file wants.
    auto number = [&](quint32 value, int size) { bytes.append(reinterpret_cast<const char*>(&value), size); };
    // The size counts all that follows this field: 36 more header bytes and two bytes a sample.
    number(quint32(36 + pcm.size() * 2), 4);
    bytes.append("WAVEfmt ");
    // The format chunk: its size of 16, PCM, one channel, 48000 samples and 96000 bytes a second,
    // 2 bytes a frame and 16 bits a sample. The bytes a second have to agree with the rest, as
    // 48000 × 2.
    for (const auto& [value, size] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {48000u, 4}, {96000u, 4}, {2u, 2}, {16u, 2}})
        number(value, size);
    bytes.append("data");
    number(quint32(pcm.size() * 2), 4);
    bytes.append(reinterpret_cast<const char*>(pcm.data()), qsizetype(pcm.size() * 2));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

TEST_F(CompositionMedia, MusicFromAWavFilePlays)
{
    // The song lies outside the package, as a file picked by the user would, and add has to copy
    // it in.
    QTemporaryDir picked;
    writeWav(QDir(picked.path()).filePath("Song.WAV"), 3, 440);
    const auto added = RecordingMusicFiles::add(QDir(picked.path()).filePath("Song.WAV"), folder.path());
    ASSERT_TRUE(std::holds_alternative<RecordingMusicFiles::Added>(added));
    const RecordingMusicFiles::Added copy = std::get<RecordingMusicFiles::Added>(added);
    // The copy's name ends in small letters, although the picked file ends in .WAV.
    EXPECT_TRUE(copy.file.endsWith(".wav"));
    EXPECT_NEAR(copy.length, 3, 0.01);
    RecordingMedia media = bareMedia(3);
    media.package = folder.path();
    RecordingMusic music;
    music.file = copy.file;
    music.length = copy.length;
    music.to = copy.length;
    RecordingAudioMix mix;
    mix.music = music;
    media.prepare(mix);
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 3)}, effectsWith(mix.toJson()), &error);
    ASSERT_TRUE(made) << error.toStdString();
    // A music track of 0 stands for no music, so this has to be ruled out before the level is
    // measured.
    ASSERT_NE(made->musicTrack, 0);
    RecordingSoundMixer mixer(media, *made);
    // Halfway down its fade-out of 2 s, the mono file on both channels at −3 dB.
    EXPECT_NEAR(strengthAt(mixer, 1.5, 440), 8000.0 / 32768 * 0.75 * M_SQRT1_2, 0.01);
}

TEST_F(CompositionMedia, UnreadableMusicPlaysAsSilence)
{
    ASSERT_EQ(test_media::writeGeneratedSound(file("music-0a1b2c3d.m4a"), 6, sine(440, 0.25)), QString());
    RecordingMedia media = bareMedia(4);
    media.package = folder.path();
    RecordingMusic music;
    music.file = "music-0a1b2c3d.m4a";
    music.length = 6;
    music.to = 6;
    RecordingAudioMix mix;
    mix.music = music;
    media.prepare(mix);
    QString error;
    const auto made = RecordingPlayback::compose(media, {clipOver(0, 4)}, effectsWith(mix.toJson()), &error);
    ASSERT_TRUE(made);
    ASSERT_NE(made->musicTrack, 0);
    // The file is cut short after the media read it.
    QFile cut(file("music-0a1b2c3d.m4a"));
    // compose has already laid the music as playable by now, so the damage is first met while
    // mixing.
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() / 3));
    cut.close();
    RecordingSoundMixer mixer(media, *made);
    for (double at = 0; at < 4; at += 0.1)
        mixer.mix(at, 4800);
    EXPECT_EQ(strengthAt(mixer, 3.5, 440), 0);
    // Unlike a recording's own sound, broken music is not listed in the mixer's damage. It is
    // noted in the media instead, as the next lines check, and that is how the later build comes
    // to leave it out.
    EXPECT_TRUE(mixer.damage().isEmpty());
    ASSERT_TRUE(media.music(music.file));
    EXPECT_EQ(media.music(music.file)->problem, RecordingMedia::Music::Problem::damaged);
    // A later build leaves the music out.
    const auto again = RecordingPlayback::compose(media, {clipOver(0, 4)}, effectsWith(mix.toJson()), &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->musicTrack, 0);
}

TEST(RecordingMediaMusic, ReadsOnlyPlainFilesOfThePackage)
{
    QTemporaryDir folder;
    RecordingMusic music;
    music.file = QStringLiteral("../song.m4a");
    // A name that leads out of the package counts as missing. Only a file that lies in the package
    // but cannot be read as sound is called damaged.
    EXPECT_EQ(RecordingMedia::read(music, folder.path()).problem, RecordingMedia::Music::Problem::missing);
    music.file = QStringLiteral("song.m4a");
    EXPECT_EQ(RecordingMedia::read(music, folder.path()).problem, RecordingMedia::Music::Problem::missing);
    QFile junk(QDir(folder.path()).filePath("song.m4a"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a sound");
    junk.close();
    EXPECT_EQ(RecordingMedia::read(music, folder.path()).problem, RecordingMedia::Music::Problem::damaged);
}

TEST(RecordingSpeech, JoinsLoudStretchesAndPlacesThemOnTheCut)
{
    // Each level stands for 20 ms, so index 50 is second 1.0 and the 200 values cover 4 s. The
    // first two loud stretches are 0.1 s apart and become one; the third follows after 1.6 s and
    // stays separate.
    std::vector<float> levels(200, -70);
    for (int i = 50; i < 60; ++i) // 1.0 … 1.2 s
        levels[std::size_t(i)] = -20;
    for (int i = 65; i < 70; ++i) // 1.3 … 1.4 s: joined across the short gap
        levels[std::size_t(i)] = -20;
    for (int i = 150; i < 160; ++i) // 3.0 … 3.2 s
        levels[std::size_t(i)] = -20;
    const RecordingSpeechMap map = RecordingSpeechMap::fromLevels(levels, 0);
    ASSERT_EQ(map.spans.size(), 2u);
    EXPECT_NEAR(map.spans[0].first, 1.0, 1e-9);
    EXPECT_NEAR(map.spans[0].second, 1.4, 1e-9);
    const RecordingCut cut({clipOver(2, 4, 2)}, {});
    const auto placed = map.placed(0, cut);
    // The span from 1.0 to 1.4 lies before the clip and drops out. The one from 3.0 to 3.2 lands
    // at (3.0 - 2) / 2 = 0.5 up to 0.6.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(placed[0].first, 0.5, 1e-9);
    EXPECT_NEAR(placed[0].second, 0.6, 1e-9);
}

} // namespace

namespace {

TEST(RecordingMediaLoad, TurnsTheScreenUprightAndKeepsUsableSounds)
{
    QTemporaryDir folder;
    const QString package = editor_testing::makePackage(folder.path(), QStringLiteral("Turned"), 1);
    RecordingProject project = editor_testing::readProject(package);
    // A quarter turn with y counted downwards: x' = 96 - y and y' = x, which makes 160 × 96 into
    // 96 × 160. The orientation expected below counts y upwards. There the same turn reads x' = y
    // and y' = 160 - x, hence its different signs and shift.
    project.tracks[0].transform = std::vector<double>{0, 1, -1, 0, 96, 0};
    editor_testing::writeSound(QDir(package).filePath("microphone.m4a"));
    // The start before zero is held to 0 in the loaded media, as the check on sounds[0].start
    // shows.
    project.tracks.push_back({TrackKind::microphone, "microphone.m4a", 0, -0.3, {}});
    project.tracks.push_back({TrackKind::sound, "microphone.m4a", 1, 0, {}}); // the file has one track
    QString error;
    const std::optional<RecordingMedia> media = RecordingMedia::load(project, package, &error);
    ASSERT_TRUE(media) << error.toStdString();
    ASSERT_TRUE(media->orientation);
    const QTransform& turn = *media->orientation;
    EXPECT_EQ(QTransform(turn.m11(), turn.m12(), turn.m21(), turn.m22(), turn.dx(), turn.dy()),
              QTransform(0, -1, 1, 0, 0, 160));
    EXPECT_EQ(turn.mapRect(QRectF(0, 0, 160, 96)), QRectF(0, 0, 96, 160));
    // The second entry asks for a track the file does not have. It is left out without failing the
    // load, so one sound remains.
    ASSERT_EQ(media->sounds.size(), 1u);
    EXPECT_EQ(media->sounds[0].start, 0);
    EXPECT_NEAR(media->sounds[0].length, 1, 0.05);
    EXPECT_FALSE(media->camera);

    project.tracks.push_back({TrackKind::sound, "missing.m4a", 0, 0, {}});
    // A file that is not there fails the whole load, in contrast to the track left out above, and
    // the message has to name it.
    EXPECT_FALSE(RecordingMedia::load(project, package, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.m4a"))) << error.toStdString();
}

} // namespace
