/*
 * Turns the texts of a recording, with their looks, cards and animations, into JSON and back, and
 * brings a look's or card's values into range. One table per enumeration pairs each value with its
 * stored name; reading, writing and the lists of choices all go through these tables, so they
 * can't drift apart. Reading is lenient about details, which fall back to the defaults one by one,
 * but strict about a text's start and end: one text without them empties the whole list. Reading
 * and writing apply no ranges; that is left to `cleaned()`, which returns a corrected copy.
 */
#include "editor/tracks/text/recording_text.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A missing key reads as an undefined value, so it gives `fallback` just as a wrong type does.
// Text is not parsed: "12" in quotes also gives `fallback`.
double number(const QJsonObject& object, const char* key, double fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : fallback;
}

// The colour is taken whole or not at all: when it can't be read, no component of it is mixed with
// those of `fallback`.
RecordingColour colourOf(const QJsonObject& object, const char* key, RecordingColour fallback)
{
    return RecordingColour::fromJson(object.value(QLatin1String(key))).value_or(fallback);
}

// An enumeration read from its raw value; anything else gives `fallback`.
template <typename Enum, std::size_t N>
Enum enumOf(const QJsonObject& object, const char* key, const std::pair<Enum, const char*> (&names)[N],
            Enum fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return fallback;
    // The comparison is exact, case included: "Left" matches no entry of the alignment table and
    // gives the fallback.
    const QString raw = value.toString();
    for (const auto& [kind, name] : names)
        if (raw == QLatin1String(name))
            return kind;
    return fallback;
}

// Looks the value up in the same table `enumOf` reads from, so a name written here is read back as
// the same value. A value with no entry is written as the first entry's name and would come back
// as that one, so a new enumerator needs its row in the table.
template <typename Enum, std::size_t N>
QString rawOf(Enum kind, const std::pair<Enum, const char*> (&names)[N])
{
    for (const auto& [each, name] : names)
        if (each == kind)
            return QLatin1String(name);
    return QLatin1String(names[0].second);
}

using TextAlignment = RecordingTextLook::Alignment;
using TextFill = RecordingTextLook::Fill;
using TextBackground = RecordingTextLook::Background;
using TextArrow = RecordingTextLook::Arrow;
using TextKind = RecordingTextAnimationKind;

// In this and the following tables the strings are the stored format: renaming one makes projects
// saved with the old name fall back to the default. The order of rows is the order the lists of
// choices give, and the first row is what `rawOf` writes for a value it can't find.
const std::pair<TextAlignment, const char*> alignmentNames[] = {
    {TextAlignment::left, "left"}, {TextAlignment::centre, "centre"}, {TextAlignment::right, "right"}};
const std::pair<TextFill, const char*> fillNames[] = {{TextFill::colour, "colour"}, {TextFill::gradient, "gradient"}};
const std::pair<TextBackground, const char*> backgroundNames[] = {
    {TextBackground::none, "none"}, {TextBackground::box, "box"}, {TextBackground::pill, "pill"},
    {TextBackground::marker, "marker"}};
const std::pair<TextArrow, const char*> arrowNames[] = {{TextArrow::none, "none"}, {TextArrow::down, "down"},
                                                    {TextArrow::up, "up"},     {TextArrow::left, "left"},
                                                    {TextArrow::right, "right"}};
const std::pair<RecordingTextCard::Background, const char*> cardNames[] = {
    {RecordingTextCard::Background::canvas, "canvas"},
    {RecordingTextCard::Background::colour, "colour"},
    {RecordingTextCard::Background::gradient, "gradient"}};
const std::pair<TextKind, const char*> kindNames[] = {
    {TextKind::none, "none"},           {TextKind::fade, "fade"},           {TextKind::slideUp, "slideUp"},
    {TextKind::slideDown, "slideDown"}, {TextKind::slideLeft, "slideLeft"}, {TextKind::slideRight, "slideRight"},
    {TextKind::pop, "pop"},             {TextKind::zoom, "zoom"},           {TextKind::typewriter, "typewriter"},
    {TextKind::wordByWord, "wordByWord"}};
const std::pair<RecordingText::Layout, const char*> layoutNames[] = {
    {RecordingText::Layout::onVideo, "onVideo"}, {RecordingText::Layout::card, "card"}};

// Lists the values in table order, so reordering a table reorders each list built from it.
template <typename Enum, std::size_t N>
std::vector<Enum> casesOf(const std::pair<Enum, const char*> (&names)[N])
{
    std::vector<Enum> all;
    for (const auto& entry : names)
        all.push_back(entry.first);
    return all;
}

// NaN has to be caught before the clamp, as `std::clamp` would hand it back unchanged. With the
// text size's 8 to 400 and fallback 64, 1000 becomes 400 and NaN becomes 64; infinity also gives
// 64, not the upper limit.
double clampedOr(double value, double low, double high, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// Every component into 0…1, or the fallback whole when one is not finite.
RecordingColour fit(const RecordingColour& colour, const RecordingColour& fallback)
{
    for (double part : {colour.red, colour.green, colour.blue, colour.alpha})
        if (!std::isfinite(part))
            return fallback;
    return {std::clamp(colour.red, 0.0, 1.0), std::clamp(colour.green, 0.0, 1.0),
            std::clamp(colour.blue, 0.0, 1.0), std::clamp(colour.alpha, 0.0, 1.0)};
}

// Brings an angle into 0 up to but not including 360. `fmod` keeps the sign of its input, so a
// negative rest gets one turn added: 725 gives 5, and -90 gives 270.
double turned(double angle, double fallback)
{
    if (!std::isfinite(angle))
        return fallback;
    double rest = std::fmod(angle, 360.0);
    if (rest < 0)
        rest += 360;
    // A tiny negative rest such as -1e-20 plus 360 rounds to exactly 360, which would fall outside
    // the range, so it becomes 0.
    return rest >= 360 ? 0 : rest;
}

// Falls back part by part: an object with only a readable "from" keeps the fallback's "to" and
// angle. The angle is returned as stored; `turned` is applied in `cleaned()`.
RecordingGradient gradientOf(const QJsonObject& object, const char* key, const RecordingGradient& fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isObject())
        return fallback;
    const QJsonObject gradient = value.toObject();
    return {colourOf(gradient, "from", fallback.from), colourOf(gradient, "to", fallback.to),
            number(gradient, "angle", fallback.angle)};
}

QJsonObject gradientJson(const RecordingGradient& gradient)
{
    return QJsonObject{{"from", gradient.from.toJson()}, {"to", gradient.to.toJson()}, {"angle", gradient.angle}};
}

// A tab is a control character and not in the space separator category, so it is named on its own.
// That category also holds the no-break space. Line breaks don't count.
bool horizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

// ---- The look ----

RecordingTextLook RecordingTextLook::cleaned() const
{
    // Starts from a copy, so what isn't touched below, such as the font, alignment, fill,
    // background kind and arrow, passes through as it is. Colours that aren't finite take those of
    // a default look; the numbers have their fallbacks written out beside their ranges.
    const RecordingTextLook defaults;
    RecordingTextLook look = *this;
    look.weight = clampedOr(weight, -1, 1, 0);
    look.size = clampedOr(size, 8, 400, 64);
    look.lineHeight = clampedOr(lineHeight, 0.7, 2.5, 1.15);
    look.letterSpacing = clampedOr(letterSpacing, -0.1, 0.5, 0);
    look.colour = fit(colour, defaults.colour);
    look.gradient.from = fit(gradient.from, defaults.gradient.from);
    look.gradient.to = fit(gradient.to, defaults.gradient.to);
    look.gradient.angle = turned(gradient.angle, 0);
    look.backgroundColour = fit(backgroundColour, defaults.backgroundColour);
    look.backgroundOpacity = clampedOr(backgroundOpacity, 0, 1, 0.7);
    look.outline = clampedOr(outline, 0, 1, 0);
    look.outlineColour = fit(outlineColour, defaults.outlineColour);
    look.shadow = clampedOr(shadow, 0, 1, 0);
    look.glow = clampedOr(glow, 0, 1, 0);
    look.glowColour = fit(glowColour, defaults.glowColour);
    look.opacity = clampedOr(opacity, 0, 1, 1);
    look.roleSize = clampedOr(roleSize, 0.3, 1, 1);
    // Must come after `look.colour` is cleaned, as that is the fallback here: a role colour with a
    // component that isn't finite takes the text's cleaned colour. An unset role colour stays
    // unset.
    if (roleColour)
        look.roleColour = fit(*roleColour, look.colour);
    return look;
}

RecordingTextLook RecordingTextLook::fromJson(const QJsonValue& value)
{
    // The default look supplies the fallback for each key, so a look saved without some of the
    // keys still loads, and a value that is no object gives the defaults entirely.
    RecordingTextLook look;
    if (!value.isObject())
        return look;
    const QJsonObject o = value.toObject();
    const QJsonValue font = o.value("font");
    if (font.isString())
        look.font = font.toString();
    look.weight = number(o, "weight", look.weight);
    look.size = number(o, "size", look.size);
    look.lineHeight = number(o, "lineHeight", look.lineHeight);
    look.letterSpacing = number(o, "letterSpacing", look.letterSpacing);
    look.alignment = enumOf(o, "alignment", alignmentNames, look.alignment);
    look.fill = enumOf(o, "fill", fillNames, look.fill);
    look.colour = colourOf(o, "colour", look.colour);
    look.gradient = gradientOf(o, "gradient", look.gradient);
    look.background = enumOf(o, "background", backgroundNames, look.background);
    look.backgroundColour = colourOf(o, "backgroundColour", look.backgroundColour);
    look.backgroundOpacity = number(o, "backgroundOpacity", look.backgroundOpacity);
    look.arrow = enumOf(o, "arrow", arrowNames, look.arrow);
    look.outline = number(o, "outline", look.outline);
    look.outlineColour = colourOf(o, "outlineColour", look.outlineColour);
    look.shadow = number(o, "shadow", look.shadow);
    look.glow = number(o, "glow", look.glow);
    look.glowColour = colourOf(o, "glowColour", look.glowColour);
    look.opacity = number(o, "opacity", look.opacity);
    look.roleSize = number(o, "roleSize", look.roleSize);
    // The one colour without a fallback: being unset is a value of its own, so a missing key
    // leaves it unset instead of filling in a default.
    look.roleColour = RecordingColour::fromJson(o.value("roleColour"));
    return look;
}

QJsonObject RecordingTextLook::toJson() const
{
    // The keys have to match those in `fromJson`, since a key that differs is silently read as the
    // default. Values are written as they are; a number that isn't finite turns into null in JSON
    // text and so reads back as the default.
    QJsonObject o{
        {"font", font},
        {"weight", weight},
        {"size", size},
        {"lineHeight", lineHeight},
        {"letterSpacing", letterSpacing},
        {"alignment", rawOf(alignment, alignmentNames)},
        {"fill", rawOf(fill, fillNames)},
        {"colour", colour.toJson()},
        {"gradient", gradientJson(gradient)},
        {"background", rawOf(background, backgroundNames)},
        {"backgroundColour", backgroundColour.toJson()},
        {"backgroundOpacity", backgroundOpacity},
        {"arrow", rawOf(arrow, arrowNames)},
        {"outline", outline},
        {"outlineColour", outlineColour.toJson()},
        {"shadow", shadow},
        {"glow", glow},
        {"glowColour", glowColour.toJson()},
        {"opacity", opacity},
        {"roleSize", roleSize},
    };
    // Left out when unset, which is how `fromJson` recognises an unset role colour.
    if (roleColour)
        o.insert("roleColour", roleColour->toJson());
    return o;
}

const std::vector<TextAlignment>& RecordingTextLook::alignments()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The other lists of choices work the same way.
    static const std::vector<TextAlignment> all = casesOf(alignmentNames);
    return all;
}

const std::vector<TextFill>& RecordingTextLook::fills()
{
    static const std::vector<TextFill> all = casesOf(fillNames);
    return all;
}

const std::vector<TextBackground>& RecordingTextLook::backgrounds()
{
    static const std::vector<TextBackground> all = casesOf(backgroundNames);
    return all;
}

const std::vector<TextArrow>& RecordingTextLook::arrows()
{
    static const std::vector<TextArrow> all = casesOf(arrowNames);
    return all;
}

QString RecordingTextLook::label(TextAlignment alignment)
{
    // There is no default case, so the compiler can warn when an enumerator is added without a
    // label. The last case breaks out to the return below, which gives every path a result. The
    // other label switches follow the same pattern.
    switch (alignment) {
    case TextAlignment::left:
        return QCoreApplication::translate("RecordingText", "Align left");
    case TextAlignment::centre:
        return QCoreApplication::translate("RecordingText", "Align centre");
    case TextAlignment::right:
        break;
    }
    return QCoreApplication::translate("RecordingText", "Align right");
}

QString RecordingTextLook::label(TextFill fill)
{
    return fill == TextFill::colour ? QCoreApplication::translate("RecordingText", "Colour") : QCoreApplication::translate("RecordingText", "Gradient");
}

QString RecordingTextLook::label(TextBackground background)
{
    switch (background) {
    case TextBackground::none:
        return QCoreApplication::translate("RecordingText", "None");
    case TextBackground::box:
        return QCoreApplication::translate("RecordingText", "Box");
    case TextBackground::pill:
        return QCoreApplication::translate("RecordingText", "Pill");
    case TextBackground::marker:
        break;
    }
    return QCoreApplication::translate("RecordingText", "Marker");
}

QString RecordingTextLook::label(TextArrow arrow)
{
    switch (arrow) {
    case TextArrow::none:
        return QCoreApplication::translate("RecordingText", "No arrow");
    case TextArrow::down:
        return QCoreApplication::translate("RecordingText", "Arrow down");
    case TextArrow::up:
        return QCoreApplication::translate("RecordingText", "Arrow up");
    case TextArrow::left:
        return QCoreApplication::translate("RecordingText", "Arrow left");
    case TextArrow::right:
        break;
    }
    return QCoreApplication::translate("RecordingText", "Arrow right");
}

std::size_t qHash(const RecordingTextLook& look, std::size_t seed)
{
    // Whatever is hashed here must also count in the comparison of two looks: equal looks need
    // equal hashes, or a lookup in a `QHash` misses. Leaving a field out would only cause more
    // collisions.
    QtPrivate::QHashCombine combine;
    // Captures `seed` by reference, so each call carries the running hash on without returning it.
    const auto colour = [&](const RecordingColour& c) {
        for (double part : {c.red, c.green, c.blue, c.alpha})
            seed = combine(seed, part);
    };
    seed = combine(seed, look.font);
    for (double part : {look.weight, look.size, look.lineHeight, look.letterSpacing, look.backgroundOpacity,
                        look.outline, look.shadow, look.glow, look.opacity, look.roleSize, look.gradient.angle})
        seed = combine(seed, part);
    // The casts give the four different enumerations one type, which a braced list in a
    // range-based loop needs.
    for (int kind : {int(look.alignment), int(look.fill), int(look.background), int(look.arrow)})
        seed = combine(seed, kind);
    for (const RecordingColour* c : {&look.colour, &look.gradient.from, &look.gradient.to,
                                     &look.backgroundColour, &look.outlineColour, &look.glowColour})
        colour(*c);
    // Mixes in whether there is a role colour before the colour itself, so that an unset one adds
    // to the hash too.
    seed = combine(seed, look.roleColour.has_value());
    if (look.roleColour)
        colour(*look.roleColour);
    return seed;
}

// ---- The card ----

RecordingTextCard RecordingTextCard::cleaned() const
{
    const RecordingTextCard defaults;
    // The gradient falls back to the first preset, not to the default card's gradient. `front()`
    // requires the list of presets to have at least one entry.
    const RecordingGradient& preset = RecordingGradient::presets().front();
    RecordingTextCard card = *this;
    card.colour = fit(colour, defaults.colour);
    card.gradient.from = fit(gradient.from, preset.from);
    card.gradient.to = fit(gradient.to, preset.to);
    // An angle that isn't finite takes the preset's angle here, where a look's gradient takes 0.
    card.gradient.angle = turned(gradient.angle, preset.angle);
    return card;
}

RecordingTextCard RecordingTextCard::fromJson(const QJsonValue& value)
{
    // As with a look, each missing or unreadable key keeps the default card's value; nothing is
    // brought into range until `cleaned()`.
    RecordingTextCard card;
    if (!value.isObject())
        return card;
    const QJsonObject o = value.toObject();
    card.background = enumOf(o, "background", cardNames, card.background);
    card.colour = colourOf(o, "colour", card.colour);
    card.gradient = gradientOf(o, "gradient", card.gradient);
    return card;
}

QJsonObject RecordingTextCard::toJson() const
{
    return {{"background", rawOf(background, cardNames)},
            {"colour", colour.toJson()},
            {"gradient", gradientJson(gradient)}};
}

const std::vector<RecordingTextCard::Background>& RecordingTextCard::backgrounds()
{
    static const std::vector<Background> all = casesOf(cardNames);
    return all;
}

QString RecordingTextCard::label(Background background)
{
    switch (background) {
    case Background::canvas:
        return QCoreApplication::translate("RecordingText", "Like the canvas");
    case Background::colour:
        return QCoreApplication::translate("RecordingText", "Colour");
    case Background::gradient:
        break;
    }
    return QCoreApplication::translate("RecordingText", "Gradient");
}

// ---- Animations ----

RecordingTextAnimation RecordingTextAnimation::fromJson(const QJsonValue& value)
{
    RecordingTextAnimation animation;
    if (!value.isObject())
        return animation;
    const QJsonObject o = value.toObject();
    animation.kind = enumOf(o, "kind", kindNames, animation.kind);
    // Taken as stored, with no range applied; only a missing value or one that is no number keeps
    // the default duration.
    animation.duration = number(o, "duration", animation.duration);
    return animation;
}

QJsonObject RecordingTextAnimation::toJson() const
{
    return {{"kind", rawOf(kind, kindNames)}, {"duration", duration}};
}

const std::vector<TextKind>& RecordingTextAnimation::kinds()
{
    // Includes `none` as the first entry, since the list is the table's rows in order.
    static const std::vector<TextKind> all = casesOf(kindNames);
    return all;
}

QString RecordingTextAnimation::label(TextKind kind)
{
    switch (kind) {
    case TextKind::none:
        return QCoreApplication::translate("RecordingText", "None");
    case TextKind::fade:
        return QCoreApplication::translate("RecordingText", "Fade");
    case TextKind::slideUp:
        return QCoreApplication::translate("RecordingText", "Slide up");
    case TextKind::slideDown:
        return QCoreApplication::translate("RecordingText", "Slide down");
    case TextKind::slideLeft:
        return QCoreApplication::translate("RecordingText", "Slide left");
    case TextKind::slideRight:
        return QCoreApplication::translate("RecordingText", "Slide right");
    case TextKind::pop:
        return QCoreApplication::translate("RecordingText", "Pop");
    case TextKind::zoom:
        return QCoreApplication::translate("RecordingText", "Zoom");
    case TextKind::typewriter:
        return QCoreApplication::translate("RecordingText", "Typewriter");
    case TextKind::wordByWord:
        break;
    }
    return QCoreApplication::translate("RecordingText", "Word by word");
}

// ---- The text ----

QString recordingTextLines(const QString& content)
{
    QString lines = content;
    // Pairs go first. Were single carriage returns replaced before them, "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(u'\r', u'\n');
    return lines;
}

// Counts characters as a reader sees them, not UTF-16 units: an "e" followed by a combining accent
// is one character, though it takes two units.
int recordingTextCharacters(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and gives the position of each following boundary, then -1 at the
    // end. For "ab" it gives 1, 2 and -1, so the count is 2.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString RecordingText::firstLine() const
{
    // Finds the first line with something other than spaces and tabs on it and returns it trimmed
    // at both ends: "  \n\t Hello " gives "Hello". Line endings are unified first so that one
    // split covers all three kinds.
    for (const QString& piece : recordingTextLines(content).split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype from = 0;
        qsizetype to = piece.size();
        while (from < to && horizontalSpace(piece.at(from)))
            ++from;
        // On a line of nothing but spaces the first loop has already moved `from` up to `to`, so
        // this one doesn't run and the line is passed over.
        while (to > from && horizontalSpace(piece.at(to - 1)))
            --to;
        if (to > from)
            return piece.mid(from, to - from);
    }
    // Reached when the content is empty or blank throughout, so callers have to expect an empty
    // string.
    return {};
}

std::optional<RecordingText> RecordingText::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue start = o.value("start");
    const QJsonValue end = o.value("end");
    // Only the start and end are indispensable, as no default could place the text in time. Their
    // order isn't checked: an end before the start is still read.
    if (!start.isDouble() || !end.isDouble())
        return std::nullopt;
    RecordingText text;
    const QUuid id = QUuid::fromString(o.value("id").toString());
    // `QUuid::fromString` gives a null id for missing or malformed text. The new text then keeps
    // the id it was constructed with.
    if (!id.isNull())
        text.id = id;
    text.start = start.toDouble();
    text.end = end.toDouble();
    const QJsonValue content = o.value("content");
    if (content.isString())
        text.content = content.toString();
    text.look = RecordingTextLook::fromJson(o.value("look"));
    text.x = number(o, "x", text.x);
    text.y = number(o, "y", text.y);
    text.entrance = RecordingTextAnimation::fromJson(o.value("entrance"));
    text.exit = RecordingTextAnimation::fromJson(o.value("exit"));
    text.layout = enumOf(o, "layout", layoutNames, text.layout);
    text.card = RecordingTextCard::fromJson(o.value("card"));
    return text;
}

QJsonObject RecordingText::toJson() const
{
    // The id is written in capitals without braces; `QUuid::fromString` accepts that form, so it
    // survives being read back.
    return {{"id", id.toString(QUuid::WithoutBraces).toUpper()},
            {"start", start},
            {"end", end},
            {"content", content},
            {"look", look.toJson()},
            {"x", x},
            {"y", y},
            {"entrance", entrance.toJson()},
            {"exit", exit.toJson()},
            {"layout", rawOf(layout, layoutNames)},
            {"card", card.toJson()}};
}

const std::vector<RecordingText::Layout>& RecordingText::layouts()
{
    static const std::vector<Layout> all = casesOf(layoutNames);
    return all;
}

QString RecordingText::label(Layout layout)
{
    return layout == Layout::onVideo ? QCoreApplication::translate("RecordingText", "On the video") : QCoreApplication::translate("RecordingText", "Full-screen card");
}

// ---- The track ----

RecordingTexts RecordingTextTrack::cards() const
{
    // Gives copies in the track's own order, so changing them leaves the track as it was. A hidden
    // track has no cards, whatever it holds; `shown` plays no part here.
    RecordingTexts list;
    if (hidden)
        return list;
    for (const RecordingText& text : texts)
        if (text.isCard())
            list.push_back(text);
    return list;
}

namespace {

// Reads all the texts or none. `problem` may be null, and it is written only on failure, never
// cleared, so a caller that tests it has to pass in an empty string.
RecordingTexts textsOf(const QJsonValue& value, QString* problem)
{
    RecordingTexts texts;
    // A project without texts is normal, so a missing or null value gives an empty list and
    // reports no problem; any other value that isn't an array does report one.
    if (value.isUndefined() || value.isNull())
        return texts;
    if (!value.isArray()) {
        if (problem)
            *problem = QCoreApplication::translate("RecordingText", "The project's texts can't be read, so none are shown.");
        return texts;
    }
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        std::optional<RecordingText> text = RecordingText::fromJson(list.at(i));
        if (!text) {
            // Numbered from 1 for the reader: the entry at index 2 is reported as "Text 3".
            if (problem)
                *problem = QCoreApplication::translate("RecordingText", "Text %1 of the project has no start or end, so no text is shown.").arg(i + 1);
            // Drops the texts already read as well, in keeping with the message that no text is
            // shown.
            return {};
        }
        texts.push_back(std::move(*text));
    }
    return texts;
}

} // namespace

RecordingTextTrack RecordingTextTrack::read(const RecordingTrack& stored, QString* problem)
{
    // Failing to read the items leaves only the texts empty: the two flags are still taken over,
    // and the failure shows solely through `problem`.
    RecordingTextTrack track;
    track.texts = textsOf(stored.items, problem);
    track.shown = stored.shown;
    track.hidden = stored.hidden;
    return track;
}

RecordingTextTrack RecordingTextTrack::fromJson(const QJsonValue& value, QString* problem)
{
    RecordingTextTrack track;
    // A value that is no object gives a default track without setting `problem`, unlike an
    // unreadable list of texts inside an object.
    if (!value.isObject())
        return track;
    const QJsonObject o = value.toObject();
    track.texts = textsOf(o.value("texts"), problem);
    // `toBool` converts nothing: a stored 1 or "true" is not a boolean and counts as false, as
    // does a missing key.
    track.shown = o.value("shown").toBool(false);
    track.hidden = o.value("hidden").toBool(false);
    return track;
}

QJsonObject RecordingTextTrack::toJson() const
{
    // Uses the keys `fromJson` reads, with the list built by `items`, so a track written here can
    // be read by either `fromJson` or, for its texts alone, `textsOf`.
    return {{"texts", items(texts)}, {"shown", shown}, {"hidden", hidden}};
}

QJsonArray RecordingTextTrack::items(const RecordingTexts& texts)
{
    // Keeps the order of the texts, and an empty list gives an empty array, which `textsOf` reads
    // back without a problem.
    QJsonArray list;
    for (const RecordingText& text : texts)
        list.append(text.toJson());
    return list;
}
