/*
 * Turns captions, their look and the whole caption track into JSON and back, and holds the names
 * and presets of the look. Reading is nested: a track reads its captions and look, a caption its
 * words, and each level has its own tolerance, from filling in a default to giving up the caption
 * list. fromTrack and toTrack map the same JSON onto the general RecordingTrack. Reading doesn't
 * limit numbers to their ranges; cleaned does that for the look.
 */
#include "editor/tracks/captions/recording_caption.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool sameBits(double a, double b)
{
    // The bit comparison makes a NaN equal to itself, so words without times can compare equal; ==
    // adds 0.0 and -0.0, whose bits differ.
    return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

double numberOf(const QJsonValue& value, double fallback)
{
    return value.isDouble() ? value.toDouble() : fallback;
}

bool flagOf(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

// Not a number is written as null, which reads back as "not a number".
QJsonValue numberValue(double value)
{
    // Infinity becomes null as well, as JSON has no form for it, and its sign is lost.
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

RecordingColour colourOf(const QJsonValue& value, const RecordingColour& fallback)
{
    return RecordingColour::fromJson(value).value_or(fallback);
}

RecordingColour cleanColour(const RecordingColour& colour, const RecordingColour& fallback)
{
    // One component that isn't finite rejects the whole colour. The test comes first because
    // std::clamp lets a NaN through.
    if (!std::isfinite(colour.red) || !std::isfinite(colour.green) || !std::isfinite(colour.blue) ||
        !std::isfinite(colour.alpha))
        return fallback;
    return {std::clamp(colour.red, 0.0, 1.0), std::clamp(colour.green, 0.0, 1.0),
            std::clamp(colour.blue, 0.0, 1.0), std::clamp(colour.alpha, 0.0, 1.0)};
}

double unit(double value, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : fallback;
}

} // namespace

QString recordingCaptionText(const char* source)
{
    // The context must be the one in the QT_TRANSLATE_NOOP marks below, or the lookup finds no
    // translation.
    return QCoreApplication::translate("RecordingCaptions", source);
}

bool RecordingCaptionWord::operator==(const RecordingCaptionWord& other) const
{
    return text == other.text && sameBits(start, other.start) && sameBits(end, other.end);
}

RecordingCaptionWord RecordingCaptionWord::fromJson(const QJsonValue& value)
{
    // Doesn't fail: a value that isn't an object gives a word without text, and missing times
    // become NaN, which tells them apart from a real 0.
    const QJsonObject object = value.toObject();
    RecordingCaptionWord word;
    word.text = object.value("text").toString();
    word.start = numberOf(object.value("start"), qQNaN());
    word.end = numberOf(object.value("end"), qQNaN());
    return word;
}

QJsonObject RecordingCaptionWord::toJson() const
{
    return {{"text", text}, {"start", numberValue(start)}, {"end", numberValue(end)}};
}

QStringList RecordingCaption::texts() const
{
    QStringList list;
    // One entry for each word, empty ones included, so positions match those in words. In text()
    // an empty word between two others therefore leaves two spaces.
    list.reserve(qsizetype(words.size()));
    for (const RecordingCaptionWord& word : words)
        list.append(word.text);
    return list;
}

QString RecordingCaption::text() const
{
    return texts().join(QLatin1Char(' '));
}

std::optional<RecordingCaption> RecordingCaption::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue start = object.value("start");
    const QJsonValue end = object.value("end");
    // Unlike a word, a caption without numeric start and end is refused as a whole. A time that
    // toJson wrote as null is refused too.
    if (!start.isDouble() || !end.isDouble())
        return std::nullopt;
    RecordingCaption caption;
    const QUuid id = QUuid::fromString(object.value("id").toString());
    // A missing or unreadable id leaves the one the new caption came with.
    if (!id.isNull())
        caption.id = id;
    caption.start = start.toDouble();
    caption.end = end.toDouble();
    for (const QJsonValue& word : object.value("words").toArray())
        caption.words.push_back(RecordingCaptionWord::fromJson(word));
    return caption;
}

QJsonObject RecordingCaption::toJson() const
{
    QJsonArray list;
    for (const RecordingCaptionWord& word : words)
        list.append(word.toJson());
    // The stored form is upper case without braces; QUuid::fromString reads that back.
    return {{"id", id.toString(QUuid::WithoutBraces).toUpper()},
            {"start", numberValue(start)},
            {"end", numberValue(end)},
            {"words", list}};
}

RecordingCaptionLook RecordingCaptionLook::cleaned() const
{
    const RecordingCaptionLook defaults;
    // Starts from a copy, so members not named below go through unchanged. A size of 400 becomes
    // 160, while NaN takes the default, as clamping can't mend it.
    RecordingCaptionLook look = *this;
    look.size = std::isfinite(size) ? std::clamp(size, 16.0, 160.0) : defaults.size;
    look.colour = cleanColour(colour, defaults.colour);
    look.backgroundColour = cleanColour(backgroundColour, defaults.backgroundColour);
    look.highlightColour = cleanColour(highlightColour, defaults.highlightColour);
    look.backgroundOpacity = unit(backgroundOpacity, defaults.backgroundOpacity);
    look.x = unit(x, defaults.x);
    look.y = unit(y, defaults.y);
    look.fade = unit(fade, defaults.fade);
    return look;
}

void RecordingCaptionLook::apply(Style chosen)
{
    // Overwrites size, text colour, highlight flag and background with the preset; font, place,
    // position, upper case, fade and highlight colour stay.
    style = chosen;
    colour = {1, 1, 1, 1};
    highlight = chosen == Style::highlightWord;
    switch (chosen) {
    case Style::plain:
        size = 50;
        backgroundColour = {0.04, 0.04, 0.06, 1};
        backgroundOpacity = 0.9;
        break;
    case Style::boxed:
        size = 46;
        backgroundColour = {0.07, 0.07, 0.09, 1};
        backgroundOpacity = 0.78;
        break;
    case Style::outline:
        size = 50;
        backgroundColour = {0, 0, 0, 1};
        backgroundOpacity = 1;
        break;
    case Style::bold:
        size = 58;
        backgroundColour = {0, 0, 0, 1};
        backgroundOpacity = 1;
        break;
    case Style::highlightWord:
        size = 54;
        backgroundColour = {0.04, 0.04, 0.06, 1};
        backgroundOpacity = 0.9;
        break;
    }
}

QString RecordingCaptionLook::raw(Style style)
{
    // These strings go into the JSON and are what fromJson compares with, so changing one makes
    // looks stored earlier fall back to the default style. The last style leaves the switch, which
    // gives every path a return.
    switch (style) {
    case Style::plain:
        return QStringLiteral("plain");
    case Style::boxed:
        return QStringLiteral("boxed");
    case Style::outline:
        return QStringLiteral("outline");
    case Style::bold:
        return QStringLiteral("bold");
    case Style::highlightWord:
        break;
    }
    return QStringLiteral("highlightWord");
}

QString RecordingCaptionLook::raw(Place place)
{
    // Indexed by the enumerator's value: order and length must follow Place, or looks are stored
    // under the wrong name.
    static const char* const names[] = {"topLeft",    "topCentre",    "topRight",    "middleLeft",
                                        "middle",     "middleRight",  "bottomLeft",  "bottomCentre",
                                        "bottomRight", "free"};
    return QLatin1String(names[int(place)]);
}

QString RecordingCaptionLook::label(Style style)
{
    // Translated and meant for display, unlike raw, whose strings must stay the same in every
    // language.
    switch (style) {
    case Style::plain:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Plain"));
    case Style::boxed:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Boxed"));
    case Style::outline:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Outline"));
    case Style::bold:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Bold"));
    case Style::highlightWord:
        break;
    }
    return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Highlight word"));
}

QString RecordingCaptionLook::label(Place place)
{
    // The wording differs from the raw names too: topCentre shows as "Top middle".
    switch (place) {
    case Place::topLeft:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Top left"));
    case Place::topCentre:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Top middle"));
    case Place::topRight:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Top right"));
    case Place::middleLeft:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Middle left"));
    case Place::middle:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Middle"));
    case Place::middleRight:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Middle right"));
    case Place::bottomLeft:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Bottom left"));
    case Place::bottomCentre:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Bottom middle"));
    case Place::bottomRight:
        return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Bottom right"));
    case Place::free:
        break;
    }
    return recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Free"));
}

std::optional<RecordingCaptionLook> RecordingCaptionLook::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // Starts from the defaults, so a missing, mistyped or unknown member keeps its default.
    RecordingCaptionLook look;
    const QString style = object.value("style").toString();
    // Sets the style alone; calling apply here would bring in preset sizes and colours for members
    // the JSON leaves out.
    for (Style candidate : styles)
        if (raw(candidate) == style)
            look.style = candidate;
    const QString place = object.value("place").toString();
    for (Place candidate : places)
        if (raw(candidate) == place)
            look.place = candidate;
    if (object.value("font").isString())
        look.font = object.value("font").toString();
    // Numbers are taken as they are, even out of range: a size of 400 stays until cleaned limits
    // it.
    look.size = numberOf(object.value("size"), look.size);
    look.colour = colourOf(object.value("colour"), look.colour);
    look.backgroundColour = colourOf(object.value("backgroundColour"), look.backgroundColour);
    look.backgroundOpacity = numberOf(object.value("backgroundOpacity"), look.backgroundOpacity);
    look.highlight = flagOf(object.value("highlight"), look.highlight);
    look.highlightColour = colourOf(object.value("highlightColour"), look.highlightColour);
    look.x = numberOf(object.value("x"), look.x);
    look.y = numberOf(object.value("y"), look.y);
    look.uppercase = flagOf(object.value("uppercase"), look.uppercase);
    look.fade = numberOf(object.value("fade"), look.fade);
    return look;
}

QJsonObject RecordingCaptionLook::toJson() const
{
    return {{"style", raw(style)},
            {"font", font},
            {"size", numberValue(size)},
            {"colour", colour.toJson()},
            {"backgroundColour", backgroundColour.toJson()},
            {"backgroundOpacity", numberValue(backgroundOpacity)},
            {"highlight", highlight},
            {"highlightColour", highlightColour.toJson()},
            {"place", raw(place)},
            {"x", numberValue(x)},
            {"y", numberValue(y)},
            {"uppercase", uppercase},
            {"fade", numberValue(fade)}};
}

std::optional<RecordingCaptionTrack> RecordingCaptionTrack::fromJson(const QJsonValue& value, Damage* damage)
{
    // Reset first, so that a result left from an earlier call doesn't linger; a null pointer means
    // that the caller doesn't ask for it.
    if (damage)
        *damage = Damage::none;
    if (!value.isObject()) {
        if (damage)
            *damage = Damage::notAnObject;
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    RecordingCaptionTrack track;
    const QJsonValue list = object.value("captions");
    // A missing list is an empty track without damage; a list of the wrong type is damage and
    // reads as empty.
    if (!list.isUndefined() && !list.isArray() && damage)
        *damage = Damage::unreadableCaption;
    for (const QJsonValue& item : list.toArray()) {
        std::optional<RecordingCaption> caption = RecordingCaption::fromJson(item);
        if (!caption) {
            // All or nothing: if the second of three captions has no end, the first is dropped as
            // well and the third isn't read. Flags, look and language are still read, so damage is
            // what tells this from an empty track.
            track.captions.clear();
            if (damage)
                *damage = Damage::unreadableCaption;
            break;
        }
        track.captions.push_back(std::move(*caption));
    }
    track.shown = flagOf(object.value("shown"), false);
    track.hidden = flagOf(object.value("hidden"), false);
    track.look = RecordingCaptionLook::fromJson(object.value("look")).value_or(RecordingCaptionLook());
    track.language = object.value("language").toString();
    track.edited = flagOf(object.value("edited"), false);
    return track;
}

QJsonObject RecordingCaptionTrack::toJson() const
{
    QJsonArray list;
    for (const RecordingCaption& caption : captions)
        list.append(caption.toJson());
    return {{"captions", list},   {"shown", shown},       {"hidden", hidden},
            {"look", look.toJson()}, {"language", language}, {"edited", edited}};
}

RecordingCaptionTrack RecordingCaptionTrack::fromTrack(const RecordingTrack& track, Damage* damage)
{
    QJsonObject part = track.more;
    // Inserted after the copy, so the track's own fields win over members of the same name in
    // more.
    part.insert("captions", track.items);
    part.insert("shown", track.shown);
    part.insert("hidden", track.hidden);
    // part is an object by construction, so fromJson returns a track here; captions given up show
    // only in damage.
    return fromJson(part, damage).value_or(RecordingCaptionTrack());
}

RecordingTrack RecordingCaptionTrack::toTrack() const
{
    RecordingTrack track;
    QJsonObject part = toJson();
    // take removes the three members that RecordingTrack holds itself, which leaves look, language
    // and edited for more. Anything else in the new track keeps its default.
    track.items = part.take("captions").toArray();
    track.shown = part.take("shown").toBool();
    track.hidden = part.take("hidden").toBool();
    track.more = part;
    return track;
}
