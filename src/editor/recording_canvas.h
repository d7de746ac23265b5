#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// One colour of the editor: sRGB components, nominally 0…1 (not clamped), alpha 1 opaque.
struct RecordingColour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const RecordingColour&) const = default;

    // "#RRGGBB": each component clamped to 0…1 (not finite: 0), times 255, rounded half away
    // from zero; alpha left out.
    QString hex() const;
    // A colour from "#RRGGBB" text (spaces and tabs trimmed at the ends, every "#" removed, six
    // hexadecimal digits left); none for anything else.
    static std::optional<RecordingColour> fromHex(const QString& text);
    // A Qt colour's sRGB components; opaque black for one that has none.
    static RecordingColour fromColor(const QColor& colour);
    QColor toColor() const;
    // The sixteen colours the inspectors' swatches offer, in their order.
    static const std::vector<RecordingColour>& palette();

    // {"red", "green", "blue", "alpha"}; "alpha" may be missing (1). An array [r, g, b(, a)]
    // of older canvases reads too. None when a component is missing or not a number.
    static std::optional<RecordingColour> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// A two-colour linear gradient running at `angle` degrees, counter-clockwise from pointing
// right with y up: 0 left to right, 90 bottom to top, 315 top left to bottom right.
struct RecordingGradient {
    RecordingColour from;
    RecordingColour to;
    double angle = 315;

    bool operator==(const RecordingGradient&) const = default;

    // The twelve gradients the canvas offers; the first is a new canvas's.
    static const std::vector<RecordingGradient>& presets();
    // {"from", "to", "angle"}; "angle" may be missing (315); none without both colours.
    static std::optional<RecordingGradient> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// The room a decorative frame takes on each side of the picture it surrounds.
struct RecordingFrameInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const RecordingFrameInsets&) const = default;
};

// The decorative frame round a recording.
struct RecordingFrameStyle {
    enum class Kind { none, macWindow, pcWindow, browser, laptop };
    enum class Look { light, dark };

    Kind kind = Kind::none;
    Look look = Look::light;
    QString title;
    QString address;

    bool operator==(const RecordingFrameStyle&) const = default;

    static bool hasTitle(Kind kind) { return kind == Kind::macWindow || kind == Kind::pcWindow; }
    // Title and address with every line break made one space and cut to 300 characters.
    RecordingFrameStyle cleaned() const;
    // The room the frame of `kind` takes round a picture of `screen` pixels at
    // `pixelsPerPoint`, in the picture's units.
    static RecordingFrameInsets insets(Kind kind, QSizeF screen, double pixelsPerPoint);

    static RecordingFrameStyle fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
    // The stored texts: "macWindow", "dark".
    static QString raw(Kind kind);
    static QString raw(Look look);
    // Every kind and look, in their order.
    static const std::vector<Kind>& kinds();
    static const std::vector<Look>& looks();
};

// Colour grading: signed adjustments −1…1 and strengths 0…1.
struct RecordingColourLook {
    enum class Kind { none, warm, cool, blackAndWhite, film, bright, soft, night, fresh };

    Kind kind = Kind::none;
    double exposure = 0;
    double contrast = 0;
    double saturation = 0;
    double temperature = 0;
    double tint = 0;
    double vignette = 0;
    double grain = 0;
    bool pointerToo = false;

    bool operator==(const RecordingColourLook&) const = default;

    RecordingColourLook cleaned() const;
    static RecordingColourLook fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// How a recording is presented: what lies behind it, the space round it, its corners, shadow
// and outline, the output's aspect, the part shown, a decorative frame and a colour look.
// Read leniently key by key; `cleaned` forces every number into its range.
struct RecordingCanvas {
    enum class Background { none, colour, gradient, image, wallpaper, blurredVideo };
    enum class Corners { smooth, round };
    enum class Format { automatic, wide, tall, square, classic, portrait };

    // Recording pixels, top-left origin; stored as given.
    struct Crop {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Crop&) const = default;
    };

    Background background = Background::none;
    RecordingColour colour{0.95, 0.95, 0.97, 1};
    RecordingGradient gradient = RecordingGradient::presets().front();
    std::optional<QString> imageFile;
    std::optional<QString> wallpaperFile;
    double blur = 0;
    double padding = 0; // share of the canvas's shorter side on each side
    double radius = 0;  // points of the recorded screen
    Corners corners = Corners::smooth;
    double shadow = 0;
    double shadowSize = 0.5;
    double shadowSoftness = 0.5;
    double shadowOpacity = 0.6;
    bool border = false;
    double borderWidth = 2; // points of the recorded screen
    RecordingColour borderColour{1, 1, 1, 1};
    double borderOpacity = 0.6;
    Format format = Format::automatic;
    std::optional<Crop> crop;
    bool backgroundChosen = false;
    bool frameChosen = false;
    double motionBlur = 0;
    RecordingFrameStyle frame;
    RecordingColourLook colourLook;

    bool operator==(const RecordingCanvas&) const = default;

    static RecordingCanvas fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
    RecordingCanvas cleaned() const;
    // Sets the backdrop; the first backdrop other than none on an unpadded canvas brings
    // padding, corners and a shadow with it.
    void choose(Background kind);
    // Sets the frame's kind; the first frame on a square-cornered canvas rounds the corners.
    void chooseFrame(RecordingFrameStyle::Kind kind);

    // Width over height of a fixed format; none for the automatic one.
    static std::optional<double> aspect(Format format);

    static QString raw(Background kind);
    static QString raw(Corners kind);
    static QString raw(Format kind);
    static QString label(Background kind);
    static QString label(Corners kind);
    static QString label(Format kind);
    static const std::vector<Background>& backgrounds();
    static const std::vector<Format>& formats();
};
