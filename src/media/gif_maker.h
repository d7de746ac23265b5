#pragma once

#include <QString>

#include <functional>

// Turns a movie into a looping animated GIF: pictures taken at a steady rate from one
// sequential decode of the movie (the latest picture at or before each moment), scaled down to
// fit `maxWidth` by 4 × `maxWidth` pixels (never enlarged), reduced to a palette of their own
// (libavfilter's palettegen and paletteuse) and encoded by libavcodec's GIF encoder.
namespace media {

struct GifResult {
    // Frames written; 0 when nothing was (the file at `gif` is then unusable).
    int frames = 0;
    QString error;
};

// Writes the GIF at `gif` (replacing a file there): whole seconds of the movie times `fps`
// frames, at least one, each of 1 / `fps` seconds (delays in hundredths, rounded so that they
// add up to the movie's time).
// `going`, when given, is asked before each frame and stops the conversion (nothing usable
// written) when it answers false.
GifResult makeGif(const QString& movie, const QString& gif, int maxWidth, double fps,
                  const std::function<bool(qint64 frame)>& going = {});

} // namespace media
