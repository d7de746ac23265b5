/*
 * Turns a cut of a recording into tracks of timed segments, with volume curves for the sound and
 * the inputs for drawing the picture. compose runs the whole path: it builds the cut, adds the
 * picture and sound tracks, lays each placed clip, then the music and the camera, and finally
 * drops the tracks that stayed empty. Tracks are referred to by id throughout, so an id stays
 * usable when other tracks are removed. Clips alternate between two lanes by the parity of their
 * index, which lets neighbours overlap in a transition. videoComposition works on the result of
 * compose.
 */
#include "editor/composition/recording_playback.h"

#include "core/log.h"
#include "editor/recording_media.h"

#include <algorithm>
#include <cmath>

namespace {

using Kind = RecordingProject::Track::Kind;
using Moving = RecordingCut::Placed::Moving;
using Hold = RecordingCut::Hold;

// Output and source times are laid in steps of 1/6000 s, as every media time of the edit.
constexpr double timescaleStep = 1.0 / 6000;

// Rounds to the nearest step: 0.00005 s is 0.3 of a step and becomes 0, while 0.0001 s is 0.6 of a
// step and becomes one whole step.
double onTimescale(double seconds)
{
    return std::round(seconds * 6000) / 6000;
}

// Whether a span of `seconds` lasts at least one step of the timescale: a shorter one (a title
// card a few microseconds into a clip leaves such a stretch before it) lasts nothing.
bool lasts(double seconds)
{
    return onTimescale(seconds) > 0;
}

// The mix source of a sound and whether its offset counts.
std::pair<std::optional<RecordingAudioMix::Source>, bool> soundSource(Kind kind, const RecordingAudioMix& mix)
{
    switch (kind) {
    case Kind::sound: return {mix.sound, true};
    case Kind::microphone: return {mix.microphone, true};
    case Kind::audio: return {mix.video, false};
    default: return {std::nullopt, false};
    }
}

// A short volume change beside a hold, in output time. Its levels run between 0 and 1 and are
// multiplied by the clip's own level when it is set.
struct HoldRamp {
    double start = 0;
    double length = 0;
    float from = 0;
    float to = 1;
};

// Both spans are half open, so two that only touch, such as 1 to 2 and 2 to 3, share no time.
bool sharesTime(double a0, double a1, double b0, double b1)
{
    return a0 < b1 && b0 < a1;
}

} // namespace

// Finds the segment showing at an output time. Segments are half open, so at a joint the later one
// answers. Null means a gap or a time beyond the ends by more than a step.
const RecordingComposition::Segment* RecordingComposition::Track::at(double time) const
{
    for (const Segment& segment : segments)
        if (segment.at <= time && time < segment.at + segment.length)
            return &segment;
    // The cut's own times (a split at the playhead) lie between the steps the segments are
    // laid on: within a step of a segment's ends, the time is still the segment's.
    const Segment* nearest = nullptr;
    double nearestBy = timescaleStep;
    for (const Segment& segment : segments) {
        // No segment contains the time here, so it lies before the start or at or past the end,
        // and the distance is not negative. For a segment from 1 to 3, the time 3.00001 is 0.00001
        // away and still finds it.
        const double by = time < segment.at ? segment.at - time : time - (segment.at + segment.length);
        if (by <= nearestBy) {
            nearest = &segment;
            nearestBy = by;
        }
    }
    return nearest;
}

// Ids come from a counter that only goes up here, so the id of a removed track is not handed out
// again.
qint32 RecordingComposition::add(Medium medium)
{
    Track track;
    track.id = nextId++;
    track.medium = medium;
    tracks.push_back(track);
    return track.id;
}

RecordingComposition::Track* RecordingComposition::track(qint32 id)
{
    for (Track& track : tracks)
        if (track.id == id)
            return &track;
    return nullptr;
}

const RecordingComposition::Track* RecordingComposition::track(qint32 id) const
{
    return const_cast<RecordingComposition*>(this)->track(id);
}

// Lays `source` seconds of a file, beginning at `from`, over `length` seconds of output beginning
// at `at`. Unequal lengths mean a change of speed: 4 s of source over 2 s of output runs twice as
// fast. Returns false when the segment is refused.
bool RecordingComposition::insert(qint32 id, const QString& path, int index, double from, double source,
                                  double at, double length)
{
    Track* target = track(id);
    // The negated comparisons also turn away NaN, which a plain `<= 0` would let through.
    if (!target || !(source > 0) || !(length > 0) || !std::isfinite(from) || !std::isfinite(at))
        return false;
    // A track reads from a single file and stream. The first segment settles which, and later ones
    // have to match it.
    if (!target->segments.empty() && (target->path != path || target->index != index))
        return false;
    target->path = path;
    target->index = index;
    Segment segment{onTimescale(at), onTimescale(length), onTimescale(from), onTimescale(source)};
    // Checked again after rounding, since a positive length under half a step has become 0 by now.
    // Callers that may have such stretches test them with lasts first.
    if (!(segment.length > 0) || !(segment.source > 0))
        return false;
    // Keeps the segments ordered by output start whatever the order of the calls; one with an
    // equal start goes after those already there.
    auto place = std::upper_bound(target->segments.begin(), target->segments.end(), segment.at,
                                  [](double time, const Segment& s) { return time < s.at; });
    target->segments.insert(place, segment);
    return true;
}

void RecordingComposition::remove(qint32 id)
{
    std::erase_if(tracks, [id](const Track& track) { return track.id == id; });
}

// The end of the last segment on any track, or 0 when nothing has been laid.
double RecordingComposition::duration() const
{
    double end = 0;
    for (const Track& track : tracks)
        for (const Segment& segment : track.segments)
            end = std::max(end, segment.at + segment.length);
    return end;
}

// Before the first setting the volume is 1. Halfway through a ramp from 0 to 1 that starts at 2
// and lasts 0.5, at time 2.25, it is 0.5.
float RecordingVolumes::volume(double time) const
{
    // The latest setting begun at or before the time rules; a ramp holds its end after it.
    const Setting* ruling = nullptr;
    for (const Setting& setting : settings)
        if (setting.start <= time && (!ruling || setting.start >= ruling->start))
            ruling = &setting;
    if (!ruling)
        return 1;
    if (ruling->length <= 0 || time >= ruling->start + ruling->length)
        return ruling->to;
    const double f = (time - ruling->start) / ruling->length;
    return float(ruling->from + (ruling->to - ruling->from) * f);
}

// Gives the values volume() would give at from, from + step and so on, but walks the sorted
// settings once instead of searching them for each sample. The ruling setting only moves forward,
// so `step` must not be negative.
void RecordingVolumes::fill(double from, double step, std::vector<float>& into) const
{
    // The settings in the order they rule: by start, a later one of the same start after.
    std::vector<const Setting*> order;
    order.reserve(settings.size());
    for (const Setting& setting : settings)
        order.push_back(&setting);
    // The sort has to be stable: of settings with the same start the one added last rules, as it
    // does in volume().
    std::stable_sort(order.begin(), order.end(), [](const Setting* a, const Setting* b) { return a->start < b->start; });
    std::size_t next = 0;
    const Setting* ruling = nullptr;
    for (std::size_t i = 0; i < into.size(); ++i) {
        const double time = from + double(i) * step;
        while (next < order.size() && order[next]->start <= time)
            ruling = order[next++];
        if (!ruling)
            into[i] = 1;
        else if (ruling->length <= 0 || time >= ruling->start + ruling->length)
            into[i] = ruling->to;
        else
            into[i] = float(ruling->from + (ruling->to - ruling->from) * ((time - ruling->start) / ruling->length));
    }
}

namespace RecordingPlayback {

namespace {

// The frozen instant of a hold kept inside its clip, as a stretch of one held frame.
std::pair<double, double> heldStretch(const RecordingClip& clip, const Hold& hold, double frame)
{
    // With a clip from 2 to 5 and a frame of 0.04, a hold frozen at 5 moves back to 4.96, so a
    // whole frame is left to show. In a clip shorter than a frame the clip's start wins, and the
    // stretch ends with the clip.
    const double instant = std::max(clip.start, std::min(hold.frozen, clip.end - frame));
    return {instant, std::min(clip.end, instant + frame)};
}

// Lays the moving parts and holds of one clip on a picture lane. A hold is a single frame of
// source stretched over the hold's length. False means that a stretch of real length was refused,
// which makes compose fail.
bool layPicture(const RecordingMedia& media, const RecordingCut::Placed& placed, qint32 lane,
                RecordingComposition& composition, double frame)
{
    const RecordingClip& clip = placed.clip;
    for (const RecordingCut::Placed::Part& part : placed.parts()) {
        if (const auto* moving = std::get_if<Moving>(&part)) {
            const double source = moving->to - moving->from;
            const double output = moving->end - moving->start;
            // Stretches that round to nothing are passed over, because insert would refuse them
            // and that would count as a failure of the whole clip.
            if (lasts(source) && lasts(output) &&
                !composition.insert(lane, media.screenPath, media.screenIndex, moving->from, source,
                                    moving->start, output))
                return false;
        } else {
            const Hold& hold = std::get<Hold>(part);
            const auto [from, to] = heldStretch(clip, hold, frame);
            if (lasts(to - from) && lasts(hold.length) &&
                !composition.insert(lane, media.screenPath, media.screenIndex, from, to - from, hold.start,
                                    hold.length))
                return false;
        }
    }
    return true;
}

// Lays each audible sound of a clip and sets its volume curve. Only moving parts get sound, so
// holds are silent. Unlike the picture, a stretch that is refused is simply left out.
void laySound(const RecordingMedia& media, const RecordingAudioMix& mix, const RecordingCut::Placed& placed,
              const std::vector<std::pair<qint32, qint32>>& soundLanes, RecordingComposition& composition,
              std::map<qint32, RecordingVolumes>& volumes)
{
    const RecordingClip& clip = placed.clip;
    if (!recordingClipSounds(clip))
        return;
    const std::vector<RecordingCut::Placed::Part> parts = placed.parts();
    for (std::size_t k = 0; k < media.sounds.size(); ++k) {
        const RecordingMedia::Sound& sound = media.sounds[k];
        const auto [source, offsetCounts] = soundSource(sound.kind, mix);
        const RecordingAudioMix::Source level = source.value_or(RecordingAudioMix::Source{});
        // A volume of -60 or less counts as silence, so nothing is laid for it.
        if (level.muted || level.volume <= -60)
            continue;
        const double gain = level.gain();
        if (!(gain > 0))
            continue;
        const double offset = offsetCounts ? level.offset : 0;
        // `a` and `b` bound the sound on the recording's clock, the one the clips are cut in;
        // subtracting `a` from such a time gives the position in the sound's file.
        const double a = sound.start + offset;
        const double b = a + sound.length;
        // soundLanes has one pair for each entry of media.sounds, in the same order.
        const qint32 track = placed.index % 2 == 0 ? soundLanes[k].first : soundLanes[k].second;
        bool inserted = false;
        std::vector<HoldRamp> ramps;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto* moving = std::get_if<Moving>(&parts[i]);
            if (!moving)
                continue;
            const double x = std::max(moving->from, a);
            const double y = std::min(b, moving->to);
            if (y - x <= 0.001)
                continue;
            // With a part from 1 that starts at output 10 and runs at speed 2, a sound beginning
            // at 1.5 starts at 10 + 0.5 / 2 = 10.25. Where the sound covers the part's edge, the
            // part's own output time is taken, so it meets its neighbour without a rounding error.
            const double outStart = x == moving->from ? moving->start : moving->start + (x - moving->from) / clip.speed;
            const double outEnd = y == moving->to ? moving->end : moving->start + (y - moving->from) / clip.speed;
            if (!composition.insert(track, sound.path, sound.index, x - a, y - x, outStart, outEnd - outStart))
                continue;
            inserted = true;
            // At most half the stretch, so that the ramp in and the ramp out cannot overlap: a
            // stretch of 0.03 s gets two ramps of 0.015 s. Only edges that touch a hold get one,
            // to soften the step into or out of silence.
            const double ramp = std::min(0.02, (outEnd - outStart) / 2);
            if (i > 0 && x == moving->from && std::holds_alternative<Hold>(parts[i - 1]))
                ramps.push_back({outStart, ramp, 0, 1});
            if (y == moving->to && i + 1 < parts.size() && std::holds_alternative<Hold>(parts[i + 1]))
                ramps.push_back({outEnd - ramp, ramp, 1, 0});
        }
        if (!inserted)
            continue;
        // Every second clip shares this track, so its entry may exist already. The boost and
        // microphone settings belong to the whole track and are set once.
        auto [entry, fresh] = volumes.try_emplace(track);
        RecordingVolumes& parameters = entry->second;
        if (fresh) {
            parameters.boost = float(std::max(gain, 1.0));
            if (sound.kind == Kind::microphone) {
                parameters.channel = mix.microphoneChannel;
                parameters.cleanup = mix.cleanup;
            }
        }
        // The gain is split in two: the curve carries at most 1 and the boost carries the rest. A
        // gain of 2 gives boost 2 and level 1, a gain of 0.5 gives boost 1 and level 0.5.
        const auto v = float(std::min(gain, 1.0));
        const double fadeIn = std::max(placed.overlapIn, placed.fadeIn);
        const double fadeOut = std::max(placed.overlapOut, placed.fadeOut);
        const double end = placed.start + placed.length;
        if (fadeIn > 0)
            parameters.setRamp(0, v, placed.start, fadeIn);
        else
            parameters.setVolume(v, placed.start);
        for (const HoldRamp& ramp : ramps) {
            // The setting begun last rules, so a hold ramp inside a fade would take over from it
            // and make the level jump. The fade wins and the ramp is dropped.
            if (sharesTime(ramp.start, ramp.start + ramp.length, placed.start, placed.start + fadeIn) ||
                sharesTime(ramp.start, ramp.start + ramp.length, end - fadeOut, end))
                continue;
            parameters.setRamp(ramp.from * v, ramp.to * v, ramp.start, ramp.length);
        }
        if (fadeOut > 0)
            parameters.setRamp(v, 0, end - fadeOut, fadeOut);
    }
}

} // namespace

// Gathers what the picture needs from a finished Made. The camera takes part only when
// insertCamera returned both of its lanes.
std::shared_ptr<const RecordingVideoComposition>
videoComposition(const RecordingMedia& media, const Made& made, const RecordingCanvas& canvas,
                 const RecordingEffects& effects, const RecordingVideoComposition::Options& options)
{
    std::array<qint32, 2> lanes{};
    std::copy_n(made.lanes.begin(), std::min<std::size_t>(2, made.lanes.size()), lanes.begin());
    std::optional<RecordingVideoComposition::Camera> camera;
    if (made.cameraLanes.size() == 2 && media.camera) {
        camera.emplace();
        camera->start = media.camera->start;
        camera->length = media.camera->length;
        camera->lanes = {made.cameraLanes[0], made.cameraLanes[1]};
    }
    const RecordingProject& project = media.project;
    RecordingVideoComposition::Recording recording;
    recording.size = QSizeF(double(project.width), double(project.height));
    recording.pixelsPerPoint = project.scale;
    recording.fps = int(media.holdRate());
    recording.package = media.package;
    recording.orientation = media.orientation;
    // Passes the address of the media, not a copy, so the media has to stay alive for as long as
    // it is read through this pointer.
    recording.media = &media;
    return RecordingVideoComposition::make(made.cut, lanes, camera, canvas, effects, recording, made.duration,
                                           options);
}

// Effects passed in win over those stored with the project; with neither, the defaults apply. On
// failure it returns nothing and writes the reason to `error`, which must point to a string.
std::optional<Made> compose(const RecordingMedia& media, const RecordingClips& clips,
                            const std::optional<RecordingEffects>& given, QString* error)
{
    Made made;
    RecordingEffects effects;
    if (given)
        effects = *given;
    else if (const std::optional<RecordingEditState> stored = RecordingEditState::fromEdits(media.project.edits))
        effects = stored->effects;
    const RecordingAudioMix mix = RecordingAudioMix::fromJson(effects.audio).cleaned();
    made.cut = RecordingCut(clips, effects.cards());
    RecordingComposition& composition = made.composition;
    const qint32 lane0 = composition.add(RecordingComposition::Medium::video);
    const qint32 lane1 = composition.add(RecordingComposition::Medium::video);
    std::vector<std::pair<qint32, qint32>> soundLanes;
    for (std::size_t k = 0; k < media.sounds.size(); ++k) {
        const qint32 first = composition.add(RecordingComposition::Medium::audio);
        soundLanes.emplace_back(first, composition.add(RecordingComposition::Medium::audio));
    }
    const double frame = 1.0 / media.holdRate();
    for (const RecordingCut::Placed& placed : made.cut.placed) {
        // Skips clips with no source, and those whose start and end fall on the same step of the
        // timescale.
        if (!(placed.clip.end > placed.clip.start) ||
            !(onTimescale(placed.start + placed.length) > onTimescale(placed.start)))
            continue;
        if (!layPicture(media, placed, placed.index % 2 == 0 ? lane0 : lane1, composition, frame)) {
            *error = QStringLiteral("the screen picture of clip %1 could not be laid").arg(placed.index + 1);
            return std::nullopt;
        }
        laySound(media, mix, placed, soundLanes, composition, made.audioMix);
    }
    // Three outcomes: no value is a failure, 0 means there is no music to play, and another number
    // is the id of the music's track.
    const std::optional<qint32> music = insertMusic(media, mix, made.cut, composition, made.audioMix);
    if (!music) {
        *error = QStringLiteral("the music could not be laid");
        return std::nullopt;
    }
    if (*music != 0) {
        made.musicTrack = *music;
        made.musicFile = mix.music->file;
    }
    const bool shown = effects.usesCamera();
    made.cameraLanes = insertCamera(media, made.cut, composition, shown, mix.cameraOffset);
    // Has to wait until everything is laid, as insert finds its track by id. The lane ids in Made
    // are kept even when their track goes; track() then returns null for them.
    std::erase_if(composition.tracks, [](const RecordingComposition::Track& track) { return track.segments.empty(); });
    for (auto it = made.audioMix.begin(); it != made.audioMix.end();)
        it = composition.track(it->first) ? std::next(it) : made.audioMix.erase(it);
    made.lanes = {lane0, lane1};
    made.duration = made.cut.duration;
    return made;
}

// Lays the camera picture on two lanes of its own. An empty result means no camera, either because
// none is wanted or because a stretch was refused; compose carries on without it in both cases.
std::vector<qint32> insertCamera(const RecordingMedia& media, const RecordingCut& cut,
                                 RecordingComposition& composition, bool shown, double offset)
{
    if (!shown || !media.camera)
        return {};
    const RecordingMedia::Camera& camera = *media.camera;
    // The camera's start on the recording's clock. An offset that is not finite counts as 0.
    const double cs = camera.start + (std::isfinite(offset) ? offset : 0);
    const double ce = cs + camera.length;
    const double frame = 1.0 / media.holdRate();
    const qint32 lanes[2] = {composition.add(RecordingComposition::Medium::video),
                             composition.add(RecordingComposition::Medium::video)};
    // A camera stretch cut to the camera file's range.
    auto lay = [&](qint32 lane, double from, double length, double at, double output) {
        const double a = std::clamp(from, 0.0, camera.length);
        const double b = std::clamp(from + length, 0.0, camera.length);
        // Nothing to lay is not a failure, so it reports success and the other stretches go on.
        if (!lasts(b - a) || !lasts(output))
            return true;
        return composition.insert(lane, camera.path, 0, a, b - a, at, output);
    };
    // A camera that began a moment after the screen shows its first picture until it starts.
    const double shownFrom = RecordingVideoComposition::Camera::shownFrom(cs);
    for (const RecordingCut::Placed& placed : cut.placed) {
        const RecordingClip& clip = placed.clip;
        const qint32 lane = lanes[placed.index % 2];
        const double o0 = std::max(clip.start, shownFrom);
        const double o1 = std::min(ce, clip.end);
        if (o1 - o0 <= 0.01)
            continue;
        for (const RecordingCut::Placed::Part& part : placed.parts()) {
            bool laid = true;
            if (const auto* hold = std::get_if<Hold>(&part)) {
                // A hold frozen outside the camera's time in this clip shows no camera.
                if (!(o0 <= hold->frozen && hold->frozen < o1))
                    continue;
                // An instant before the camera's start takes its first picture, and one too near
                // the end moves back to leave a full frame: with 10 s of camera, a frame of 0.04
                // and an instant 9.99 s in, it is 9.96.
                const double t = std::min(std::max(hold->frozen - cs, 0.0), std::max(camera.length - frame, 0.0));
                laid = lay(lane, t, frame, hold->start, hold->length);
            } else {
                const Moving& moving = std::get<Moving>(part);
                double x = std::max(moving.from, o0);
                const double y = std::min(o1, moving.to);
                if (y - x <= 0.001)
                    continue;
                const auto output = [&](double at) {
                    return at == moving.from ? moving.start
                           : at == moving.to ? moving.end
                                             : moving.start + (at - moving.from) / clip.speed;
                };
                // The part before the camera's start is covered by its first frame, then the rest
                // moves. With cs at 0.3 and a part running from 0 to 4 at speed 1 from output 5,
                // the first frame fills 5 to 5.3 and the file plays from 0 to 3.7 after it.
                if (x < cs) {
                    const double z = std::min(y, cs);
                    laid = lay(lane, 0, frame, output(x), output(z) - output(x));
                    x = z;
                }
                if (laid && y - x > 0.001)
                    laid = lay(lane, x - cs, y - x, output(x), output(y) - output(x));
            }
            if (!laid) {
                Log::error(QStringLiteral("Editor: the camera couldn't be placed: a camera stretch could not be laid"));
                // Both lanes go, including what earlier clips laid, so that no half-placed camera
                // remains.
                composition.remove(lanes[0]);
                composition.remove(lanes[1]);
                return {};
            }
        }
    }
    return {lanes[0], lanes[1]};
}

// Adds the music track and its volume curve. The track is created only after every reason to play
// nothing has been ruled out.
std::optional<qint32> insertMusic(const RecordingMedia& media, const RecordingAudioMix& audio, const RecordingCut& cut,
                                  RecordingComposition& composition, std::map<qint32, RecordingVolumes>& mix)
{
    if (!audio.music)
        return 0;
    const RecordingMusic& music = *audio.music;
    if (music.level.muted || !(music.level.volume > -60))
        return 0;
    const std::optional<RecordingMedia::Music> file = media.music(music.file);
    if (!file || file->problem || !std::isfinite(cut.duration))
        return 0;
    // The piece from `from` for as long as the cut lasts past `start`, within the file's sound.
    const double length = std::min(music.to - music.from, cut.duration - music.start);
    if (!(length > 0.01))
        return 0;
    const double from = std::clamp(music.from, 0.0, file->duration);
    const double to = std::min(music.from + length, file->duration);
    // Only a range that lasts nothing on the timescale is dropped: the tail of a file that
    // ends just past `from` still plays.
    if (!lasts(to - from))
        return 0;
    const qint32 track = composition.add(RecordingComposition::Medium::audio);
    // Source and output lengths are equal, so the music keeps its own speed whatever the speed of
    // the clips.
    if (!composition.insert(track, file->path, 0, from, to - from, music.start, to - from))
        return std::nullopt;
    const double gain = music.level.gain();
    RecordingVolumes& parameters = mix[track];
    parameters.boost = float(std::max(gain, 1.0));
    std::vector<std::pair<double, double>> spans;
    // Speech matters only if the microphone can be heard. Otherwise the spans stay empty and the
    // music has nothing to duck under.
    if (music.ducking && !audio.microphone.muted && audio.microphone.volume > -60)
        if (const std::optional<RecordingSpeechMap> speech = media.speechMap())
            spans = speech->placed(audio.microphone.offset, cut);
    const std::vector<std::pair<double, float>> points = RecordingMusicMix::points(
        float(std::min(gain, 1.0)), {music.start, music.start + (to - from)}, music.fadeIn, music.fadeOut, spans);
    // Each pair of neighbouring points becomes one setting, and the last one holds its level
    // afterwards. Writing `i + 1 < size` also keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto [t0, v0] = points[i];
        const auto [t1, v1] = points[i + 1];
        if (std::abs(v0 - v1) < 0.00001f)
            parameters.setVolume(v0, t0);
        else
            parameters.setRamp(v0, v1, t0, t1 - t0);
    }
    return track;
}

} // namespace RecordingPlayback
