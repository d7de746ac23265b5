/*
 * Turns export choices into stored names, labels, pixel sizes and bit rates, and reads stored
 * choices back. The names tie it together: toJson writes them, enumOf compares against them and
 * the memory uses a format's name as its key, so renaming one makes choices already stored fall
 * back to defaults. Reading is lenient within one format's settings, where a bad value costs only
 * itself, but strict for the memory around them, which is refused as a whole.
 */
#include "editor/recording_export_settings.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks at the callers, or the lookup
// finds no translation and returns the source text.
QString exportText(const char* text)
{
    return QCoreApplication::translate("RecordingExport", text);
}

// Compares with the stored names exactly, case included: "mp4" is found, "MP4" gives the fallback.
template <typename Enum, std::size_t N>
Enum enumOf(const QJsonValue& value, const std::array<Enum, N>& cases, Enum fallback)
{
    if (!value.isString())
        return fallback;
    for (Enum candidate : cases)
        if (RecordingExportSettings::name(candidate) == value.toString())
            return candidate;
    return fallback;
}

// JSON numbers are doubles, so the comparison is made in double without rounding first: 30 matches
// a listed 30, while 30.5 or an unlisted 25 gives the fallback.
template <std::size_t N>
int memberOf(const QJsonValue& value, const std::array<int, N>& list, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    for (int candidate : list)
        if (number == candidate)
            return candidate;
    return fallback;
}

bool flagOf(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

double roundAway(double value)
{
    return std::round(value); // std::round takes halves away from zero
}

} // namespace

QString RecordingExportSettings::name(Format format)
{
    // There is no default branch, so a compiler can warn when a new format has no name here.
    switch (format) {
    case Format::mp4: return QStringLiteral("mp4");
    case Format::gif: return QStringLiteral("gif");
    case Format::mov: return QStringLiteral("mov");
    case Format::m4a: return QStringLiteral("m4a");
    }
    return {};
}

QString RecordingExportSettings::name(Destination destination)
{
    return destination == Destination::file ? QStringLiteral("file") : QStringLiteral("clipboard");
}

QString RecordingExportSettings::name(Resolution resolution)
{
    switch (resolution) {
    case Resolution::original: return QStringLiteral("original");
    case Resolution::uhd: return QStringLiteral("4K");
    case Resolution::qhd: return QStringLiteral("1440p");
    case Resolution::fhd: return QStringLiteral("1080p");
    case Resolution::hd: return QStringLiteral("720p");
    }
    return {};
}

QString RecordingExportSettings::name(Quality quality)
{
    switch (quality) {
    case Quality::small: return QStringLiteral("small");
    case Quality::balanced: return QStringLiteral("balanced");
    case Quality::high: return QStringLiteral("high");
    case Quality::best: return QStringLiteral("best");
    }
    return {};
}

QString RecordingExportSettings::name(Codec codec)
{
    return codec == Codec::h264 ? QStringLiteral("h264") : QStringLiteral("hevc");
}

QString RecordingExportSettings::label(Destination destination)
{
    return destination == Destination::file ? exportText(QT_TRANSLATE_NOOP("RecordingExport", "File")) : exportText(QT_TRANSLATE_NOOP("RecordingExport", "Clipboard"));
}

QString RecordingExportSettings::label(Resolution resolution)
{
    // Names such as "1080p" double as labels and aren't translated.
    return resolution == Resolution::original ? exportText(QT_TRANSLATE_NOOP("RecordingExport", "Original")) : name(resolution);
}

QString RecordingExportSettings::label(Quality quality)
{
    switch (quality) {
    case Quality::small: return exportText(QT_TRANSLATE_NOOP("RecordingExport", "Small"));
    case Quality::balanced: return exportText(QT_TRANSLATE_NOOP("RecordingExport", "Balanced"));
    case Quality::high: return exportText(QT_TRANSLATE_NOOP("RecordingExport", "High"));
    case Quality::best: return exportText(QT_TRANSLATE_NOOP("RecordingExport", "Best"));
    }
    return {};
}

// Works out one scale for both sides, caps it, then rounds each side. A 3840 × 2160 canvas at
// 1080p has scale 1080 / 2160 = 0.5 and gives 1920 × 1080.
QSizeF RecordingExportSettings::size(QSizeF canvas) const
{
    // The lower bound also keeps the divisions below from dividing by zero for an empty canvas.
    const double width = std::max(canvas.width(), 2.0);
    const double height = std::max(canvas.height(), 2.0);
    double scale = 1;
    switch (format) {
    case Format::m4a: return QSizeF(0, 0);
    case Format::gif: scale = std::min(gifWidth / width, 1.0); break;
    case Format::mp4:
    case Format::mov: {
        // The lines are measured on the shorter side, so upright recordings work too: 1080 × 1920
        // at 720p becomes 720 × 1280. The original resolution gives 0 here and leaves the scale at
        // 1.
        const double target = lines(resolution);
        if (target > 0)
            scale = std::min(target / std::min(width, height), 1.0);
        break;
    }
    }
    // The cap holds for the longer side and applies even at the original resolution: 5120 × 2880
    // in H.264 is scaled by 0.8 to 4096 × 2304.
    const double cap = format == Format::gif || codec == Codec::h264 ? 4096 : 8192;
    scale = std::min(scale, cap / std::max(width, height));
    // Halving, rounding and doubling gives an even number. A 1366 × 768 canvas as a 720 wide GIF
    // has a height of about 404.8; half of it rounds to 202, so the side is 404. Each side is
    // rounded alone, so the proportions can shift slightly.
    const auto side = [scale](double length) { return std::max(2.0, 2 * roundAway(scale * length / 2)); };
    return QSizeF(side(width), side(height));
}

int RecordingExportSettings::lines(Resolution resolution)
{
    switch (resolution) {
    case Resolution::original: return 0;
    case Resolution::uhd: return 2160;
    case Resolution::qhd: return 1440;
    case Resolution::fhd: return 1080;
    case Resolution::hd: return 720;
    }
    return 0;
}


bool RecordingExportSettings::transparent(bool canvasHasBackground) const
{
    // keepTransparency is on by default and stays set for the other formats, so the format has to
    // be checked along with it.
    return format == Format::mov && keepTransparency && !canvasHasBackground;
}

// Pixels per second times the bits per pixel of the quality. 1920 × 1080 at 30 fps, balanced, is
// 62,208,000 × 0.08, about 5.0 Mbit/s, or about 3.0 Mbit/s with HEVC.
qint64 RecordingExportSettings::videoBitRate(QSizeF size) const
{
    double perPixel = 0.08;
    switch (quality) {
    case Quality::small: perPixel = 0.04; break;
    case Quality::balanced: perPixel = 0.08; break;
    case Quality::high: perPixel = 0.15; break;
    case Quality::best: perPixel = 0.25; break;
    }
    double rate = fps * (size.width() * size.height()) * perPixel;
    if (codec == Codec::hevc)
        rate *= 0.6;
    // Held between 200 kbit/s and 400 Mbit/s; an empty frame size therefore still gives 200,000,
    // not 0.
    rate = rate <= 200'000 ? 200'000 : std::min(rate, 400'000'000.0);
    return qint64(rate);
}

qint64 RecordingExportSettings::audioBitRate() const
{
    switch (quality) {
    case Quality::small: return 96'000;
    case Quality::balanced: return 160'000;
    case Quality::high: return 192'000;
    case Quality::best: return 256'000;
    }
    return 160'000;
}

QJsonObject RecordingExportSettings::toJson() const
{
    // Choices are stored by name, not by enum value, so reordering an enum doesn't change what
    // stored projects mean.
    return QJsonObject{{"format", name(format)},
                       {"destination", name(destination)},
                       {"resolution", name(resolution)},
                       {"fps", fps},
                       {"quality", name(quality)},
                       {"codec", name(codec)},
                       {"keepTransparency", keepTransparency},
                       {"gifWidth", gifWidth},
                       {"gifFps", gifFps},
                       {"burnCaptions", burnCaptions},
                       {"saveSubtitles", saveSubtitles}};
}

// Each key is judged alone: with "fps" 25 and "quality" "high", the rate falls back to 30 and the
// high quality is kept.
RecordingExportSettings RecordingExportSettings::fromJson(const QJsonObject& object)
{
    const RecordingExportSettings defaults;
    RecordingExportSettings settings;
    settings.format = enumOf(object.value("format"), formats, defaults.format);
    settings.destination = enumOf(object.value("destination"), destinations, defaults.destination);
    settings.resolution = enumOf(object.value("resolution"), resolutions, defaults.resolution);
    settings.fps = memberOf(object.value("fps"), frameRates, defaults.fps);
    settings.quality = enumOf(object.value("quality"), qualities, defaults.quality);
    settings.codec = enumOf(object.value("codec"), codecs, defaults.codec);
    settings.keepTransparency = flagOf(object.value("keepTransparency"), defaults.keepTransparency);
    settings.gifWidth = memberOf(object.value("gifWidth"), gifWidths, defaults.gifWidth);
    settings.gifFps = memberOf(object.value("gifFps"), gifFrameRates, defaults.gifFps);
    settings.burnCaptions = flagOf(object.value("burnCaptions"), defaults.burnCaptions);
    settings.saveSubtitles = flagOf(object.value("saveSubtitles"), defaults.saveSubtitles);
    return settings;
}

RecordingExportSettings RecordingExportMemory::settingsFor(RecordingExportSettings::Format format) const
{
    RecordingExportSettings found;
    if (const auto entry = settings.find(RecordingExportSettings::name(format)); entry != settings.end())
        found = entry->second;
    // An entry's own format can differ from its key: fromJson turns an unreadable one into MP4,
    // even under "gif". The format asked for wins.
    found.format = format;
    return found;
}

std::optional<RecordingExportMemory> RecordingExportMemory::remembering(const RecordingExportSettings& chosen) const
{
    // Compared through settingsFor, so choosing plain MP4 defaults on a fresh memory counts as no
    // change. The same settings under another last format do count.
    if (settingsFor(chosen.format) == chosen && last == chosen.format)
        return std::nullopt;
    RecordingExportMemory changed = *this;
    changed.last = chosen.format;
    changed.settings[RecordingExportSettings::name(chosen.format)] = chosen;
    return changed;
}

QJsonObject RecordingExportMemory::toJson() const
{
    QJsonObject table;
    for (const auto& [key, entry] : settings)
        table.insert(key, entry.toJson());
    return QJsonObject{{"last", RecordingExportSettings::name(last)}, {"settings", table}};
}

std::optional<RecordingExportMemory> RecordingExportMemory::fromJson(const QJsonObject& object)
{
    const QJsonValue last = object.value("last");
    const QJsonValue table = object.value("settings");
    if (!last.isString() || !table.isObject())
        return std::nullopt;
    RecordingExportMemory memory;
    bool known = false;
    for (auto format : RecordingExportSettings::formats)
        if (RecordingExportSettings::name(format) == last.toString()) {
            memory.last = format;
            known = true;
        }
    // Without a known last format the whole memory is refused, however good its entries are.
    if (!known)
        return std::nullopt;
    const QJsonObject entries = table.toObject();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        // One entry that isn't an object refuses the whole memory, unlike a bad value inside an
        // entry.
        if (!entry.value().isObject())
            return std::nullopt;
        // Keys aren't checked against the formats, so an entry under an unknown name is kept and
        // written back by toJson.
        memory.settings[entry.key()] = RecordingExportSettings::fromJson(entry.value().toObject());
    }
    return memory;
}

QString RecordingExportError::description() const
{
    switch (kind) {
    case Kind::noSpace:
        return exportText(QT_TRANSLATE_NOOP("RecordingExport", "Not enough space to export: it needs about %1, only %2 free."))
            .arg(recordingExportBytes(needed), recordingExportBytes(free));
    case Kind::cancelled: return exportText(QT_TRANSLATE_NOOP("RecordingExport", "The export was cancelled."));
    case Kind::failed:
        return detail.isEmpty() ? exportText(QT_TRANSLATE_NOOP("RecordingExport", "The export failed.")) : exportText(QT_TRANSLATE_NOOP("RecordingExport", "The export failed: %1")).arg(detail);
    }
    return {};
}

QString recordingExportBytes(qint64 bytes)
{
    // Units step by 1000, not 1024, with one decimal: 1,500,000 bytes read "1.5 MB" in English.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString recordingExportDuration(double seconds)
{
    // Rounded before it is split, so 59.7 s becomes 60 and reads "1 min", not "60 s". Zero,
    // negative and non-finite durations count as one second, which also means the list below is
    // never empty.
    const qint64 whole = std::max<qint64>(1, qint64(std::isfinite(seconds) ? std::round(seconds) : 1));
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 rest = whole % 60;
    QStringList parts;
    if (hours > 0)
        parts << exportText(QT_TRANSLATE_NOOP("RecordingExport", "%1 h")).arg(hours);
    if (minutes > 0)
        parts << exportText(QT_TRANSLATE_NOOP("RecordingExport", "%1 min")).arg(minutes);
    if (rest > 0)
        parts << exportText(QT_TRANSLATE_NOOP("RecordingExport", "%1 s")).arg(rest);
    return parts.join(QLatin1Char(' '));
}
