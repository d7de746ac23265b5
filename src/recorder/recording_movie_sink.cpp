/*
 * Connects the recorder's sink interface to the media layer's fragmented movies. The factory
 * creates a movie and wraps it in a sink that owns it, and each call on the sink goes straight to
 * that movie, with its result and error text passed back unchanged.
 */
#include "recorder/recording_movie_sink.h"

namespace {

class FragmentedMovieSink final : public RecordingMovieSink {
public:
    // The movie must not be null, as the methods use it unchecked; the factory methods test for
    // that first.
    explicit FragmentedMovieSink(std::unique_ptr<media::FragmentedMovie> movie)
        : movie_(std::move(movie))
    {
    }
    bool writePicture(const AVFrame& picture, qint64 nanos, QString* error) override
    {
        return movie_->writePicture(picture, nanos, error);
    }
    bool writeSound(const AVFrame& sound, QString* error) override
    {
        return movie_->writeSound(sound, error);
    }
    bool leadInSound(const AVFrame& sound, QString* error) override
    {
        return movie_->leadInSound(sound, error);
    }
    void warm() override { movie_->warm(); }
    bool finish(qint64 endNanos, QString* error) override { return movie_->finish(endNanos, error); }
    void abandon() override { movie_->abandon(); }
    // Without this override the base class would refuse each rename.
    bool moveTo(const QString& path, QString* error) override { return movie_->moveTo(path, error); }

private:
    std::unique_ptr<media::FragmentedMovie> movie_;
};

} // namespace

std::unique_ptr<RecordingMovieSink>
RecordingMovieFactory::createVideo(const QString& path, const media::VideoEncoding& encoding,
                                   QString* error)
{
    auto movie = media::FragmentedMovie::createVideo(path, encoding, error);
    // No sink is made for a failed movie; the caller gets null, and `error` was handed to the
    // media layer to fill in.
    if (!movie)
        return {};
    return std::make_unique<FragmentedMovieSink>(std::move(movie));
}

std::unique_ptr<RecordingMovieSink>
RecordingMovieFactory::createSound(const QString& path, const media::SoundEncoding& encoding,
                                   QString* error)
{
    auto movie = media::FragmentedMovie::createSound(path, encoding, error);
    if (!movie)
        return {};
    return std::make_unique<FragmentedMovieSink>(std::move(movie));
}

std::shared_ptr<RecordingMovieFactory> RecordingMovieFactory::movies()
{
    // Created once, on the first call, and shared by all callers.
    static const auto factory = std::make_shared<RecordingMovieFactory>();
    return factory;
}
