/*
 * Saves an edited picture with its annotations, framing and point scale as a property list, and
 * loads it back. encode turns the picture into PNG bytes, each annotation into a map through
 * StoredAnnotation::store, and the framing into JSON and then property-list values; decode runs
 * the same steps backwards and checks the type of each value before using it. Loading tells two
 * failures apart: a record of the wrong form fails the whole document, while a well-formed one
 * whose content cannot be used is left out. read and decode both apply the file size limit, and
 * writeFile stores bytes that are already encoded.
 */
#include "markup/snap_document.h"

#include "core/picture_reads.h"
#include "markup/framing_coding.h"
#include "markup/text_archive.h"
#include "platform/property_list.h"
#include "settings/json_coding.h"
#include "settings/rgba.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <array>
#include <cmath>

namespace {

// These names are what files contain. Changing one makes restore() leave out the annotations saved
// under the old name, and a kind without an entry is stored with an empty name.
constexpr std::array storedKinds{
    std::pair{AnnotationKind::text, "text"},
    std::pair{AnnotationKind::counter, "counter"},
    std::pair{AnnotationKind::emoji, "emoji"},
    std::pair{AnnotationKind::image, "image"},
    std::pair{AnnotationKind::shape, "shape"},
    std::pair{AnnotationKind::pen, "pen"},
    std::pair{AnnotationKind::highlighter, "highlighter"},
    std::pair{AnnotationKind::arrow, "arrow"},
    std::pair{AnnotationKind::rectangle, "rectangle"},
    std::pair{AnnotationKind::ellipse, "ellipse"},
    std::pair{AnnotationKind::blur, "blur"},
    std::pair{AnnotationKind::spotlight, "spotlight"},
    std::pair{AnnotationKind::magnifier, "magnifier"},
};

QString storedKindName(AnnotationKind kind)
{
    for (const auto& [item, name] : storedKinds) {
        if (item == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

// A property-list value as JSON for the settings' coders; data and dates have no JSON form and
// become null, which no coder takes for a value.
QJsonValue jsonOfStored(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        // Goes down through nested maps and lists, so a value without a JSON form becomes null in
        // its own place and the rest is kept.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), jsonOfStored(it.value()));
        return object;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : value.toList())
            array.append(jsonOfStored(item));
        return array;
    }
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool();
    // Whole numbers stay 64-bit integers here instead of passing through double, which is exact
    // only up to 2^53.
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    default:
        return QJsonValue::Null;
    }
}

// The numeric check is by stored type, not by convertibility: the string "1" or a boolean is
// refused, though QVariant could convert both.
bool isStoredInteger(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
}

// A whole number is accepted where a real is expected, so a width stored as 4 reads the same as
// 4.0.
bool isStoredReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || isStoredInteger(value);
}

// The framing record as property-list values: its lengths and strengths as reals, a gradient's
// index as an integer, whatever JSON made of their numbers.
QVariant storedFraming(const QJsonValue& json, const QString& key = {})
{
    // Keys whose numbers are written as reals. JSON does not tell 4 from 4.0, so the key has to
    // decide. A new framing value that can have a fraction must be added here, because toInteger()
    // below gives 0 for a number such as 0.5.
    static const QSet<QString> reals{QStringLiteral("blur"), QStringLiteral("padding"),
                                     QStringLiteral("cornerRadius"), QStringLiteral("shadow"),
                                     QStringLiteral("border")};
    if (json.isObject()) {
        QVariantMap map;
        const QJsonObject object = json.toObject();
        // Each member is converted under its own key, so the names in the list above apply at any
        // depth of nested objects.
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), storedFraming(it.value(), it.key()));
        return map;
    }
    if (json.isDouble())
        return reals.contains(key) ? QVariant(json.toDouble()) : QVariant(json.toInteger());
    return json.toVariant();
}

QVariantList storedPoints(const QList<QPointF>& points)
{
    QVariantList list;
    list.reserve(points.size());
    // The pair is wrapped in a QVariant to be added as one item. Appending a bare QVariantList
    // would join its two numbers to the outer list instead.
    for (QPointF point : points)
        list.append(QVariant(QVariantList{point.x(), point.y()}));
    return list;
}

// One malformed item refuses the whole list, so points never shift to another's index. An empty
// list is valid and gives no points.
std::optional<QList<QPointF>> restoredPoints(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<QPointF> points;
    const QVariantList list = value.toList();
    points.reserve(list.size());
    for (const QVariant& item : list) {
        if (item.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        const QVariantList pair = item.toList();
        if (pair.size() != 2 || !isStoredReal(pair[0]) || !isStoredReal(pair[1]))
            return std::nullopt;
        points.append({pair[0].toDouble(), pair[1].toDouble()});
    }
    return points;
}

RGBA rgbaOf(const QColor& colour)
{
    // An invalid colour is stored as black, and one in another colour model is converted first,
    // since the parts are read as red, green and blue.
    const QColor rgb = colour.isValid() ? colour.toRgb() : QColor(Qt::black);
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

} // namespace

// --- StoredAnnotation ---

namespace StoredAnnotation {

// Writes the keys that restore() requires for every kind, then the one that belongs to the kind,
// then rotation and adjustments when they differ from their defaults. Kinds without a case, such
// as pen or blur, are fully described by the common keys.
QVariantMap store(const Annotation& a)
{
    // The style's keys are written in their own order.
    const QVariant style =
        QVariant::fromValue(platform::PropertyList::OrderedDictionary{a.style.encoded()});
    QVariantMap record{
        {QStringLiteral("kind"), storedKindName(a.kind)},
        {QStringLiteral("points"), storedPoints(a.points)},
        {QStringLiteral("color"), rgbaOf(a.color).hex()},
        {QStringLiteral("width"), a.width},
        {QStringLiteral("style"), style},
        {QStringLiteral("hidden"), a.hidden},
    };
    switch (a.kind) {
    case AnnotationKind::text:
        record.insert(QStringLiteral("text"), TextArchive::encode(a.text));
        break;
    case AnnotationKind::counter:
        record.insert(QStringLiteral("number"), a.number);
        break;
    case AnnotationKind::emoji:
        record.insert(QStringLiteral("emoji"), a.emoji);
        break;
    case AnnotationKind::image:
        // If the picture cannot be written as PNG, the key is left out and the record is still
        // stored; restore() then drops that annotation on loading.
        if (const std::optional<QByteArray> bytes = SnapDocument::png(a.image))
            record.insert(QStringLiteral("image"), *bytes);
        break;
    case AnnotationKind::shape:
        record.insert(QStringLiteral("shape"), SnapShapes::name(a.shape));
        break;
    default:
        break;
    }
    // A missing key reads back as 0, so nothing is lost by leaving it out.
    if (a.rotation != 0)
        record.insert(QStringLiteral("rotation"), a.rotation);
    if (!a.adjustments.isEmpty()) {
        QVariantList adjustments;
        for (double value : a.adjustments)
            adjustments.append(value);
        record.insert(QStringLiteral("adjustments"), adjustments);
    }
    return record;
}

// Checks types first, then the kind, then the kind's own content, and finally that the numbers are
// finite. Damaged makes decode() refuse the whole document, dropped loses just this annotation,
// and out is written only when the result is annotation.
Restored restore(const QVariantMap& record, Annotation& out)
{
    // The required keys, each of its type.
    const QVariant kind = record.value(QStringLiteral("kind"));
    const QVariant color = record.value(QStringLiteral("color"));
    const QVariant width = record.value(QStringLiteral("width"));
    const QVariant style = record.value(QStringLiteral("style"));
    const QVariant hidden = record.value(QStringLiteral("hidden"));
    if (kind.typeId() != QMetaType::QString || color.typeId() != QMetaType::QString ||
        !isStoredReal(width) || style.typeId() != QMetaType::QVariantMap ||
        hidden.typeId() != QMetaType::Bool)
        return Restored::damaged;
    const std::optional<QList<QPointF>> points =
        restoredPoints(record.value(QStringLiteral("points")));
    const std::optional<RGBA> rgba = RGBA::fromHex(color.toString());
    const std::optional<AnnotationStyle> decodedStyle = AnnotationStyle::decoded(style.toMap());
    if (!points || !rgba || !decodedStyle)
        return Restored::damaged;

    // The optional keys: absent, or of their type.
    auto optional = [&](const char* key, auto isType) -> std::optional<QVariant> {
        // Gives three outcomes: a missing key yields an invalid QVariant inside a filled optional,
        // a value of the right type yields itself, and one of the wrong type yields an empty
        // optional. Hence the two tests below: the optional itself for damage, isValid() for
        // presence.
        const auto it = record.constFind(QLatin1String(key));
        if (it == record.cend())
            return QVariant();
        return isType(*it) ? std::optional(*it) : std::nullopt;
    };
    const auto isData = [](const QVariant& v) { return v.typeId() == QMetaType::QByteArray; };
    const auto isString = [](const QVariant& v) { return v.typeId() == QMetaType::QString; };
    const auto isList = [](const QVariant& v) { return v.typeId() == QMetaType::QVariantList; };
    const std::optional<QVariant> text = optional("text", isData);
    const std::optional<QVariant> number = optional("number", isStoredInteger);
    const std::optional<QVariant> emoji = optional("emoji", isString);
    const std::optional<QVariant> image = optional("image", isData);
    const std::optional<QVariant> shape = optional("shape", isString);
    const std::optional<QVariant> rotation = optional("rotation", isStoredReal);
    const std::optional<QVariant> adjustments = optional("adjustments", isList);
    // Applies to every kind, so a counter that carries a "text" key of the wrong type is damaged
    // too, although it would not use the text.
    if (!text || !number || !emoji || !image || !shape || !rotation || !adjustments)
        return Restored::damaged;
    QList<double> adjustmentValues;
    // A missing key holds an invalid QVariant, whose toList() is empty, so the loop is skipped.
    for (const QVariant& value : adjustments->toList()) {
        if (!isStoredReal(value))
            return Restored::damaged;
        adjustmentValues.append(value.toDouble());
    }

    Annotation a;
    bool known = false;
    for (const auto& [item, name] : storedKinds) {
        if (kind.toString() == QLatin1String(name)) {
            a.kind = item;
            known = true;
        }
    }
    // Tested after the type checks, so a record of an unknown kind must still be well formed to be
    // passed over without failing the document.
    if (!known)
        return Restored::dropped;
    switch (a.kind) {
    case AnnotationKind::shape: {
        const std::optional<SnapShape> libraryShape =
            shape->isValid() ? SnapShapes::fromName(shape->toString()) : std::nullopt;
        // Covers both a missing shape name and one the library does not know, as there is nothing
        // to draw in either case.
        if (!libraryShape)
            return Restored::dropped;
        a.shape = *libraryShape;
        break;
    }
    case AnnotationKind::text: {
        const std::optional<RichText> rich =
            text->isValid() ? TextArchive::decode(text->toByteArray()) : std::nullopt;
        if (!rich)
            return Restored::dropped;
        a.text = *rich;
        break;
    }
    case AnnotationKind::counter:
        // A counter without a number is kept and counts as 1, and an emoji annotation without its
        // key likewise gets a default; text, shape and image have no such fallback.
        a.number = number->isValid() ? number->toLongLong() : 1;
        break;
    case AnnotationKind::emoji:
        a.emoji = emoji->isValid() ? emoji->toString() : QStringLiteral("\U0001F44D");
        break;
    case AnnotationKind::image: {
        // Goes through the same decoder as the main picture, so its size limit holds for each
        // embedded image as well.
        const std::optional<QImage> picture =
            image->isValid() ? SnapDocument::decodePicture(image->toByteArray()) : std::nullopt;
        if (!picture)
            return Restored::dropped;
        a.image = *picture;
        break;
    }
    default:
        break;
    }
    a.points = *points;
    a.color = QColor::fromRgbF(float(rgba->red), float(rgba->green), float(rgba->blue),
                               float(rgba->opacity));
    a.width = width.toDouble();
    a.style = *decodedStyle;
    a.hidden = hidden.toBool();
    a.rotation = rotation->isValid() ? rotation->toDouble() : 0.0;
    a.adjustments = adjustmentValues;

    // Numbers that are not numbers would reach the geometry and the painter.
    bool finite = std::isfinite(a.width) && std::isfinite(a.rotation);
    for (QPointF point : a.points)
        finite = finite && std::isfinite(point.x()) && std::isfinite(point.y());
    for (double value : a.adjustments)
        finite = finite && std::isfinite(value);
    // One infinite or NaN value in the width, rotation, points or adjustments is enough to leave
    // the annotation out.
    if (!finite)
        return Restored::dropped;
    // Moved over as the last step, so the caller's annotation is unchanged after any other result.
    out = std::move(a);
    return Restored::annotation;
}

} // namespace StoredAnnotation

// --- SnapDocument ---

std::optional<QByteArray> SnapDocument::png(const QImage& picture)
{
    // Makes a document without a picture fail in encode() instead of being stored with empty image
    // data.
    if (picture.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Fails, for example, when the PNG image plugin is not available to Qt.
    if (!writer.write(picture))
        return std::nullopt;
    return bytes;
}

std::optional<QImage> SnapDocument::decodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    allowPictureReadsOf(maxPictureBytes);
    QImageReader reader(&buffer);
    // The bytes come with no file name, so the format is recognised from the data alone.
    reader.setDecideFormatFromContent(true);
    // The size is asked for before the pixels are decoded, so an oversized picture is refused
    // without allocating memory for it. A format whose reader cannot tell its size in advance is
    // refused as well.
    const QSize size = reader.size();
    // Counts 4 bytes per pixel. The conversion to qint64 has to come before the multiplication:
    // 50000 by 50000 pixels make 10,000,000,000 bytes, which does not fit in an int.
    if (!size.isValid() || size.isEmpty() ||
        qint64(size.width()) * size.height() * 4 > maxPictureBytes)
        return std::nullopt;
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::optional<QByteArray> SnapDocument::encode() const
{
    const std::optional<QByteArray> bytes = png(picture);
    if (!bytes)
        return std::nullopt;
    QVariantList stored;
    stored.reserve(annotations.size());
    for (const Annotation& annotation : annotations)
        stored.append(StoredAnnotation::store(annotation));
    const QJsonValue framingJson = encodeJson(framing);
    // storedFraming() would turn another kind of value into something other than a map, which
    // decode() refuses, so encoding stops here.
    if (!framingJson.isObject())
        return std::nullopt;
    return platform::PropertyList::encode({
        {QStringLiteral("version"), version},
        {QStringLiteral("picture"), *bytes},
        {QStringLiteral("annotations"), stored},
        {QStringLiteral("framing"), storedFraming(framingJson)},
        {QStringLiteral("pointScale"), pointScale},
    });
}

std::optional<SnapDocument> SnapDocument::decode(const QByteArray& data)
{
    // Repeated from read(), because decode() can also be called with bytes that did not come from
    // there.
    if (data.size() > maxFileBytes)
        return std::nullopt;
    const std::optional<QVariantMap> root = platform::PropertyList::decode(data);
    if (!root)
        return std::nullopt;
    const QVariant version = root->value(QStringLiteral("version"));
    const QVariant picture = root->value(QStringLiteral("picture"));
    const QVariant annotations = root->value(QStringLiteral("annotations"));
    const QVariant framing = root->value(QStringLiteral("framing"));
    const QVariant pointScale = root->value(QStringLiteral("pointScale"));
    // All five keys are required. A missing one gives an invalid QVariant, which fails its type
    // test just as a wrong type does.
    if (!isStoredInteger(version) || picture.typeId() != QMetaType::QByteArray ||
        annotations.typeId() != QMetaType::QVariantList ||
        framing.typeId() != QMetaType::QVariantMap || !isStoredReal(pointScale))
        return std::nullopt;

    SnapDocument document;
    document.version = version.toLongLong();
    document.pointScale = pointScale.toDouble();
    // Turns the property-list map back into JSON so that the settings' own decoder can judge it;
    // framing that it refuses fails the document.
    const std::optional<Framing> decodedFraming = decodeJson<Framing>(jsonOfStored(framing));
    if (!decodedFraming)
        return std::nullopt;
    document.framing = *decodedFraming;

    for (const QVariant& item : annotations.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        // A fresh annotation for each record, so nothing carries over from the one before.
        Annotation annotation;
        switch (StoredAnnotation::restore(item.toMap(), annotation)) {
        case StoredAnnotation::Restored::annotation:
            document.annotations.append(std::move(annotation));
            break;
        // Skipped without a trace: the annotations after it move up one place, and the order of
        // the others stays the same.
        case StoredAnnotation::Restored::dropped:
            break;
        case StoredAnnotation::Restored::damaged:
            return std::nullopt;
        }
    }
    // Last, as the costliest step.
    const std::optional<QImage> decoded = decodePicture(picture.toByteArray());
    // A document without its picture is of no use, so this fails the load even when the
    // annotations were restored.
    if (!decoded)
        return std::nullopt;
    document.picture = *decoded;
    return document;
}

// Puts the document beside the picture, under the same base name. For "photo.png" the name's 9
// characters less 3 for the suffix and 1 for the dot leave "photo", so the result is
// "photo.snapdoc". Only the last suffix goes: "shot.v2.png" becomes "shot.v2.snapdoc". A name
// without a suffix is kept whole.
QString SnapDocument::pathFor(const QString& picturePath)
{
    const QFileInfo info(picturePath);
    const QString base =
        info.suffix().isEmpty()
            ? info.fileName()
            : info.fileName().left(info.fileName().size() - info.suffix().size() - 1);
    return info.dir().filePath(base + QStringLiteral(".snapdoc"));
}

std::optional<SnapDocument> SnapDocument::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return std::nullopt;
    // Asks for one byte more than the limit, so a file that grew after the size check, or whose
    // size was not reported in full, is noticed below instead of being cut off silently.
    const QByteArray data = file.read(maxFileBytes + 1);
    if (data.size() > maxFileBytes)
        return std::nullopt;
    return decode(data);
}

// QSaveFile writes to a temporary file and puts it in place of the target on commit(), so a
// failure leaves an existing document as it was.
bool SnapDocument::writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // The order matters: commit() is reached only after all bytes were accepted. When an earlier
    // step fails, the temporary file is discarded as the object goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The error text is optional; callers that need just the result may pass null. It is not
        // touched on success.
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
