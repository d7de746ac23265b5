/*
 * Turns the stored edits JSON of a recording project into a RecordingEditState and back, and works
 * out the edited length without building a whole state. Reading stops at the first clip that does
 * not decode or at an unreadable audio mix, so a state exists only when both could be read.
 * Writing lays the same parts over a copy of the stored object, which lets unknown keys pass
 * through. Both directions take their names from partKey and itemsKey, and the title cards are
 * derived from the texts track whenever a cut needs them.
 */
#include "editor/recording_edit_state.h"
#include "editor/recording_audio_mix.h"
#include "editor/recording_camera_style.h"
#include "editor/recording_pointer_style.h"

#include <QJsonValue>
#include <QUuid>

#include <cmath>

namespace {

// A part missing from the edits arrives here as an empty object and gives an empty track, neither
// shown nor hidden. A flag that is not a boolean also reads as false.
RecordingTrack readTrackOfEdits(const QJsonObject& part, const char* itemsKey)
{
    RecordingTrack track;
    track.items = part.value(QLatin1String(itemsKey)).toArray();
    track.shown = part.value("shown").toBool(false);
    track.hidden = part.value("hidden").toBool(false);
    track.more = part;
    // The keys with fields of their own leave `more`; kept there, their old values would make two
    // otherwise equal tracks compare as different.
    track.more.remove(QLatin1String(itemsKey));
    track.more.remove("shown");
    track.more.remove("hidden");
    return track;
}

// The inverse of readTrackOfEdits. The further fields go in first, so the track's own items and
// flags win over anything of the same name.
QJsonObject writeTrackOfEdits(const RecordingTrack& track, const char* itemsKey)
{
    QJsonObject part = track.more;
    part.insert(QLatin1String(itemsKey), track.items);
    part.insert("shown", track.shown);
    part.insert("hidden", track.hidden);
    return part;
}

} // namespace

RecordingTrack& RecordingEffects::track(Family family)
{
    // Casting the const away is sound because this overload is only called on an object that is
    // not const; the family switch then exists once.
    return const_cast<RecordingTrack&>(std::as_const(*this).track(family));
}

const RecordingTrack& RecordingEffects::track(Family family) const
{
    switch (family) {
    case Family::zoom:
        return zoom;
    case Family::scenes:
        return scenes;
    case Family::texts:
        return texts;
    case Family::masks:
        return masks;
    case Family::images:
        return images;
    case Family::captions:
        return captions;
    case Family::keys:
        break;
    }
    return keys;
}

const char* RecordingEffects::partKey(Family family)
{
    switch (family) {
    case Family::zoom:
        return "zoom";
    case Family::scenes:
        return "scenes";
    case Family::texts:
        return "texts";
    case Family::masks:
        return "masks";
    case Family::images:
        return "images";
    case Family::captions:
        return "captions";
    case Family::keys:
        break;
    }
    return "keys";
}

// Only two families name their list differently from their part: the zoom part holds "zooms" and
// the keys part holds "segments". For the others both keys are the same, as in texts.texts.
const char* RecordingEffects::itemsKey(Family family)
{
    switch (family) {
    case Family::zoom:
        return "zooms";
    case Family::keys:
        return "segments";
    default:
        return partKey(family);
    }
}

std::vector<RecordingCutCard> RecordingEffects::cards() const
{
    std::vector<RecordingCutCard> list;
    if (texts.hidden)
        return list;
    for (const QJsonValue& value : texts.items) {
        const QJsonObject text = value.toObject();
        // NaN as the default makes a missing or non-numeric time fail the finite check below,
        // where a default of 0 would pass as a real time. With three texts of which the second has
        // no end, the result is empty even if the first was a card.
        const double start = text.value("start").toDouble(qQNaN());
        const double end = text.value("end").toDouble(qQNaN());
        // A list holding a text without its times is read as no texts at all, cards included.
        if (!std::isfinite(start) || !std::isfinite(end))
            return {};
        if (text.value("layout").toString() != QLatin1String("card"))
            continue;
        list.push_back({QUuid::fromString(text.value("id").toString()), start, end});
    }
    return list;
}

bool RecordingEffects::cameraShown() const
{
    // A camera object that does not decode counts as the default style.
    return RecordingCameraStyle::fromJson(camera).value_or(RecordingCameraStyle()).shown;
}

bool RecordingEffects::usesCamera() const
{
    if (cameraShown())
        return true;
    for (const QJsonValue& scene : scenes.items) {
        const QString layout = scene.toObject().value("layout").toString();
        // A scene without a layout string does not count as using the camera; any layout name
        // other than screenOnly does, known or not.
        if (!layout.isEmpty() && layout != QLatin1String("screenOnly"))
            return true;
    }
    return false;
}

namespace {

// The edits' clips; none when one of them is no clip.
std::optional<std::vector<RecordingClip>> clipsOfEdits(const QJsonObject& edits, QString* why)
{
    std::vector<RecordingClip> clips;
    for (const QJsonValue& value : edits.value("clips").toArray()) {
        QString key;
        std::optional<RecordingClip> clip = RecordingClip::fromJson(value.toObject(), &key);
        if (!value.isObject() || !clip) {
            // The clips read so far number exactly the index of the failing one: if the third
            // entry is bad, two are in the list and the message names clips[2].
            if (why)
                *why = value.isObject()
                           ? QStringLiteral("“edits.clips[%1].%2").arg(clips.size()).arg(key.mid(1))
                           : QStringLiteral("“edits.clips[%1]” is not an object").arg(clips.size());
            return std::nullopt;
        }
        clips.push_back(std::move(*clip));
    }
    return clips;
}

} // namespace

std::optional<RecordingEditState> RecordingEditState::fromEdits(const QJsonObject& edits, QString* why)
{
    RecordingEditState state;
    std::optional<std::vector<RecordingClip>> clips = clipsOfEdits(edits, why);
    if (!clips)
        return std::nullopt;
    state.clips = std::move(*clips);
    state.canvas = RecordingCanvas::fromJson(edits.value("canvas"));
    RecordingEffects& effects = state.effects;
    // Edits that never stored the key show the pointer.
    effects.showPointer = edits.value("showPointer").toBool(true);
    // Stored as it was written; put to use held to its ranges.
    effects.pointer = RecordingPointerStyle::stored(edits.value("pointer").toObject()).cleaned().toJson();
    effects.camera = edits.value("camera").toObject();
    effects.audio = edits.value("audio").toObject();
    // A mix the editor cannot read is refused with the project, never edited over.
    QString fault;
    // The mix is decoded only as a check; the state keeps the raw object, so keys the mix does not
    // know survive until they are written back.
    if (!RecordingAudioMix::read(effects.audio, &fault)) {
        if (why)
            *why = QStringLiteral("“edits.audio.%1” cannot be read").arg(fault);
        return std::nullopt;
    }
    for (RecordingEffects::Family family : RecordingEffects::families)
        effects.track(family) =
            readTrackOfEdits(edits.value(QLatin1String(RecordingEffects::partKey(family))).toObject(),
                             RecordingEffects::itemsKey(family));
    return state;
}

double RecordingEditState::editedLength(const RecordingProject& project)
{
    // Only the clips and the texts (whose cards stand in the cut) make the length: the other
    // parts are not read (a library's scan asks this of every project).
    const std::optional<std::vector<RecordingClip>> clips = clipsOfEdits(project.edits, nullptr);
    // Clips that cannot be read do not fail the caller: the recording's own length stands in.
    if (!clips)
        return project.duration;
    RecordingEffects effects;
    effects.texts = readTrackOfEdits(
        project.edits.value(QLatin1String(RecordingEffects::partKey(RecordingEffects::Family::texts))).toObject(),
        RecordingEffects::itemsKey(RecordingEffects::Family::texts));
    const std::vector<RecordingCutCard> cards = effects.cards();
    // With neither clips nor cards there is nothing to cut, so no cut is built.
    if (clips->empty() && cards.empty())
        return project.duration;
    // The stored clips are repaired first, which also gives a non-empty list when the edits hold
    // cards but no clips; the cards then have a clip to interrupt.
    return RecordingCut(RecordingClipEdits::clips(*clips, project.duration), cards).duration;
}

QJsonObject RecordingEditState::intoEdits(const QJsonObject& edits) const
{
    // Starting from the given object keeps its other top-level keys. Each part below is replaced
    // whole, so a track's unknown fields survive only through its `more`.
    QJsonObject into = edits;
    QJsonArray clipList;
    for (const RecordingClip& clip : clips)
        clipList.append(clip.toJson());
    into.insert("clips", clipList);
    into.insert("canvas", canvas.toJson());
    into.insert("showPointer", effects.showPointer);
    into.insert("pointer", effects.pointer);
    into.insert("camera", effects.camera);
    into.insert("audio", effects.audio);
    for (RecordingEffects::Family family : RecordingEffects::families)
        into.insert(QLatin1String(RecordingEffects::partKey(family)),
                    writeTrackOfEdits(effects.track(family), RecordingEffects::itemsKey(family)));
    return into;
}
