#include "editor/recording_edit_state.h"

#include <QJsonValue>
#include <QUuid>

#include <cmath>

namespace {

RecordingTrack readTrackOfEdits(const QJsonObject& part, const char* itemsKey)
{
    RecordingTrack track;
    track.items = part.value(QLatin1String(itemsKey)).toArray();
    track.shown = part.value("shown").toBool(false);
    track.hidden = part.value("hidden").toBool(false);
    track.more = part;
    track.more.remove(QLatin1String(itemsKey));
    track.more.remove("shown");
    track.more.remove("hidden");
    return track;
}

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

bool RecordingEffects::usesCamera() const
{
    if (camera.value("shown").toBool(false))
        return true;
    for (const QJsonValue& scene : scenes.items) {
        const QString layout = scene.toObject().value("layout").toString();
        if (!layout.isEmpty() && layout != QLatin1String("screenOnly"))
            return true;
    }
    return false;
}

std::optional<RecordingEditState> RecordingEditState::fromEdits(const QJsonObject& edits, QString* why)
{
    RecordingEditState state;
    for (const QJsonValue& value : edits.value("clips").toArray()) {
        std::optional<RecordingClip> clip = RecordingClip::fromJson(value.toObject());
        if (!value.isObject() || !clip) {
            if (why)
                *why = QStringLiteral("“edits.clips[%1]” is no clip").arg(state.clips.size());
            return std::nullopt;
        }
        state.clips.push_back(std::move(*clip));
    }
    state.canvas = RecordingCanvas::fromJson(edits.value("canvas"));
    RecordingEffects& effects = state.effects;
    effects.showPointer = edits.value("showPointer").toBool(true);
    effects.pointer = edits.value("pointer").toObject();
    effects.camera = edits.value("camera").toObject();
    effects.audio = edits.value("audio").toObject();
    for (RecordingEffects::Family family : RecordingEffects::families)
        effects.track(family) =
            readTrackOfEdits(edits.value(QLatin1String(RecordingEffects::partKey(family))).toObject(),
                             RecordingEffects::itemsKey(family));
    return state;
}

double RecordingEditState::editedLength(const RecordingProject& project)
{
    const std::optional<RecordingEditState> state = fromEdits(project.edits);
    if (!state)
        return project.duration;
    const std::vector<RecordingCutCard> cards = state->effects.cards();
    if (state->clips.empty() && cards.empty())
        return project.duration;
    return RecordingCut(RecordingClipEdits::clips(state->clips, project.duration), cards).duration;
}

QJsonObject RecordingEditState::intoEdits(const QJsonObject& edits) const
{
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
