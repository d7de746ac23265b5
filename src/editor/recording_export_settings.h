#pragma once

#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <map>
#include <optional>

// What one export of a recording writes (format, destination, size, rate, quality, codec,
// transparency, GIF size and rate, captions), the numbers derived from it, the settings a
// project remembers per format, and the ways an export ends without a file. Plain values.
struct RecordingExportSettings {
    enum class Format { mp4, gif, mov, m4a };
    enum class Destination { file, clipboard };
    enum class Resolution { original, uhd, qhd, fhd, hd };
    enum class Quality { small, balanced, high, best };
    enum class Codec { h264, hevc };

    static constexpr std::array formats{Format::mp4, Format::gif, Format::mov, Format::m4a};
    static constexpr std::array destinations{Destination::file, Destination::clipboard};
    static constexpr std::array resolutions{Resolution::original, Resolution::uhd, Resolution::qhd,
                                            Resolution::fhd, Resolution::hd};
    static constexpr std::array qualities{Quality::small, Quality::balanced, Quality::high, Quality::best};
    static constexpr std::array codecs{Codec::h264, Codec::hevc};
    static constexpr std::array frameRates{24, 30, 60};
    static constexpr std::array gifWidths{480, 720, 960, 1080};
    static constexpr std::array gifFrameRates{10, 15, 20, 30};

    Format format = Format::mp4;
    Destination destination = Destination::file;
    Resolution resolution = Resolution::fhd;
    int fps = 30;
    Quality quality = Quality::balanced;
    Codec codec = Codec::h264;
    bool keepTransparency = true;
    int gifWidth = 720;
    int gifFps = 15;
    bool burnCaptions = true;
    bool saveSubtitles = false;

    bool operator==(const RecordingExportSettings&) const = default;

    // Stored names; a format's name is also the extension of its files.
    static QString name(Format format);
    static QString name(Destination destination);
    static QString name(Resolution resolution);
    static QString name(Quality quality);
    static QString name(Codec codec);
    static QString label(Destination destination);
    static QString label(Resolution resolution);
    static QString label(Quality quality);

    // The output frame in pixels for a canvas of `canvas` pixels: even sides of at least 2,
    // never enlarged; 0 × 0 for sound only.
    QSizeF size(QSizeF canvas) const;
    // How many lines a resolution asks for; 0 for the original.
    static int lines(Resolution resolution);
    // MOV with transparency kept over a canvas without a background.
    bool transparent(bool canvasHasBackground) const;
    // Average video bits per second for frames of `size`.
    qint64 videoBitRate(QSizeF size) const;
    // AAC bits per second of the quality.
    qint64 audioBitRate() const;
    // The frame rate of the picture: `gifFps` for GIF, `fps` otherwise.
    int pictureRate() const { return format == Format::gif ? gifFps : fps; }

    QJsonObject toJson() const;
    // Lenient: each missing or unreadable key takes its default.
    static RecordingExportSettings fromJson(const QJsonObject& object);
};

// The settings last used for each format of one project, and the format used last.
struct RecordingExportMemory {
    RecordingExportSettings::Format last = RecordingExportSettings::Format::mp4;
    std::map<QString, RecordingExportSettings> settings;

    bool operator==(const RecordingExportMemory&) const = default;

    // The entry of `format` (with its format set to `format`), else the defaults of `format`.
    RecordingExportSettings settingsFor(RecordingExportSettings::Format format) const;
    // The memory after the user chose `settings`; none when nothing changes.
    std::optional<RecordingExportMemory> remembering(const RecordingExportSettings& settings) const;

    QJsonObject toJson() const;
    // Both keys required, `last` a format; entries decoded leniently. None otherwise.
    static std::optional<RecordingExportMemory> fromJson(const QJsonObject& object);
};

// How an export ended without its file.
struct RecordingExportError {
    enum class Kind { noSpace, cancelled, failed };
    Kind kind = Kind::failed;
    qint64 needed = 0;
    qint64 free = 0;
    // What the encoder or the file system said, when known; shown after the sentence.
    QString detail;

    static RecordingExportError cancelled() { return {Kind::cancelled, 0, 0, {}}; }
    static RecordingExportError failed(const QString& detail = {}) { return {Kind::failed, 0, 0, detail}; }
    static RecordingExportError noSpace(qint64 needed, qint64 free) { return {Kind::noSpace, needed, free, {}}; }

    bool operator==(const RecordingExportError&) const = default;
    // The sentence for the user.
    QString description() const;
};

// A byte count in decimal units ("2 GB"), as sizes are shown to the user.
QString recordingExportBytes(qint64 bytes);
// Whole seconds (at least one) in hours, minutes and seconds, zero units left out ("1 h 2 min 5 s").
QString recordingExportDuration(double seconds);
