#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_preview.h"

#include <QMetaObject>

#include <memory>

// A preview that composes nothing, for the views' tests: its player shows the picture a test
// gives it and plays or pauses when told, and its engine makes such players.
namespace editor_testing {

class FakePreviewBuild final : public RecordingPreviewBuild {
public:
    explicit FakePreviewBuild(double duration) : duration_(duration) {}
    double duration() const override { return duration_; }
    bool sameTracks(const RecordingPreviewBuild&) const override { return true; }

private:
    double duration_;
};

class FakePreviewPlayer final : public RecordingPreviewPlayer {
public:
    void replace(std::shared_ptr<const RecordingPreviewBuild> build) override
    {
        build_ = std::move(build);
        time_ = 0;
    }
    void restyle(std::shared_ptr<const RecordingPreviewBuild>) override {}
    void seek(double time, std::function<void(bool)> done) override
    {
        time_ = time;
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(true); }, Qt::QueuedConnection);
    }
    void play() override { setPlaying(true); }
    void pause() override { setPlaying(false); }
    bool playing() const override { return playing_; }
    double time() const override { return time_; }
    QImage picture() const override { return picture_; }

    void show(const QImage& picture)
    {
        picture_ = picture;
        emit pictureChanged();
    }
    // As the real player does at the end of the cut, too.
    void setPlaying(bool on)
    {
        if (playing_ == on)
            return;
        playing_ = on;
        emit playingChanged();
    }

private:
    std::shared_ptr<const RecordingPreviewBuild> build_;
    bool playing_ = false;
    double time_ = 0;
    QImage picture_;
};

class FakePreviewEngine final : public RecordingPreviewEngine {
public:
    std::shared_ptr<const RecordingPreviewBuild> build(const RecordingPreviewRequest& request,
                                                       QString*) const override
    {
        return std::make_shared<FakePreviewBuild>(
            RecordingCut(request.clips, request.effects.cards()).duration);
    }
    std::shared_ptr<const RecordingPreviewBuild>
    restyled(const RecordingPreviewBuild& build, const RecordingPreviewRequest&) const override
    {
        return std::make_shared<FakePreviewBuild>(build.duration());
    }
    std::unique_ptr<RecordingPreviewPlayer> player() const override
    {
        return std::make_unique<FakePreviewPlayer>();
    }
};

// Installs a fake engine while it lives, and the one installed before it after.
class InstalledFakeEngine {
public:
    InstalledFakeEngine()
    {
        RecordingPreviewEngine::install(std::make_shared<FakePreviewEngine>());
    }
    ~InstalledFakeEngine() { RecordingPreviewEngine::install(previous_); }
    InstalledFakeEngine(const InstalledFakeEngine&) = delete;
    InstalledFakeEngine& operator=(const InstalledFakeEngine&) = delete;

private:
    std::shared_ptr<const RecordingPreviewEngine> previous_ = RecordingPreviewEngine::installed();
};

} // namespace editor_testing
