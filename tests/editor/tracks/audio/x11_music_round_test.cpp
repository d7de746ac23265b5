// The background music handled as a person does on a real X server (Xvfb with openbox), with
// the editor's sound played into a PulseAudio of the test's own with a null sink: a generated
// WAV dragged from another window onto the music track, the bar moved, the music's level
// lowered in the audio panel and the preview played; the screen pictured after each.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "editor/tracks/audio/audio_packages.h"
#include "platform/linux/pulse_audio_capture.h"
#include "platform/private_sound_server.h"
#include "platform/sink_monitor.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QProcess>

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;

// The editor program of the round, and the newest line it told of each kind.
class AudioPeer final {
public:
    AudioPeer(const testing_support::X11Session& session, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session.display()));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(testing_support::buildPath(u"bin/editor_audio_peer"), arguments);
        process_.waitForStarted();
    }
    ~AudioPeer()
    {
        process_.kill();
        process_.waitForFinished();
    }
    std::optional<QStringList> told(const QString& kind,
                                    const std::function<bool(const QStringList&)>& holds = {})
    {
        std::optional<QStringList> found;
        testing_support::waitUntil(
            [&] {
                process_.waitForReadyRead(20);
                while (process_.canReadLine()) {
                    QStringList words =
                        QString::fromUtf8(process_.readLine()).trimmed().split(QLatin1Char(' '));
                    const QString head = words.takeFirst();
                    newest_[head] = words;
                    ++counts_[head];
                }
                const auto it = newest_.find(kind);
                if (it != newest_.end() && (!holds || holds(it->second)))
                    found = it->second;
                return found || process_.state() == QProcess::NotRunning;
            },
            60s);
        return found;
    }
    int count(const QString& kind) const
    {
        const auto it = counts_.find(kind);
        return it == counts_.end() ? 0 : it->second;
    }
    // Two reports more of the program's: the events before them were handled.
    void settled()
    {
        const int before = count(QStringLiteral("state"));
        told(QStringLiteral("state"),
             [&](const QStringList&) { return count(QStringLiteral("state")) >= before + 2; });
    }
    static QPoint at(const QStringList& words, int n)
    {
        return {words[2 * n].toInt(), words[2 * n + 1].toInt()};
    }

private:
    QProcess process_;
    std::map<QString, QStringList> newest_;
    std::map<QString, int> counts_;
};

double startOf(const QStringList& state)
{
    return state.value(0).toDouble();
}
double levelOf(const QStringList& state)
{
    return state.value(1).toDouble();
}
int stepsOf(const QStringList& state)
{
    return state.value(2).toInt();
}

class X11MusicRound : public editor_testing::X11EditorTest<1440, 1000> {
protected:
    void fake(uint8_t type, uint8_t detail, QPoint at = {})
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, screen_->root,
                            int16_t(at.x()), int16_t(at.y()), XCB_NONE);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void click(QPoint at)
    {
        fake(XCB_MOTION_NOTIFY, 0, at);
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
    }
    // Pressed at `from`, moved to `to` in `steps` steps, each seen by the program, and let go.
    void drag(AudioPeer& peer, QPoint from, QPoint to, int steps = 10)
    {
        fake(XCB_MOTION_NOTIFY, 0, from);
        fake(XCB_BUTTON_PRESS, 1);
        for (int i = 1; i <= steps; ++i) {
            fake(XCB_MOTION_NOTIFY, 0, from + (to - from) * i / steps);
            peer.settled();
        }
        fake(XCB_BUTTON_RELEASE, 1);
    }
    void picture(const char* name)
    {
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        QProcess import;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session()->display()));
        import.setProcessEnvironment(environment);
        import.start(QStringLiteral("import"),
                     {QStringLiteral("-window"), QStringLiteral("root"),
                      QDir(testing_support::buildPath(u"screenshots")).filePath(QString::fromLatin1(name) + ".png")});
        import.waitForFinished(30000);
    }
};

TEST_F(X11MusicRound, AWavDroppedOnTheMusicTrackIsMovedLoweredAndHeard)
{
    testing_support::PrivateSoundServer sound;
    const QString skip = sound.start({"module-null-sink sink_name=speakers rate=48000"},
                                     [](const QByteArray& address) {
                                         return platform::PulseAudioCapture(address).isConnected();
                                     });
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();

    // A 6 s recording whose music is already on its Audio row; the new file replaces it where
    // it is dropped.
    const QString package = audio_testing::makePackage(folder_.path(), "Round", {}, 6);
    {
        const std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(package);
        ASSERT_TRUE(audio_testing::importInto(
            *model, audio_testing::writeWav(QDir(folder_.path()).filePath("First.wav"), 1), 0));
        ASSERT_TRUE(model->saveNow(true).value_or(false));
    }
    const QString wav =
        audio_testing::writeWav(QDir(folder_.path()).filePath("Dropped.wav"), 4, 0.4);
    const QString desk = QDir(folder_.path()).filePath(QStringLiteral("peer"));
    QDir().mkpath(desk);
    AudioPeer peer(*session(), {QStringLiteral("editor"), desk, package, wav,
                                QString::fromUtf8(sound.address())});

    // The WAV dragged from its window onto the row at 2 s.
    const std::optional<QStringList> source = peer.told(QStringLiteral("source"));
    const std::optional<QStringList> track = peer.told(QStringLiteral("track"));
    ASSERT_TRUE(source && track);
    const double pps = track->value(2).toDouble();
    ASSERT_GT(pps, 0);
    const QPoint origin = AudioPeer::at(*track, 0);
    const QPoint target(origin.x() + int(std::lround(2 * pps)), origin.y());
    picture("x11-music-before");
    drag(peer, AudioPeer::at(*source, 0), target, 20);
    std::optional<QStringList> state = peer.told(
        QStringLiteral("state"), [](const QStringList& w) { return w.value(4) == "Dropped.wav"; });
    picture("x11-music-dropped");
    ASSERT_TRUE(state) << peer.told("state")->join(' ').toStdString();
    EXPECT_NEAR(startOf(*state), 2, 2 / pps);
    const int dropped = stepsOf(*state);

    // The bar dragged a second later: the bar as the row shows it where the music was dropped
    // (the newest report may still be of the bar before the drop).
    const std::optional<QStringList> bar = peer.told(
        QStringLiteral("bar"), [&](const QStringList& w) { return AudioPeer::at(w, 0).x() > target.x(); });
    ASSERT_TRUE(bar);
    drag(peer, AudioPeer::at(*bar, 0), AudioPeer::at(*bar, 0) + QPoint(int(std::lround(pps)), 0));
    state = peer.told(QStringLiteral("state"),
                      [&](const QStringList& w) { return stepsOf(w) == dropped + 1; });
    picture("x11-music-moved");
    ASSERT_TRUE(state);
    EXPECT_NEAR(startOf(*state), 3, 2 / pps);

    // The music's level lowered to about a quarter of its slider: −42 dB, one step.
    const std::optional<QStringList> slider = peer.told(QStringLiteral("slider-music"));
    ASSERT_TRUE(slider);
    const QPoint handle = AudioPeer::at(*slider, 0), left = AudioPeer::at(*slider, 1),
                 right = AudioPeer::at(*slider, 2);
    drag(peer, handle, QPoint(left.x() + (right.x() - left.x()) / 4, handle.y()));
    state = peer.told(QStringLiteral("state"),
                      [&](const QStringList& w) { return stepsOf(w) == dropped + 2; });
    picture("x11-music-lowered");
    ASSERT_TRUE(state);
    EXPECT_NEAR(levelOf(*state), -42, 3);
    EXPECT_EQ(std::round(levelOf(*state)), levelOf(*state));

    // Played: the lowered music is heard in the sink, quietly.
    const testing_support::SinkMonitor monitor(sound.address());
    ASSERT_NE(monitor.recording().id, 0) << monitor.recording().error.toStdString();
    const std::optional<QStringList> play = peer.told(QStringLiteral("play"));
    ASSERT_TRUE(play);
    click(AudioPeer::at(*play, 0));
    ASSERT_TRUE(
        peer.told(QStringLiteral("state"), [](const QStringList& w) { return w.value(3) == "1"; }));
    picture("x11-music-playing");
    // The music plays from 3 s on; its peak at −42 dB is 0.4 × 0.008 ≈ 0.003.
    float peak = 0;
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            peak = 0;
            for (const float sample : monitor.heard())
                peak = std::max(peak, std::abs(sample));
            return peak > 0.001f;
        },
        30s))
        << peak;
    EXPECT_LT(peak, 0.02f);
}

} // namespace
