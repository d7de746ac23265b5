#pragma once

#include "recorder/recording_movie_sink.h"
#include "recorder/recording_take.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

// Piece files that record what the writers hand them instead of encoding it. Each creates an
// empty file at its path (removed when the piece is given up), can be held up at a gate (a
// stalled encoder or disk), and can be told to fail.
class FakeMovies final : public RecordingMovieFactory {
public:
    struct Piece {
        QString name;
        bool video = true;
        media::VideoEncoding video_encoding;
        media::SoundEncoding sound_encoding;
        std::vector<qint64> pictureNanos;
        std::vector<int> soundFrames;
        std::optional<qint64> finishedAt;
        bool abandoned = false;
        // Warmed before its first picture.
        bool warmed = false;
        // Started on a thread marked as bulk work (platform::markThreadAsBulkWork).
        bool startedAsBulkWork = false;
    };

    // Video pieces in this codec, or sound pieces, fail to start.
    std::optional<media::VideoCodec> failingCodec;
    bool soundFails = false;
    // Writing a sample, or finishing a piece, is refused with this message (which may be empty:
    // refused without a word).
    std::optional<QString> writeFails;
    std::optional<QString> finishFails;

    void closeGate()
    {
        std::lock_guard lock(mutex_);
        gateOpen_ = false;
    }
    void openGate()
    {
        {
            std::lock_guard lock(mutex_);
            gateOpen_ = true;
        }
        gate_.notify_all();
    }
    std::vector<Piece> pieces() const
    {
        std::lock_guard lock(mutex_);
        return pieces_;
    }
    std::optional<Piece> piece(const QString& name) const
    {
        for (const Piece& piece : pieces())
            if (piece.name == name)
                return piece;
        return std::nullopt;
    }
    QStringList names() const
    {
        QStringList list;
        for (const Piece& piece : pieces())
            list << piece.name;
        return list;
    }
    // Whether writes block at the gate while it is closed; finishing blocks too when asked, and
    // so does starting a video piece (an encoder that does not start).
    bool finishWaitsAtGate = false;
    bool createWaitsAtGate = false;
    // The sinks not yet destroyed.
    int liveSinks() const { return liveSinks_; }

    std::unique_ptr<RecordingMovieSink> createVideo(const QString& path,
                                                    const media::VideoEncoding& encoding,
                                                    QString* error) override;
    std::unique_ptr<RecordingMovieSink> createSound(const QString& path,
                                                    const media::SoundEncoding& encoding,
                                                    QString* error) override;

private:
    friend class FakeSink;
    void waitAtGate()
    {
        std::unique_lock lock(mutex_);
        gate_.wait(lock, [this] { return gateOpen_; });
    }
    template <typename Change>
    void change(size_t index, Change how)
    {
        std::lock_guard lock(mutex_);
        how(pieces_[index]);
    }
    size_t add(Piece piece)
    {
        std::lock_guard lock(mutex_);
        pieces_.push_back(std::move(piece));
        return pieces_.size() - 1;
    }

    mutable std::mutex mutex_;
    std::condition_variable gate_;
    bool gateOpen_ = true;
    std::vector<Piece> pieces_;
    std::atomic<int> liveSinks_ = 0;
};

// A take store that keeps every progress saved, in a folder of its own.
class FakeTakeStore final : public RecordingTakeStore {
public:
    explicit FakeTakeStore(QString folder) : paths_(std::move(folder)) {}
    QString folder() const override { return paths_.folder(); }
    QString piecePath(RecordingTakeTrack track, int index, double start) const override
    {
        return paths_.piecePath(track, index, start);
    }
    std::optional<QString> make() override
    {
        if (beforeMake)
            beforeMake();
        return RecordingTakeStore::make();
    }
    void saveProgress(const Progress& progress) override
    {
        if (onSave)
            onSave(progress);
        std::lock_guard lock(mutex_);
        saved.push_back(progress);
    }
    std::vector<Progress> saves() const
    {
        std::lock_guard lock(mutex_);
        return saved;
    }
    // Runs where the take's folder is made, on the thread that makes it (a slow disk, say).
    std::function<void()> beforeMake;
    // Runs as each progress is saved, on the thread that saves it.
    std::function<void(const Progress&)> onSave;

private:
    FolderPiecePaths paths_;
    mutable std::mutex mutex_;
    std::vector<Progress> saved;
};
