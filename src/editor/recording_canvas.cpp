/*
 * Holds the look of an edited recording's canvas, with its colours, gradients, window frame and
 * colour adjustment, and moves it to and from JSON. Name tables tie each enum case to its stored
 * text, and the same tables serve reading, writing and `raw`. Reading a canvas begins with
 * defaults and replaces what is well formed, passing nested objects to their own types. Ranges are
 * not enforced on reading: `RecordingCanvas::cleaned` does that as a separate step and cleans the
 * frame and colour look with it. `choose` and `chooseFrame` change a canvas in place and use
 * stored flags to apply starting values once.
 */
#include "editor/recording_canvas.h"

#include "editor/recording_json_fields.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Compares the whole text, case included, so "Wide" or "auto " matches nothing. None lets the
// caller tell an unknown name from a real first case.
template <typename Kind, std::size_t N>
std::optional<Kind> kindOf(const std::pair<Kind, const char*> (&names)[N], const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    for (const auto& [kind, name] : names)
        if (text == QLatin1String(name))
            return kind;
    return std::nullopt;
}

// A kind missing from the table is written under the first entry's name, so a new enum case needs
// its row here or it reads back as another case. The tables must not be empty.
template <typename Kind, std::size_t N>
QString nameOf(const std::pair<Kind, const char*> (&names)[N], Kind kind)
{
    for (const auto& [each, name] : names)
        if (each == kind)
            return QLatin1String(name);
    return QLatin1String(names[0].second);
}

// These texts are the stored form. If one is changed, recordings saved with the old text no longer
// match and keep the field's default on reading.
constexpr std::pair<RecordingCanvas::Background, const char*> backgroundNames[] = {
    {RecordingCanvas::Background::none, "none"},
    {RecordingCanvas::Background::colour, "colour"},
    {RecordingCanvas::Background::gradient, "gradient"},
    {RecordingCanvas::Background::image, "image"},
    {RecordingCanvas::Background::wallpaper, "wallpaper"},
    {RecordingCanvas::Background::blurredVideo, "blurredVideo"}};
constexpr std::pair<RecordingCanvas::Corners, const char*> cornerNames[] = {
    {RecordingCanvas::Corners::smooth, "smooth"}, {RecordingCanvas::Corners::round, "round"}};
// The ratios double as the text shown to the user, since `label(Format)` returns them as they are;
// only "auto" gets a label of its own.
constexpr std::pair<RecordingCanvas::Format, const char*> formatNames[] = {
    {RecordingCanvas::Format::automatic, "auto"}, {RecordingCanvas::Format::wide, "16:9"},
    {RecordingCanvas::Format::tall, "9:16"},      {RecordingCanvas::Format::square, "1:1"},
    {RecordingCanvas::Format::classic, "4:3"},    {RecordingCanvas::Format::portrait, "3:4"}};
constexpr std::pair<RecordingFrameStyle::Kind, const char*> frameNames[] = {
    {RecordingFrameStyle::Kind::none, "none"},         {RecordingFrameStyle::Kind::macWindow, "macWindow"},
    {RecordingFrameStyle::Kind::pcWindow, "pcWindow"}, {RecordingFrameStyle::Kind::browser, "browser"},
    {RecordingFrameStyle::Kind::laptop, "laptop"}};
constexpr std::pair<RecordingFrameStyle::Look, const char*> frameLookNames[] = {
    {RecordingFrameStyle::Look::light, "light"}, {RecordingFrameStyle::Look::dark, "dark"}};
constexpr std::pair<RecordingColourLook::Kind, const char*> colourLookNames[] = {
    {RecordingColourLook::Kind::none, "none"},   {RecordingColourLook::Kind::warm, "warm"},
    {RecordingColourLook::Kind::cool, "cool"},   {RecordingColourLook::Kind::blackAndWhite, "blackAndWhite"},
    {RecordingColourLook::Kind::film, "film"},   {RecordingColourLook::Kind::bright, "bright"},
    {RecordingColourLook::Kind::soft, "soft"},   {RecordingColourLook::Kind::night, "night"},
    {RecordingColourLook::Kind::fresh, "fresh"}};

// The field keeps `into` unless the stored value has the right type.
template <typename Kind, std::size_t N>
void readKind(const QJsonObject& object, const char* key,
              const std::pair<Kind, const char*> (&names)[N], Kind& into)
{
    // A missing key gives an undefined value, which is not a string, so it is handled like an
    // unknown name.
    if (const std::optional<Kind> kind = kindOf(names, object.value(QLatin1String(key))))
        into = *kind;
}

using RecordingJsonFields::readBool;
using RecordingJsonFields::readNumber;
using RecordingJsonFields::readText;

// Not finite: `otherwise`; else clamped into low…high.
double ranged(double value, double low, double high, double otherwise)
{
    // The finite test must precede the clamp, which would return a NaN unchanged. `otherwise` need
    // not be a bound: a shadow size of 7 becomes 1, a NaN one 0.5.
    return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

// Every line break one space, then the first 300 characters.
QString oneLine(const QString& text)
{
    // Characters as the user sees them: a pair of surrogates, a letter with its marks and a
    // carriage return with its line feed each count once.
    QString line;
    // The result is never longer than the input, as each cluster is copied or replaced by a single
    // space.
    line.reserve(text.size());
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Counts grapheme clusters, not UTF-16 units, so the cut at 300 cannot split an emoji or part
    // a letter from its accent. At the end of the text, or for an empty one, toNextBoundary gives
    // -1 and the test below ends the loop.
    for (int count = 0; count < 300; ++count) {
        const qsizetype end = characters.toNextBoundary();
        if (end <= start)
            break;
        // The first unit is enough to recognise a break, because a carriage return and its line
        // feed form one cluster: "a\r\nb" becomes "a b" with one space.
        const char16_t u = text.at(start).unicode();
        const bool breaks = (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
        if (breaks)
            line.append(QChar(u' '));
        else
            line.append(QStringView(text).mid(start, end - start));
        start = end;
    }
    return line;
}

} // namespace

QString RecordingColour::hex() const
{
    // Maps a part to 0…255 with halves rounded up: 0.5 gives 127.5, then 128, written as 80.
    // Anything not finite gives 0, positive infinity included, while a finite value above 1 gives
    // 255. Alpha has no place in the text and is lost.
    const auto byte = [](double c) {
        if (!std::isfinite(c) || c <= 0)
            return 0;
        return int(std::round(std::min(c, 1.0) * 255));
    };
    return QString::asprintf("#%02X%02X%02X", byte(red), byte(green), byte(blue));
}

std::optional<RecordingColour> RecordingColour::fromHex(const QString& text)
{
    // Only spaces and tabs are trimmed from the ends; a line break there stays and makes the text
    // unreadable.
    qsizetype from = 0, to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    QString digits = text.mid(from, to - from);
    // Removes every # wherever it stands, before the length is checked, so "FF8000" and "#FF8000"
    // read alike.
    digits.remove(u'#');
    if (digits.size() != 6)
        return std::nullopt;
    // The integer reading takes one sign; a minus reads only for zero.
    bool negative = false;
    // The sign is one of the six characters, which leaves five digits: "+12345" reads as 0x012345,
    // that is red 1, green 35 and blue 69 out of 255.
    QStringView number(digits);
    if (number.startsWith(u'+') || number.startsWith(u'-')) {
        negative = number.front() == u'-';
        number = number.sliced(1);
    }
    if (number.isEmpty())
        return std::nullopt;
    // At most six hex digits are read, 24 bits in all, so the sum below cannot overflow.
    uint value = 0;
    for (QChar c : number) {
        // isDigit also accepts the digits of other scripts, for which subtracting '0' would give
        // nonsense; the test against 128 keeps to ASCII.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : (c >= u'a' && c <= u'f') ? c.unicode() - 'a' + 10
                          : (c >= u'A' && c <= u'F') ? c.unicode() - 'A' + 10
                                                     : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + uint(digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    // The top byte is red, the lowest blue: FF8000 gives 1, 128/255 and 0. Hex text carries no
    // alpha, so the colour is opaque.
    return RecordingColour{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                           (value & 0xFF) / 255.0, 1};
}

RecordingColour RecordingColour::fromColor(const QColor& colour)
{
    // An invalid colour becomes opaque black. Others are converted to RGB first, as a QColor may
    // hold HSV or another model.
    if (!colour.isValid())
        return {0, 0, 0, 1};
    const QColor rgb = colour.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor RecordingColour::toColor() const
{
    // Parts are clamped here because a RecordingColour may hold any number, and QColor gives no
    // valid colour for an alpha outside 0…1. A part that is not finite becomes 0, so a NaN alpha
    // makes the colour fully transparent.
    const auto part = [](double c) { return float(ranged(c, 0, 1, 0)); };
    return QColor::fromRgbF(part(red), part(green), part(blue), part(alpha));
}

const std::vector<RecordingColour>& RecordingColour::palette()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. All entries are opaque.
    static const std::vector<RecordingColour> colours{
        {1, 1, 1, 1},          {0.95, 0.95, 0.97, 1}, {0.7, 0.71, 0.75, 1}, {0.35, 0.36, 0.4, 1},
        {0.11, 0.11, 0.14, 1}, {0, 0, 0, 1},          {0.45, 0.3, 0.98, 1}, {0.93, 0.3, 0.75, 1},
        {0.2, 0.45, 0.95, 1},  {0.3, 0.8, 0.95, 1},   {0.2, 0.7, 0.45, 1},  {0.62, 0.85, 0.35, 1},
        {1, 0.84, 0.3, 1},     {1, 0.55, 0.25, 1},    {0.92, 0.25, 0.3, 1}, {0.55, 0.36, 0.25, 1},
    };
    return colours;
}

// Accepts two codings: an array of three or four numbers, or an object with named parts. One bad
// part rejects the whole colour, so a caller never gets a mix of read and default parts. The
// numbers are not clamped; `hex` and `toColor` do that when they convert.
std::optional<RecordingColour> RecordingColour::fromJson(const QJsonValue& value)
{
    if (value.isArray()) {
        const QJsonArray parts = value.toArray();
        // The fourth number is alpha: [1, 0.5, 0] is opaque, while two or five numbers give none.
        if (parts.size() < 3 || parts.size() > 4)
            return std::nullopt;
        for (const QJsonValue& part : parts)
            if (!part.isDouble())
                return std::nullopt;
        return RecordingColour{parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toDouble(),
                               parts.size() > 3 ? parts.at(3).toDouble() : 1.0};
    }
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    RecordingColour colour;
    // Pairs each key with the member it fills. A return halfway through drops the partly filled
    // local colour.
    for (const auto& [key, into] : {std::pair{"red", &colour.red}, std::pair{"green", &colour.green},
                                    std::pair{"blue", &colour.blue}}) {
        const QJsonValue part = object.value(QLatin1String(key));
        if (!part.isDouble())
            return std::nullopt;
        *into = part.toDouble();
    }
    // Alpha may be missing and then counts as 1, but a null or text alpha is present with the
    // wrong type and rejects the colour.
    const QJsonValue alpha = object.value(QLatin1String("alpha"));
    if (!alpha.isUndefined() && !alpha.isDouble())
        return std::nullopt;
    colour.alpha = alpha.toDouble(1);
    return colour;
}

// Writes the object form only, so a colour read from an array is stored as an object the next
// time.
QJsonObject RecordingColour::toJson() const
{
    return QJsonObject{{"red", red}, {"green", green}, {"blue", blue}, {"alpha", alpha}};
}

const std::vector<RecordingGradient>& RecordingGradient::presets()
{
    // Built once by the lambda. In each row the first three numbers are the starting colour's red,
    // green and blue, the last three the ending colour's; both ends are opaque and the angle is
    // 315, the same as `fromJson` uses for a missing one.
    static const std::vector<RecordingGradient> made = [] {
        const double stops[12][6] = {
            {0.45, 0.3, 0.98, 0.93, 0.3, 0.75},  {0.2, 0.45, 0.95, 0.3, 0.85, 0.95},
            {1, 0.55, 0.25, 0.95, 0.3, 0.55},    {0.3, 0.8, 0.5, 0.1, 0.6, 0.7},
            {1, 0.85, 0.35, 1, 0.5, 0.3},        {0.15, 0.17, 0.25, 0.35, 0.3, 0.5},
            {0.98, 0.76, 0.85, 0.8, 0.78, 0.99}, {0.05, 0.1, 0.3, 0.45, 0.3, 0.98},
            {0.95, 0.95, 0.97, 0.78, 0.8, 0.86}, {0.1, 0.1, 0.12, 0.3, 0.31, 0.36},
            {0.62, 0.9, 0.8, 0.35, 0.55, 0.95},  {1, 0.4, 0.4, 1, 0.75, 0.3}};
        std::vector<RecordingGradient> list;
        for (const auto& s : stops)
            list.push_back({{s[0], s[1], s[2], 1}, {s[3], s[4], s[5], 1}, 315});
        return list;
    }();
    return made;
}

// Both colours must be readable, otherwise there is no gradient at all. A missing angle is 315,
// but an angle of another type rejects the gradient. The angle may be any number here;
// `RecordingCanvas::cleaned` brings it into one turn.
std::optional<RecordingGradient> RecordingGradient::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<RecordingColour> from = RecordingColour::fromJson(object.value(QLatin1String("from")));
    const std::optional<RecordingColour> to = RecordingColour::fromJson(object.value(QLatin1String("to")));
    const QJsonValue angle = object.value(QLatin1String("angle"));
    if (!from || !to || (!angle.isUndefined() && !angle.isDouble()))
        return std::nullopt;
    return RecordingGradient{*from, *to, angle.toDouble(315)};
}

QJsonObject RecordingGradient::toJson() const
{
    return QJsonObject{{"from", from.toJson()}, {"to", to.toJson()}, {"angle", angle}};
}

// Only the two texts need work, as they may hold line breaks or be of any length; the enums are
// copied.
RecordingFrameStyle RecordingFrameStyle::cleaned() const
{
    RecordingFrameStyle style = *this;
    style.title = oneLine(title);
    style.address = oneLine(address);
    return style;
}

// Gives the space a frame takes around the screen. The window kinds use a fixed bar height in
// points, scaled to pixels: a browser at 2 pixels per point takes 144. The laptop ignores
// `pixelsPerPoint` and grows with the screen.
RecordingFrameInsets RecordingFrameStyle::insets(Kind kind, QSizeF screen, double pixelsPerPoint)
{
    // Zero, negative and non-finite scales count as 1, so an inset can never be negative or NaN.
    const double u = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    switch (kind) {
    case Kind::none:
        return {};
    case Kind::macWindow:
        return {28 * u, 0, 0, 0};
    case Kind::pcWindow:
        return {32 * u, 0, 0, 0};
    case Kind::browser:
        return {72 * u, 0, 0, 0};
    case Kind::laptop: {
        // Each side is raised to at least 1, which keeps an empty or non-finite screen from giving
        // the square root a bad product.
        const double w = std::isfinite(screen.width()) ? std::max(screen.width(), 1.0) : 1;
        const double h = std::isfinite(screen.height()) ? std::max(screen.height(), 1.0) : 1;
        // The geometric mean of the sides makes the laptop's rim depend on the screen's area, not
        // its shape. For 1600×900 it is 1200, so the insets are 26.4, 110.4, 81.6 and 110.4.
        const double s = std::sqrt(w * h);
        return {0.022 * s, 0.092 * s, 0.068 * s, 0.092 * s};
    }
    }
    return {};
}

// Always gives a style: a value that is not an object acts as an empty one, and each field then
// keeps its default. The texts are taken as stored, without the shortening that `cleaned` does.
RecordingFrameStyle RecordingFrameStyle::fromJson(const QJsonValue& value)
{
    RecordingFrameStyle style;
    const QJsonObject object = value.toObject();
    readKind(object, "kind", frameNames, style.kind);
    readKind(object, "look", frameLookNames, style.look);
    readText(object, "title", style.title);
    readText(object, "address", style.address);
    return style;
}

QJsonObject RecordingFrameStyle::toJson() const
{
    return QJsonObject{{"kind", nameOf(frameNames, kind)},
                       {"look", nameOf(frameLookNames, look)},
                       {"title", title},
                       {"address", address}};
}

QString RecordingFrameStyle::raw(Kind kind)
{
    return nameOf(frameNames, kind);
}

QString RecordingFrameStyle::raw(Look look)
{
    return nameOf(frameLookNames, look);
}

// The list is kept by hand, so a new Kind must be added here as well as to `frameNames`.
const std::vector<RecordingFrameStyle::Kind>& RecordingFrameStyle::kinds()
{
    static const std::vector<Kind> all{Kind::none, Kind::macWindow, Kind::pcWindow, Kind::browser, Kind::laptop};
    return all;
}

const std::vector<RecordingFrameStyle::Look>& RecordingFrameStyle::looks()
{
    static const std::vector<Look> all{Look::light, Look::dark};
    return all;
}

RecordingColourLook RecordingColourLook::cleaned() const
{
    RecordingColourLook look = *this;
    // Going through pointers lets one rule serve all five two-sided parts, where 0 is the middle
    // of −1…1: an exposure of 1.7 becomes 1, a NaN becomes 0. The strengths below run from 0
    // upwards.
    for (double* signedPart : {&look.exposure, &look.contrast, &look.saturation, &look.temperature, &look.tint})
        *signedPart = ranged(*signedPart, -1, 1, 0);
    for (double* strength : {&look.vignette, &look.grain})
        *strength = ranged(*strength, 0, 1, 0);
    return look;
}

// Like the frame style, reads any value, keeps the default for each unusable field and leaves the
// ranges to `cleaned`.
RecordingColourLook RecordingColourLook::fromJson(const QJsonValue& value)
{
    RecordingColourLook look;
    const QJsonObject object = value.toObject();
    readKind(object, "kind", colourLookNames, look.kind);
    readNumber(object, "exposure", look.exposure);
    readNumber(object, "contrast", look.contrast);
    readNumber(object, "saturation", look.saturation);
    readNumber(object, "temperature", look.temperature);
    readNumber(object, "tint", look.tint);
    readNumber(object, "vignette", look.vignette);
    readNumber(object, "grain", look.grain);
    readBool(object, "pointerToo", look.pointerToo);
    return look;
}

QJsonObject RecordingColourLook::toJson() const
{
    return QJsonObject{{"kind", nameOf(colourLookNames, kind)},
                       {"exposure", exposure},
                       {"contrast", contrast},
                       {"saturation", saturation},
                       {"temperature", temperature},
                       {"tint", tint},
                       {"vignette", vignette},
                       {"grain", grain},
                       {"pointerToo", pointerToo}};
}

// Never fails: a value that is not an object gives the default canvas. Unlike
// `RecordingCameraStyle::fromJson`, it does not clean its result, so numbers may lie outside their
// ranges until `cleaned` is called.
RecordingCanvas RecordingCanvas::fromJson(const QJsonValue& value)
{
    RecordingCanvas canvas;
    if (!value.isObject())
        return canvas;
    const QJsonObject object = value.toObject();
    readKind(object, "background", backgroundNames, canvas.background);
    if (const auto colour = RecordingColour::fromJson(object.value(QLatin1String("colour"))))
        canvas.colour = *colour;
    if (const auto gradient = RecordingGradient::fromJson(object.value(QLatin1String("gradient"))))
        canvas.gradient = *gradient;
    // A name is taken only from text; a null or a number leaves the default in place.
    for (const auto& [key, into] : {std::pair{"imageFile", &canvas.imageFile},
                                    std::pair{"wallpaperFile", &canvas.wallpaperFile}}) {
        const QJsonValue name = object.value(QLatin1String(key));
        if (name.isString())
            *into = name.toString();
    }
    readNumber(object, "blur", canvas.blur);
    readNumber(object, "padding", canvas.padding);
    readNumber(object, "radius", canvas.radius);
    readKind(object, "corners", cornerNames, canvas.corners);
    readNumber(object, "shadow", canvas.shadow);
    readNumber(object, "shadowSize", canvas.shadowSize);
    readNumber(object, "shadowSoftness", canvas.shadowSoftness);
    readNumber(object, "shadowOpacity", canvas.shadowOpacity);
    readBool(object, "border", canvas.border);
    readNumber(object, "borderWidth", canvas.borderWidth);
    if (const auto colour = RecordingColour::fromJson(object.value(QLatin1String("borderColour"))))
        canvas.borderColour = *colour;
    readNumber(object, "borderOpacity", canvas.borderOpacity);
    readKind(object, "format", formatNames, canvas.format);
    // The crop needs all four numbers. If one is missing, or "crop" is no object, the field is
    // left alone, so a half-read rectangle never arises.
    const QJsonObject crop = object.value(QLatin1String("crop")).toObject();
    const QJsonValue x = crop.value(QLatin1String("x")), y = crop.value(QLatin1String("y")),
                     w = crop.value(QLatin1String("width")), h = crop.value(QLatin1String("height"));
    if (x.isDouble() && y.isDouble() && w.isDouble() && h.isDouble())
        canvas.crop = Crop{x.toDouble(), y.toDouble(), w.toDouble(), h.toDouble()};
    // These flags must survive saving: without them `choose` and `chooseFrame` could apply their
    // starting values again to a reopened recording.
    readBool(object, "backgroundChosen", canvas.backgroundChosen);
    readBool(object, "frameChosen", canvas.frameChosen);
    readNumber(object, "motionBlur", canvas.motionBlur);
    // Assigned without a test, since both readers return a full default for a missing or mistyped
    // value.
    canvas.frame = RecordingFrameStyle::fromJson(object.value(QLatin1String("frame")));
    canvas.colourLook = RecordingColourLook::fromJson(object.value(QLatin1String("colourLook")));
    return canvas;
}

QJsonObject RecordingCanvas::toJson() const
{
    QJsonObject object{{"background", raw(background)}, {"colour", colour.toJson()},
                       {"gradient", gradient.toJson()}};
    // An unset file name, like an unset crop below, writes no key at all, and `fromJson` takes a
    // missing key as nothing to change.
    if (imageFile)
        object.insert("imageFile", *imageFile);
    if (wallpaperFile)
        object.insert("wallpaperFile", *wallpaperFile);
    object.insert("blur", blur);
    object.insert("padding", padding);
    object.insert("radius", radius);
    object.insert("corners", raw(corners));
    object.insert("shadow", shadow);
    object.insert("shadowSize", shadowSize);
    object.insert("shadowSoftness", shadowSoftness);
    object.insert("shadowOpacity", shadowOpacity);
    object.insert("border", border);
    object.insert("borderWidth", borderWidth);
    object.insert("borderColour", borderColour.toJson());
    object.insert("borderOpacity", borderOpacity);
    object.insert("format", raw(format));
    if (crop)
        object.insert("crop", QJsonObject{{"x", crop->x}, {"y", crop->y}, {"width", crop->width},
                                          {"height", crop->height}});
    object.insert("backgroundChosen", backgroundChosen);
    object.insert("frameChosen", frameChosen);
    object.insert("motionBlur", motionBlur);
    object.insert("frame", frame.toJson());
    object.insert("colourLook", colourLook.toJson());
    return object;
}

// Returns a copy and leaves this canvas as it was. The colours, crop, file names, enums and chosen
// flags are carried over unchanged.
RecordingCanvas RecordingCanvas::cleaned() const
{
    RecordingCanvas canvas = *this;
    if (std::isfinite(gradient.angle)) {
        // fmod keeps the sign of the angle, hence the added turn: −45 becomes 315, 765 becomes 45
        // and 360 becomes 0.
        double angle = std::fmod(gradient.angle, 360.0);
        if (angle < 0)
            angle += 360;
        // A tiny negative angle comes back as 360 itself.
        canvas.gradient.angle = angle >= 360 ? 0 : angle;
    } else {
        canvas.gradient.angle = 315;
    }
    // The last argument is used only for numbers that are not finite, and it is not always the
    // lower bound: a border width of 0 becomes 1, but a NaN width becomes 2.
    canvas.blur = ranged(blur, 0, 1, 0);
    canvas.padding = ranged(padding, 0, 0.4, 0);
    canvas.radius = ranged(radius, 0, 40, 0);
    canvas.shadow = ranged(shadow, 0, 1, 0);
    canvas.shadowSize = ranged(shadowSize, 0, 1, 0.5);
    canvas.shadowSoftness = ranged(shadowSoftness, 0, 1, 0.5);
    canvas.shadowOpacity = ranged(shadowOpacity, 0, 1, 0.6);
    canvas.borderWidth = ranged(borderWidth, 1, 20, 2);
    canvas.borderOpacity = ranged(borderOpacity, 0, 1, 0.6);
    canvas.motionBlur = ranged(motionBlur, 0, 1, 0);
    canvas.frame = frame.cleaned();
    canvas.colourLook = colourLook.cleaned();
    return canvas;
}

// Sets the background and, for the first real one on a canvas without padding, gives starting
// padding, radius and shadow so that the background shows around the video. With padding already
// set, say 0.2, all three stay. Choosing `none` changes neither them nor the flag.
void RecordingCanvas::choose(Background kind)
{
    if (kind != Background::none) {
        if (!backgroundChosen && padding == 0) {
            padding = 0.08;
            radius = 12;
            shadow = 0.6;
        }
        // Set after the test above, which needs the old value. From then on a padding the user
        // puts back to 0 stays 0 when another background is chosen.
        backgroundChosen = true;
    }
    background = kind;
}

// Works like `choose` with a flag of its own, but touches only the radius, and only when it is 0;
// a radius of 12 or 20 already there is kept.
void RecordingCanvas::chooseFrame(RecordingFrameStyle::Kind kind)
{
    if (kind != RecordingFrameStyle::Kind::none) {
        if (!frameChosen && radius == 0)
            radius = 12;
        frameChosen = true;
    }
    frame.kind = kind;
}

// Width divided by height, so `tall` gives 0.5625. `automatic` has no fixed ratio and gives none,
// which callers must handle before calculating with it.
std::optional<double> RecordingCanvas::aspect(Format format)
{
    switch (format) {
    case Format::automatic:
        return std::nullopt;
    case Format::wide:
        return 16.0 / 9.0;
    case Format::tall:
        return 9.0 / 16.0;
    case Format::square:
        return 1.0;
    case Format::classic:
        return 4.0 / 3.0;
    case Format::portrait:
        return 3.0 / 4.0;
    }
    return std::nullopt;
}

// The three `raw` overloads give the stored text, not one meant for translation; `toJson` writes
// its enums through them.
QString RecordingCanvas::raw(Background kind) { return nameOf(backgroundNames, kind); }
QString RecordingCanvas::raw(Corners kind) { return nameOf(cornerNames, kind); }
QString RecordingCanvas::raw(Format kind) { return nameOf(formatNames, kind); }

// The text is looked up on each call, so it follows the translator installed at that moment. The
// empty string at the end is reached only by a value outside the enum.
QString RecordingCanvas::label(Background kind)
{
    switch (kind) {
    case Background::none:
        return QCoreApplication::translate("RecordingCanvas", "No background");
    case Background::colour:
        return QCoreApplication::translate("RecordingCanvas", "Colour");
    case Background::gradient:
        return QCoreApplication::translate("RecordingCanvas", "Gradient");
    case Background::image:
        return QCoreApplication::translate("RecordingCanvas", "Image");
    case Background::wallpaper:
        return QCoreApplication::translate("RecordingCanvas", "My wallpaper");
    case Background::blurredVideo:
        return QCoreApplication::translate("RecordingCanvas", "Blurred video");
    }
    return {};
}

QString RecordingCanvas::label(Corners kind)
{
    return kind == Corners::round ? QCoreApplication::translate("RecordingCanvas", "Round")
                                  : QCoreApplication::translate("RecordingCanvas", "Smooth");
}

// Ratios such as "16:9" read the same in every language and are shown as stored; only "auto" needs
// a translated word.
QString RecordingCanvas::label(Format kind)
{
    return kind == Format::automatic ? QCoreApplication::translate("RecordingCanvas", "Auto") : raw(kind);
}

// A hand-kept list like `formats` below: a new case must be added here, to its name table and to
// the switch that handles it.
const std::vector<RecordingCanvas::Background>& RecordingCanvas::backgrounds()
{
    static const std::vector<Background> all{Background::none,  Background::colour,
                                             Background::gradient, Background::image,
                                             Background::wallpaper, Background::blurredVideo};
    return all;
}

const std::vector<RecordingCanvas::Format>& RecordingCanvas::formats()
{
    static const std::vector<Format> all{Format::automatic, Format::wide,    Format::tall,
                                         Format::square,    Format::classic, Format::portrait};
    return all;
}
