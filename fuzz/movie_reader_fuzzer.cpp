// The movie readers: any bytes, as a movie file, are opened, described, read picture by picture
// and sound by sound, and decoded track by track, or refused with a reason, without harm and
// in bounded time; a first picture is never larger than the largest allowed.
#include "fuzz_input.h"
#include "media/movie_facts.h"
#include "media/movie_reader.h"
#include "media/track_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz_input::file(QStringLiteral("fuzzed.mov"), fuzz_input::bytes(data, size));
    QString why;
    media::movieFacts(path, &why);
    if (const std::optional<QImage> picture = media::firstPicture(path, 0, &why))
        fuzz_input::expect(qint64(picture->width()) * picture->height() <= media::largestPixels);
    media::MovieReader reader(path);
    if (!reader.isOpen()) {
        fuzz_input::expect(!reader.error().isEmpty());
        return 0;
    }
    int pictures = 0;
    reader.readPictures([&](media::DecodedPicture&&) { return ++pictures < 64; });
    media::MovieReader sound(path);
    int buffers = 0;
    sound.readSound([&](media::DecodedSound&&) { return ++buffers < 64; });
    for (const AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        media::TrackDecoder decoder(path, type);
        if (!decoder.isOpen())
            continue;
        decoder.seek(decoder.duration() / 2);
        for (int i = 0; i < 16 && decoder.next(nullptr); ++i) {
        }
    }
    return 0;
}
