// The simulated desktop's sound recording: which microphone a recording uses, a microphone
// that goes, buffers that are not whole frames, and the meter's peak.
#include "platform/sim/sim_audio_capture.h"
#include "support/test_support.h"

#include <QSignalSpy>

using platform::AudioCapture;
using platform::AudioInput;
using platform::SimAudioCapture;

namespace {

// Recordings started through record() add to the same two fields, so a test that runs two at once
// can't tell from the frame total which of them took the sound.
class SimAudioCaptureTest : public testing_support::SimDesktopTest {
protected:
    SimAudioCapture& capture() { return desktop().audioCapture(); }
    AudioCapture::Recording record(const QByteArray& input)
    {
        return capture().start(
            AudioCapture::Source::microphone, input,
            [this](const float*, int count, qint64) { frames += count; },
            [this](const QString& reason) { endings.append(reason); });
    }
    int frames = 0;
    QStringList endings;
};

TEST_F(SimAudioCaptureTest, ARecordingNamesTheMicrophoneItReallyUses)
{
    capture().setMicrophones({{"desk", "Desk"}, {"headset", "Headset"}}, "desk");
    struct Case {
        QByteArray asked;
        QByteArray used;
    };
    for (const Case& c : {Case{"headset", "headset"}, Case{"unplugged", "desk"}, Case{"", "desk"}}) {
        const AudioCapture::Recording recording = record(c.asked);
        EXPECT_NE(recording.id, 0);
        EXPECT_EQ(recording.input, c.used) << c.asked.toStdString();
        capture().stop(recording.id);
    }
    // With an empty list and no default there is nothing to fall back on, so start() answers with
    // id 0, which therefore can't stand for a running recording.
    capture().setMicrophones({}, std::nullopt);
    EXPECT_EQ(record("desk").id, 0) << "nothing to record";
}

TEST_F(SimAudioCaptureTest, AMicrophoneThatGoesEndsItsRecordingsAndTellsTheList)
{
    capture().setMicrophones({{"desk", "Desk"}, {"headset", "Headset"}}, "desk");
    // The spy is made after the list is set up, so its count of 1 belongs to the removal alone.
    QSignalSpy changed(&capture(), &AudioCapture::microphonesChanged);
    const int onHeadset = record("headset").id;
    const int onDesk = record("desk").id;
    capture().removeMicrophone("headset");
    EXPECT_EQ(endings, QStringList{QStringLiteral("microphone lost")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(capture().runningCount(), 1);
    // Two samples make one frame of two channels. Both recordings are fed, so a total of 2 would
    // mean the lost one still delivers.
    capture().feed(onHeadset, {0.1f, 0.1f}, 0);
    capture().feed(onDesk, {0.1f, 0.1f}, 0);
    EXPECT_EQ(frames, 1) << "only the desk's recording still takes sound";
}

TEST_F(SimAudioCaptureTest, BuffersOfPartFramesAreDroppedAndCountedAndThePeakIsTakenOnce)
{
    const int recording = record({}).id;
    // Three samples are one and a half frames. The whole buffer is refused, not just its odd
    // sample: the total stays 0 rather than 1.
    capture().feed(recording, {0.25f, -0.5f, 0.1f}, 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(capture().droppedBuffers(recording), 1u);
    capture().feed(recording, {0.25f, -0.5f, 0.1f, 0.0f}, 0);
    EXPECT_EQ(frames, 2);
    // The peak is the largest magnitude, so -0.5 counts as 0.5 and beats 0.25. Taking it resets
    // it, and the next take gives 0 until more sound is fed.
    EXPECT_FLOAT_EQ(capture().takePeak(recording), 0.5f);
    EXPECT_FLOAT_EQ(capture().takePeak(recording), 0.0f) << "read since the last take";
}

} // namespace
