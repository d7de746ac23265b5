#pragma once

#include "editor/recording_canvas.h"
#include "editor/recording_edit_state.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

// The captions of a project as plain values: words with their times, captions, the caption
// track with its flags and the look captions are drawn with. All times are seconds of the
// recording (not of the edited output). The track is stored in the project's edits under
// "captions".

// A text of the captions (marked with QT_TRANSLATE_NOOP in the context "RecordingCaptions")
// in the interface's language.
QString recordingCaptionText(const char* source);

// One spoken or typed word; a start or end that is not a number means its timing is unknown.
struct RecordingCaptionWord {
    QString text;
    double start = qQNaN();
    double end = qQNaN();

    // Times compare bit for bit, so that two words both without timing are equal.
    bool operator==(const RecordingCaptionWord& other) const;

    // Never fails: a missing or unreadable field takes its default.
    static RecordingCaptionWord fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

struct RecordingCaption {
    QUuid id = QUuid::createUuid();
    double start = 0;
    double end = 0;
    std::vector<RecordingCaptionWord> words;

    bool operator==(const RecordingCaption&) const = default;

    // The texts of the words, in order, and joined by one space.
    QStringList texts() const;
    QString text() const;

    // "start" and "end" are required; a missing or unreadable "id" gives a new identity.
    static std::optional<RecordingCaption> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

using RecordingCaptions = std::vector<RecordingCaption>;

// How captions are drawn.
struct RecordingCaptionLook {
    enum class Style { plain, boxed, outline, bold, highlightWord };
    static constexpr std::array styles{Style::plain, Style::boxed, Style::outline, Style::bold,
                                       Style::highlightWord};
    // Nine places on a three-by-three grid, then a free one.
    enum class Place {
        topLeft, topCentre, topRight, middleLeft, middle, middleRight, bottomLeft, bottomCentre,
        bottomRight, free
    };
    static constexpr std::array places{Place::topLeft,    Place::topCentre,   Place::topRight,
                                       Place::middleLeft, Place::middle,      Place::middleRight,
                                       Place::bottomLeft, Place::bottomCentre, Place::bottomRight,
                                       Place::free};

    Style style = Style::boxed;
    // Empty: the system font; "system-serif", "system-rounded", "system-monospaced": the
    // system font in that design; otherwise a family name.
    QString font;
    // Points on a frame whose shorter side is 1,080 pixels.
    double size = 46;
    RecordingColour colour{1, 1, 1, 1};
    RecordingColour backgroundColour{0.07, 0.07, 0.09, 1};
    double backgroundOpacity = 0.78;
    bool highlight = false;
    RecordingColour highlightColour{0.45, 0.3, 0.98, 1};
    Place place = Place::bottomCentre;
    // The free place: the block's bottom centre as fractions of the frame.
    double x = 0.5;
    double y = 0.9;
    bool uppercase = false;
    double fade = 0.15;

    bool operator==(const RecordingCaptionLook&) const = default;

    // Every number made safe: the size within 16…160 (46 when not finite), each colour's
    // components within 0…1 (the field's default colour when one is not finite), the
    // opacity, place fractions and fade within 0…1.
    RecordingCaptionLook cleaned() const;
    // The style with its own colours and sizes; font, highlight colour, place, position,
    // capitals and fade kept.
    void apply(Style chosen);

    static QString raw(Style style);
    static QString raw(Place place);
    static QString label(Style style);
    static QString label(Place place);

    // Never fails on a field: each missing or unreadable one takes its default alone; none
    // only when the value is not an object. Not clamped (see `cleaned`).
    static std::optional<RecordingCaptionLook> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// The captions of a project with their flags.
struct RecordingCaptionTrack {
    RecordingCaptions captions;
    // The row stays on the timeline while empty.
    bool shown = false;
    // Kept but not drawn into the preview and the export.
    bool hidden = false;
    RecordingCaptionLook look;
    // The locale identifier the captions were recognised in; empty: none given.
    QString language;
    // Changed by hand since they were made.
    bool edited = false;

    bool operator==(const RecordingCaptionTrack&) const = default;

    // Why a stored track was read without its captions, when it was.
    enum class Damage { none, notAnObject, unreadableCaption };
    // Each key optional and read alone; one unreadable caption leaves the whole list out
    // (`damage` says so). None only when the value is not an object.
    static std::optional<RecordingCaptionTrack> fromJson(const QJsonValue& value, Damage* damage = nullptr);
    QJsonObject toJson() const;

    // The track as the editor's effects keep it, and back; an unreadable track reads as the
    // default one.
    static RecordingCaptionTrack fromTrack(const RecordingTrack& track, Damage* damage = nullptr);
    RecordingTrack toTrack() const;
};
