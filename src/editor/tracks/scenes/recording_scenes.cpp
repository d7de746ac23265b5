/*
 * Converts layouts, transitions, scenes and whole tracks to and from their stored form, and
 * supplies the labels and symbol names shown for them. Reading forgives names but not times: an
 * unknown layout or transition falls back to a default, while one item without numeric times
 * empties the list. A track is stored either as a JSON object or as the editor's RecordingTrack,
 * and both forms share the same read and write, so the format of a scene is settled in one place.
 */
#include "editor/tracks/scenes/recording_scenes.h"

#include <QCoreApplication>

namespace {

// The code here belongs to no QObject class with its own tr(), so the translation context is
// passed by hand. Renaming it cuts the labels off from their translations.
const char* const sceneContext = "RecordingScenes";

} // namespace

namespace RecordingSceneLayouts {

// These names are stored in projects; a renamed one would make old scenes read back as screen and
// camera. The switch has no default, so a compiler can point out a layout added without a case.
QString raw(RecordingSceneLayout layout)
{
    switch (layout) {
    case RecordingSceneLayout::screenAndCamera:
        break;
    case RecordingSceneLayout::screenOnly:
        return QStringLiteral("screenOnly");
    case RecordingSceneLayout::cameraOnly:
        return QStringLiteral("cameraOnly");
    case RecordingSceneLayout::sideBySide:
        return QStringLiteral("sideBySide");
    }
    return QStringLiteral("screenAndCamera");
}

// Searches through raw(), so the two directions cannot drift apart, but a new layout is readable
// only once it is listed in all. The comparison is case-sensitive.
RecordingSceneLayout fromRaw(const QString& text)
{
    for (const RecordingSceneLayout layout : all)
        if (raw(layout) == text)
            return layout;
    return RecordingSceneLayout::screenAndCamera;
}

QString label(RecordingSceneLayout layout)
{
    switch (layout) {
    case RecordingSceneLayout::screenAndCamera:
        break;
    case RecordingSceneLayout::screenOnly:
        return QCoreApplication::translate(sceneContext, "Screen only");
    case RecordingSceneLayout::cameraOnly:
        return QCoreApplication::translate(sceneContext, "Camera only");
    case RecordingSceneLayout::sideBySide:
        return QCoreApplication::translate(sceneContext, "Side by side");
    }
    return QCoreApplication::translate(sceneContext, "Screen + camera");
}

QString symbol(RecordingSceneLayout layout)
{
    switch (layout) {
    case RecordingSceneLayout::screenAndCamera:
        break;
    case RecordingSceneLayout::screenOnly:
        return QStringLiteral("display");
    case RecordingSceneLayout::cameraOnly:
        return QStringLiteral("person.crop.rectangle");
    case RecordingSceneLayout::sideBySide:
        return QStringLiteral("rectangle.split.2x1");
    }
    return QStringLiteral("pip");
}

} // namespace RecordingSceneLayouts

QString RecordingSceneSegment::raw(Transition transition)
{
    return transition == Transition::cut ? QStringLiteral("cut") : QStringLiteral("smooth");
}

RecordingSceneSegment::Transition RecordingSceneSegment::transitionFromRaw(const QString& text)
{
    return text == QLatin1String("cut") ? Transition::cut : Transition::smooth;
}

QString RecordingSceneSegment::label(Transition transition)
{
    return transition == Transition::cut ? QCoreApplication::translate(sceneContext, "Cut")
                                         : QCoreApplication::translate(sceneContext, "Smooth");
}

QJsonObject RecordingSceneSegment::toJson() const
{
    return QJsonObject{{"id", id.toString(QUuid::WithoutBraces).toUpper()},
                       {"start", start},
                       {"end", end},
                       {"layout", RecordingSceneLayouts::raw(layout)},
                       {"transition", raw(transition)}};
}

std::optional<RecordingSceneSegment> RecordingSceneSegment::fromJson(const QJsonValue& value)
{
    // A value that is not an object gives an empty one here, and the test below then rejects it. A
    // number written as text, such as "3", is rejected too.
    const QJsonObject object = value.toObject();
    const QJsonValue start = object.value("start");
    const QJsonValue end = object.value("end");
    if (!value.isObject() || !start.isDouble() || !end.isDouble())
        return std::nullopt;
    RecordingSceneSegment scene;
    const QUuid id = QUuid::fromString(object.value("id").toString());
    // Otherwise the id created with the segment stays, so reading the same item without an id
    // twice gives two different ids.
    if (!id.isNull())
        scene.id = id;
    // Order and length are not checked here: an end before the start passes through, and it is
    // left to RecordingSceneEdits::cleaned to drop such a scene.
    scene.start = start.toDouble();
    scene.end = end.toDouble();
    scene.layout = RecordingSceneLayouts::fromRaw(object.value("layout").toString());
    scene.transition = transitionFromRaw(object.value("transition").toString());
    return scene;
}

// Looks at the layouts alone: the answer is the same while the track is hidden, and false for an
// empty list.
bool RecordingSceneTrack::usesCamera() const
{
    for (const RecordingSceneSegment& scene : scenes)
        if (scene.layout != RecordingSceneLayout::screenOnly)
            return true;
    return false;
}

RecordingSceneList RecordingSceneTrack::read(const QJsonArray& items)
{
    RecordingSceneList scenes;
    scenes.reserve(std::size_t(items.size()));
    for (const QJsonValue& item : items) {
        std::optional<RecordingSceneSegment> scene = RecordingSceneSegment::fromJson(item);
        // Gives up the scenes already read as well, so a caller gets the complete list or an empty
        // one, not a part of it.
        if (!scene)
            return {};
        scenes.push_back(std::move(*scene));
    }
    return scenes;
}

QJsonArray RecordingSceneTrack::write(const RecordingSceneList& scenes)
{
    QJsonArray items;
    for (const RecordingSceneSegment& scene : scenes)
        items.append(scene.toJson());
    return items;
}

// Missing keys read as an empty list and as false, so an empty object gives the default track.
RecordingSceneTrack RecordingSceneTrack::fromJson(const QJsonObject& object)
{
    RecordingSceneTrack track;
    track.scenes = read(object.value("scenes").toArray());
    track.shown = object.value("shown").toBool(false);
    track.hidden = object.value("hidden").toBool(false);
    return track;
}

QJsonObject RecordingSceneTrack::toJson() const
{
    return QJsonObject{{"scenes", write(scenes)}, {"shown", shown}, {"hidden", hidden}};
}

RecordingSceneTrack RecordingSceneTrack::fromTrack(const RecordingTrack& track)
{
    RecordingSceneTrack scenes;
    scenes.scenes = read(track.items);
    scenes.shown = track.shown;
    scenes.hidden = track.hidden;
    return scenes;
}

// Scenes go back as JSON items; the two flags are copied as they are.
RecordingTrack RecordingSceneTrack::toTrack() const
{
    RecordingTrack track;
    track.items = write(scenes);
    track.shown = shown;
    track.hidden = hidden;
    return track;
}
