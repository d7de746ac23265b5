/*
 * Starts movie pieces that log what is written to them and encode nothing. Starting one creates an
 * empty file, adds a Piece to the shared FakeMovies and returns a sink holding that entry's index.
 * The sink reports back through change(), which takes the mutex, so a test can read pieces() from
 * another thread. Entries are only ever appended, so an index stays valid. Each sink keeps a plain
 * reference to its FakeMovies, which must outlive it.
 */
#include "fake_movies.h"

#include <sched.h>

class FakeSink final : public RecordingMovieSink {
public:
    FakeSink(FakeMovies& movies, size_t index, QString path)
        : movies_(movies), index_(index), path_(std::move(path))
    {
        ++movies_.liveSinks_;
    }
    ~FakeSink() override { --movies_.liveSinks_; }
    void warm() override
    {
        // Warming after a picture was logged sets this back to false, even if an earlier call had
        // set it.
        movies_.change(index_, [](FakeMovies::Piece& p) { p.warmed = p.pictureNanos.empty(); });
    }
    bool writePicture(const AVFrame&, qint64 nanos, QString* error) override
    {
        // The gate comes before the failure check, so a failure set while a write is held, before
        // openGate(), applies to that write.
        movies_.waitAtGate();
        if (movies_.writeFails) {
            *error = *movies_.writeFails;
            return false;
        }
        movies_.change(index_, [&](FakeMovies::Piece& p) { p.pictureNanos.push_back(nanos); });
        return true;
    }
    bool writeSound(const AVFrame& sound, QString*) override
    {
        movies_.waitAtGate();
        movies_.change(index_, [&](FakeMovies::Piece& p) { p.soundFrames.push_back(sound.nb_samples); });
        return true;
    }
    bool finish(qint64 endNanos, QString* error) override
    {
        if (movies_.finishWaitsAtGate)
            movies_.waitAtGate();
        if (movies_.finishFails) {
            *error = *movies_.finishFails;
            return false;
        }
        movies_.change(index_, [&](FakeMovies::Piece& p) { p.finishedAt = endNanos; });
        return true;
    }
    bool moveTo(const QString& path, QString* error) override
    {
        // A failed rename gives this message whatever the cause, and the path and logged name stay
        // as they were.
        if (QFileInfo::exists(path) || !QFile::rename(path_, path)) {
            *error = QStringLiteral("the name is taken");
            return false;
        }
        // Must follow the file, or a later abandon() would remove the old path.
        path_ = path;
        movies_.change(index_, [&](FakeMovies::Piece& p) { p.name = QFileInfo(path).fileName(); });
        return true;
    }
    void abandon() override
    {
        // Only the file goes; the log entry stays, marked as abandoned.
        QFile::remove(path_);
        movies_.change(index_, [&](FakeMovies::Piece& p) { p.abandoned = true; });
    }

private:
    FakeMovies& movies_;
    size_t index_;
    QString path_;
};

std::unique_ptr<RecordingMovieSink> FakeMovies::createVideo(const QString& path,
                                                            const media::VideoEncoding& encoding,
                                                            QString* error)
{
    // While held here, neither the file nor a log entry exists yet.
    if (createWaitsAtGate)
        waitAtGate();
    if (failingCodec && *failingCodec == encoding.codec) {
        *error = QStringLiteral("no encoder for that");
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return {};
    }
    Piece piece;
    piece.name = QFileInfo(path).fileName();
    piece.video_encoding = encoding;
    // Zero asks about the calling thread, so this must run on the thread that starts the piece.
    piece.startedAsBulkWork = sched_getscheduler(0) == SCHED_BATCH;
    return std::make_unique<FakeSink>(*this, add(piece), path);
}

std::unique_ptr<RecordingMovieSink> FakeMovies::createSound(const QString& path,
                                                            const media::SoundEncoding& encoding,
                                                            QString* error)
{
    if (soundFails) {
        *error = QStringLiteral("no sound encoder");
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return {};
    }
    Piece piece;
    piece.name = QFileInfo(path).fileName();
    piece.video = false;
    piece.sound_encoding = encoding;
    return std::make_unique<FakeSink>(*this, add(piece), path);
}
