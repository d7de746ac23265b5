#pragma once

#include "editor/recording_canvas.h"
#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>
#include <vector>

// How the letters of a text and the shape behind them are drawn. Sizes count for a frame whose
// shorter side is 1,080 pixels. Read leniently key by key; `cleaned` brings every number into
// its range.
struct RecordingTextLook {
    enum class Alignment { left, centre, right };
    enum class Fill { colour, gradient };
    enum class Background { none, box, pill, marker };
    enum class Arrow { none, down, up, left, right };

    QString font;
    double weight = 0;
    double size = 64;
    double lineHeight = 1.15;
    double letterSpacing = 0;
    Alignment alignment = Alignment::centre;
    Fill fill = Fill::colour;
    RecordingColour colour{1, 1, 1, 1};
    RecordingGradient gradient{{0.45, 0.30, 0.98, 1}, {0.93, 0.30, 0.75, 1}, 0};
    Background background = Background::none;
    RecordingColour backgroundColour{0, 0, 0, 1};
    double backgroundOpacity = 0.7;
    Arrow arrow = Arrow::none;
    double outline = 0;
    RecordingColour outlineColour{0, 0, 0, 1};
    double shadow = 0;
    double glow = 0;
    RecordingColour glowColour{0.45, 0.30, 0.98, 1};
    double opacity = 1;
    double roleSize = 1;
    std::optional<RecordingColour> roleColour;

    bool operator==(const RecordingTextLook&) const = default;

    // Box and pill carry an arrow; none and marker don't.
    static bool hasArrow(Background background)
    {
        return background == Background::box || background == Background::pill;
    }
    RecordingTextLook cleaned() const;
    static RecordingTextLook fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    static const std::vector<Alignment>& alignments();
    static const std::vector<Fill>& fills();
    static const std::vector<Background>& backgrounds();
    static const std::vector<Arrow>& arrows();
    static QString label(Alignment alignment);
    static QString label(Fill fill);
    static QString label(Background background);
    static QString label(Arrow arrow);
};

// A hash over every field of a look, for the picture cache.
std::size_t qHash(const RecordingTextLook& look, std::size_t seed = 0);

// What fills the frame behind a full-screen card.
struct RecordingTextCard {
    enum class Background { canvas, colour, gradient };

    Background background = Background::canvas;
    RecordingColour colour{0.09, 0.08, 0.14, 1};
    RecordingGradient gradient = RecordingGradient::presets().front();

    bool operator==(const RecordingTextCard&) const = default;

    RecordingTextCard cleaned() const;
    static RecordingTextCard fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    static const std::vector<Background>& backgrounds();
    static QString label(Background background);
};

enum class RecordingTextAnimationKind {
    none, fade, slideUp, slideDown, slideLeft, slideRight, pop, zoom, typewriter, wordByWord
};

// One entrance or exit: its kind and its length in played seconds.
struct RecordingTextAnimation {
    RecordingTextAnimationKind kind = RecordingTextAnimationKind::fade;
    double duration = 0.4;

    bool operator==(const RecordingTextAnimation&) const = default;

    static RecordingTextAnimation fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    static const std::vector<RecordingTextAnimationKind>& kinds();
    static QString label(RecordingTextAnimationKind kind);
};

// One text overlay over recording seconds [start, end): drawn over the video, or a full-screen
// card during which the video holds still. `x` places the left edge, centre or right edge of
// its box (by the look's alignment) as a fraction of the frame's width; `y` its middle.
struct RecordingText {
    enum class Layout { onVideo, card };

    QUuid id = QUuid::createUuid();
    double start = 0;
    double end = 0;
    QString content;
    RecordingTextLook look;
    double x = 0.5;
    double y = 0.5;
    RecordingTextAnimation entrance;
    RecordingTextAnimation exit;
    Layout layout = Layout::onVideo;
    RecordingTextCard card;

    bool operator==(const RecordingText&) const = default;

    bool isCard() const { return layout == Layout::card; }
    // The first line that holds more than horizontal white space, trimmed; "" when none does.
    QString firstLine() const;
    // None without a readable "start" and "end".
    static std::optional<RecordingText> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    static const std::vector<Layout>& layouts();
    static QString label(Layout layout);
};

using RecordingTexts = std::vector<RecordingText>;

// Carriage-return line feeds, then lone carriage returns, made line feeds.
QString recordingTextLines(const QString& content);
// The user-perceived characters of `text` (grapheme clusters).
int recordingTextCharacters(const QString& text);

// The text track of a project, read from its stored form.
struct RecordingTextTrack {
    RecordingTexts texts;
    bool shown = false;
    bool hidden = false;

    bool operator==(const RecordingTextTrack&) const = default;

    // The texts in card layout, in track order; none while the track is hidden.
    RecordingTexts cards() const;

    // The stored track read; a list holding a text that can't be read gives no texts, and
    // `problem` (when given) says which.
    static RecordingTextTrack read(const RecordingTrack& stored, QString* problem = nullptr);
    static RecordingTextTrack fromJson(const QJsonValue& value, QString* problem = nullptr);
    QJsonObject toJson() const;
    // The texts as the stored item list.
    static QJsonArray items(const RecordingTexts& texts);
};
