/*
 * Holds the data side of image overlays: reading and writing them as JSON, cutting them to the
 * clips of the edited video, placing them on a frame and bringing a list into range. Reading takes
 * numbers as they come, and `cleaned` is what puts them in range, so the two belong together when
 * a project is loaded. Layout turns stored fractions into frame pixels on demand and leaves the
 * stored values alone. The edits work on copies and give back a new list, or none when the
 * identifier is not found.
 */
#include "editor/tracks/images/recording_images.h"

#include "editor/recording_json_fields.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <numbers>

using RecordingJsonFields::readBool;
using RecordingJsonFields::readNumber;
using RecordingJsonFields::readText;

namespace {

double imageClampedOr(double value, double low, double high, double otherwise)
{
    // Clamping alone would let a value that is not a number through, so that case takes
    // `otherwise`.
    return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

// Half the width and height of the box around the picture turned by `rotation` degrees.
QSizeF imageHalfTurned(QSizeF size, double rotation)
{
    // A 200 × 100 box turned by 90° gives c = 0 and s = 1, so the halves are 50 across and 100
    // down.
    const double a = rotation * std::numbers::pi / 180;
    const double c = std::abs(std::cos(a));
    const double s = std::abs(std::sin(a));
    return {(size.width() * c + size.height() * s) / 2, (size.width() * s + size.height() * c) / 2};
}

double imageKeptInside(double wanted, double half, double length)
{
    // A box as long as the frame or longer has no free range: the low bound below would pass the
    // high one, which std::clamp does not allow. The middle is used instead.
    if (length <= 2 * half)
        return length / 2;
    return std::clamp(wanted, half, length - half);
}

} // namespace

std::optional<QString> RecordingImage::packageFile() const
{
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") || file.contains(QLatin1Char('/'))
        || file.contains(QLatin1Char(':')))
        return std::nullopt;
    return file;
}

QSizeF RecordingImage::addedSize(QSizeF pixels)
{
    const double w = std::max(pixels.width(), 1.0);
    const double h = std::max(pixels.height(), 1.0);
    // Dividing one side by s and multiplying the other keeps the area at 0.15². For 1600 × 900, s
    // = 0.75 and the box is 0.2 × 0.1125.
    const double s = std::sqrt(h / w);
    double width = 0.15 / s;
    double height = 0.15 * s;
    const double larger = std::max(width, height);
    // Both sides shrink by the same factor, so the ratio holds: 1000 × 100 gives about 0.474 ×
    // 0.047, cut to 0.4 × 0.04.
    if (larger > 0.4) {
        width *= 0.4 / larger;
        height *= 0.4 / larger;
    }
    return {width, height};
}

std::optional<RecordingImage> RecordingImage::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue start = object.value(QLatin1String("start"));
    const QJsonValue end = object.value(QLatin1String("end"));
    if (!start.isDouble() || !end.isDouble())
        return std::nullopt;
    RecordingImage image;
    const QUuid id(object.value(QLatin1String("id")).toString());
    // A missing or unreadable identifier leaves the fresh one made with the overlay.
    if (!id.isNull())
        image.id = id;
    image.start = start.toDouble();
    image.end = end.toDouble();
    readText(object, "file", image.file);
    readText(object, "name", image.name);
    readNumber(object, "pixelWidth", image.pixelWidth);
    readNumber(object, "pixelHeight", image.pixelHeight);
    readNumber(object, "x", image.x);
    readNumber(object, "y", image.y);
    readNumber(object, "width", image.width);
    readNumber(object, "height", image.height);
    readBool(object, "keepRatio", image.keepRatio);
    readNumber(object, "rotation", image.rotation);
    readNumber(object, "opacity", image.opacity);
    readBool(object, "flipHorizontally", image.flipHorizontally);
    readBool(object, "flipVertically", image.flipVertically);
    readNumber(object, "fadeIn", image.fadeIn);
    readNumber(object, "fadeOut", image.fadeOut);
    return image;
}

QJsonObject RecordingImage::toJson() const
{
    // The identifier is written in upper case without braces; QUuid reads that form back in
    // `fromJson`.
    return {{"id", id.toString(QUuid::WithoutBraces).toUpper()},
            {"start", start},
            {"end", end},
            {"file", file},
            {"name", name},
            {"pixelWidth", pixelWidth},
            {"pixelHeight", pixelHeight},
            {"x", x},
            {"y", y},
            {"width", width},
            {"height", height},
            {"keepRatio", keepRatio},
            {"rotation", rotation},
            {"opacity", opacity},
            {"flipHorizontally", flipHorizontally},
            {"flipVertically", flipVertically},
            {"fadeIn", fadeIn},
            {"fadeOut", fadeOut}};
}

RecordingImageTrack RecordingImageTrack::fromTrack(const RecordingTrack& track)
{
    RecordingImageTrack images;
    images.shown = track.shown;
    images.hidden = track.hidden;
    // The result can be shorter than `track.items`; `repairImages` compares the two counts to
    // notice dropped entries.
    for (const QJsonValue& stored : track.items)
        if (auto image = RecordingImage::fromJson(stored))
            images.images.push_back(std::move(*image));
    return images;
}

RecordingTrack RecordingImageTrack::toTrack() const
{
    RecordingTrack track;
    track.shown = shown;
    track.hidden = hidden;
    for (const RecordingImage& image : images)
        track.items.append(image.toJson());
    return track;
}

QString RecordingImagePiece::key() const
{
    // An overlay that runs across two clips makes two pieces with the same identifier, so the clip
    // index is needed to tell them apart.
    return image.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(clip);
}

std::vector<RecordingImagePiece> RecordingImagePiece::pieces(const RecordingImageList& images, const RecordingCut& cut)
{
    std::vector<RecordingImagePiece> list;
    for (const RecordingCut::Placed& placed : cut.placed)
        for (const RecordingImage& image : images)
            if (const std::optional<RecordingCut::Placed::Piece> piece = placed.piece(image.start, image.end))
                list.push_back({image, placed.index, piece->start, piece->end, piece->speed});
    return list;
}

namespace RecordingImageLayout {

QSizeF size(const RecordingImage& image, QSizeF frame)
{
    // On a 1920 × 1080 frame a width of 0.15 is 162 pixels; both sides use the shorter side, so
    // equal fractions make a square.
    const double m = std::min(frame.width(), frame.height());
    return {std::max(image.width * m, 1.0), std::max(image.height * m, 1.0)};
}

QPointF inside(QPointF wanted, QSizeF size, double rotation, QSizeF frame)
{
    const QSizeF half = imageHalfTurned(size, rotation);
    return {imageKeptInside(wanted.x(), half.width(), frame.width()), imageKeptInside(wanted.y(), half.height(), frame.height())};
}

QPointF centre(const RecordingImage& image, QSizeF frame)
{
    // The hold applies to the result alone: `x` and `y` keep what was stored, so the same overlay
    // can sit elsewhere on a frame of another shape.
    return inside({image.x * frame.width(), image.y * frame.height()}, size(image, frame), image.rotation, frame);
}

QPointF aligned(const RecordingImage& image, int across, int down, QSizeF frame)
{
    const double w = frame.width();
    const double h = frame.height();
    // On 1920 × 1080 the margin is 43.2. An unturned overlay 162 wide put at the right has its
    // centre at 1920 - 43.2 - 81 = 1795.8, an `x` of about 0.935.
    const double margin = 0.04 * std::min(w, h);
    const QSizeF half = imageHalfTurned(size(image, frame), image.rotation);
    const auto place = [margin](int side, double length, double halfLength) {
        if (side < 0)
            return margin + halfLength;
        if (side > 0)
            return length - margin - halfLength;
        return length / 2;
    };
    // The margin gives way when there is no room for it: a box 1060 high on a frame of 1080 would
    // start at 573.2 for the top place and is held to 550.
    const double cx = imageKeptInside(place(across, w, half.width()), half.width(), w);
    const double cy = imageKeptInside(place(down, h, half.height()), half.height(), h);
    // Back to fractions of the frame, with a divisor of at least 1 so that an empty frame does not
    // divide by zero.
    return {w < 1 ? cx : cx / w, cy / std::max(h, 1.0)};
}

} // namespace RecordingImageLayout

namespace RecordingImageEdits {

RecordingImageList cleaned(const RecordingImageList& images, double recording)
{
    RecordingImageList result;
    for (RecordingImage image : images) {
        if (!std::isfinite(image.start) || !std::isfinite(image.end))
            continue;
        // Cut to the recording before the length test: an overlay from 9.8 to 12 s in a 10 s
        // recording keeps 0.2 s and is dropped.
        image.start = std::max(image.start, 0.0);
        image.end = std::min(image.end, recording);
        // The small allowance keeps an overlay of exactly 0.3 s whose difference comes out a hair
        // short through rounding.
        if (!(image.end - image.start >= 0.3 - 1e-9))
            continue;
        // The pixel size is settled first, because the fallback width and height below are worked
        // out from it.
        image.pixelWidth = std::isfinite(image.pixelWidth) && image.pixelWidth >= 1 ? image.pixelWidth : 1;
        image.pixelHeight = std::isfinite(image.pixelHeight) && image.pixelHeight >= 1 ? image.pixelHeight : 1;
        const QSizeF added = RecordingImage::addedSize({image.pixelWidth, image.pixelHeight});
        image.width = imageClampedOr(image.width, 0.01, 4, added.width());
        image.height = imageClampedOr(image.height, 0.01, 4, added.height());
        image.x = imageClampedOr(image.x, 0, 1, 0.5);
        image.y = imageClampedOr(image.y, 0, 1, 0.5);
        // fmod keeps the sign, so one step is enough to reach -180 to 180: 270 becomes -90, and
        // -200 becomes 160.
        double turn = std::isfinite(image.rotation) ? std::fmod(image.rotation, 360.0) : 0;
        if (turn > 180)
            turn -= 360;
        else if (turn < -180)
            turn += 360;
        image.rotation = turn;
        image.opacity = imageClampedOr(image.opacity, 0, 1, 1);
        image.fadeIn = imageClampedOr(image.fadeIn, 0, 3, 0.4);
        image.fadeOut = imageClampedOr(image.fadeOut, 0, 3, 0.4);
        result.push_back(std::move(image));
    }
    return result;
}

std::optional<RecordingImageList> remove(const RecordingImageList& images, const QUuid& id)
{
    RecordingImageList result;
    for (const RecordingImage& image : images)
        if (image.id != id)
            result.push_back(image);
    // An equal count means that nothing was taken out, which callers see as none rather than as an
    // unchanged list.
    if (result.size() == images.size())
        return std::nullopt;
    return result;
}

std::optional<RecordingImageList> replace(const RecordingImageList& images, const QUuid& id, const QString& file,
                                          const QString& name, QSizeF pixels)
{
    RecordingImageList result = images;
    const auto found = std::find_if(result.begin(), result.end(), [&id](const RecordingImage& image) { return image.id == id; });
    if (found == result.end())
        return std::nullopt;
    // Identifier, times, place, angle and fades stay with the overlay; the picture's own fields
    // change and, if the ratio is kept, one side of the box.
    RecordingImage& image = *found;
    image.file = file;
    image.name = name;
    image.pixelWidth = std::max(pixels.width(), 1.0);
    image.pixelHeight = std::max(pixels.height(), 1.0);
    if (image.keepRatio) {
        // A 0.2 × 0.2 box given a 1600 × 900 picture has q = 0.5625 and becomes 0.2 × 0.1125;
        // given 900 × 1600 it becomes 0.1125 × 0.2. The side that changes can shrink but not grow.
        const double q = image.pixelHeight / image.pixelWidth;
        if (image.height >= image.width * q)
            image.height = image.width * q;
        else
            image.width = image.height / q;
    }
    return result;
}

} // namespace RecordingImageEdits
