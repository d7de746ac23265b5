// The sound outputs of a real sound server: a private PulseAudio with two null sinks, started
// and stopped by each test, on a socket of its own.
#include "platform/linux/pulse_output_volume.h"
#include "private_sound_server.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using platform::PulseOutputVolume;

namespace {

class PulseOutputVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString skip = sound_.start(
            {"module-null-sink sink_name=one sink_properties=device.description=One",
             "module-null-sink sink_name=two sink_properties=device.description=Two"},
            [](const QByteArray& address) { return PulseOutputVolume(address).isConnected(); });
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        server_ = sound_.address();
    }

    // Runs the server's own tool, as another client; false when it is missing or fails.
    bool pactl(const QStringList& arguments) { return sound_.pactl(arguments); }

    testing_support::PrivateSoundServer sound_;
    QByteArray server_;
};

TEST_F(PulseOutputVolumeTest, ListsTheSinksAndChoosesTheDefaultOne)
{
    PulseOutputVolume volume(server_);
    const QList<PulseOutputVolume::Output> outputs = volume.outputs();
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs[0].name, "One");
    EXPECT_EQ(outputs[1].name, "Two");
    ASSERT_TRUE(volume.defaultOutput().has_value());
    const PulseOutputVolume::Output other =
        *volume.defaultOutput() == outputs[0].id ? outputs[1] : outputs[0];
    EXPECT_TRUE(volume.setDefaultOutput(other.id));
    // Read back through another connection.
    EXPECT_EQ(PulseOutputVolume(server_).defaultOutput(), other.id);
    // A sink that is gone (its module unloaded meanwhile) changes nothing.
    EXPECT_FALSE(volume.setDefaultOutput(other.id + 100));
    EXPECT_EQ(volume.defaultOutput(), other.id);
}

TEST_F(PulseOutputVolumeTest, TheChosenOutputTakesTheSoundPlayingNow)
{
    const QString player = QStandardPaths::findExecutable(QStringLiteral("pacat"));
    if (player.isEmpty())
        GTEST_SKIP() << "pacat is missing to play a test stream";
    PulseOutputVolume volume(server_);
    const QList<PulseOutputVolume::Output> outputs = volume.outputs();
    ASSERT_EQ(outputs.size(), 2);
    ASSERT_TRUE(volume.setDefaultOutput(outputs[0].id));
    // A stream of silence on the first sink, as another program plays it.
    QProcess stream;
    stream.setProcessEnvironment(sound_.clientEnvironment());
    stream.setStandardInputFile(QStringLiteral("/dev/zero"));
    stream.setStandardOutputFile(QProcess::nullDevice());
    stream.start(player, {"--playback", "--raw", "--device=one"});
    ASSERT_TRUE(stream.waitForStarted(10000));
    // The sinks the streams play on ("index<TAB>sink<TAB>...", one line each).
    const auto streamSinks = [this] {
        QStringList sinks;
        const std::optional<QString> listed =
            sound_.pactlOutput({"list", "short", "sink-inputs"});
        for (const QString& line : listed.value_or(QString()).split('\n', Qt::SkipEmptyParts))
            sinks << line.section('\t', 1, 1);
        return sinks;
    };
    const QString first = QString::number(outputs[0].id);
    const QString second = QString::number(outputs[1].id);
    ASSERT_TRUE(testing_support::waitUntil([&] { return streamSinks() == QStringList{first}; },
                                           std::chrono::seconds(30)));

    EXPECT_TRUE(volume.setDefaultOutput(outputs[1].id));
    EXPECT_EQ(PulseOutputVolume(server_).defaultOutput(), outputs[1].id);
    EXPECT_EQ(streamSinks(), QStringList{second});
    // The level set there reads back through another client.
    volume.setLevel(0.37);
    EXPECT_NEAR(PulseOutputVolume(server_).level(), 0.37, 0.01);
    stream.kill();
    stream.waitForFinished(10000);
}

TEST_F(PulseOutputVolumeTest, WritesAreClampedAndALevelAboveZeroUnmutes)
{
    PulseOutputVolume volume(server_);
    PulseOutputVolume reader(server_);
    struct Case {
        double level;
        bool mutedBefore;
        double stored;
        bool mutedAfter;
    };
    const Case cases[] = {
        {0.5, false, 0.5, false},
        {1.7, false, 1.0, false},
        {-0.2, true, 0.0, true},
        {0.25, true, 0.25, false},
        {std::nan(""), false, 0.0, false},
        {std::numeric_limits<double>::infinity(), false, 1.0, false},
    };
    for (const Case& c : cases) {
        if (volume.isMuted() != c.mutedBefore)
            volume.toggleMute();
        ASSERT_EQ(volume.isMuted(), c.mutedBefore);
        volume.setLevel(c.level);
        EXPECT_NEAR(reader.level(), c.stored, 1.0 / 65536) << c.level;
        EXPECT_EQ(reader.isMuted(), c.mutedAfter) << c.level;
    }
}

TEST_F(PulseOutputVolumeTest, TheLevelIsTheMeanOfTheChannels)
{
    PulseOutputVolume volume(server_);
    const QList<PulseOutputVolume::Output> outputs = volume.outputs();
    ASSERT_EQ(outputs.size(), 2);
    ASSERT_TRUE(volume.setDefaultOutput(outputs[0].id));
    if (!pactl({"set-sink-volume", "one", "16384", "49152"}))
        GTEST_SKIP() << "pactl is missing to set the channels apart";
    EXPECT_NEAR(volume.level(), 0.5, 1.0 / 65536);
    // Writing sets every channel to the level.
    volume.setLevel(0.3);
    ASSERT_TRUE(pactl({"set-sink-volume", "one", "+0"}));
    EXPECT_NEAR(volume.level(), 0.3, 1.0 / 65536);
}

TEST_F(PulseOutputVolumeTest, AChangeByAnotherClientArrivesAsOneSignal)
{
    PulseOutputVolume volume(server_);
    volume.setLevel(0.4);
    // The events of our own change come before the answer to a question asked after it.
    EXPECT_NEAR(volume.level(), 0.4, 1.0 / 65536);
    QCoreApplication::processEvents();
    QSignalSpy changes(&volume, &platform::OutputVolume::changed);
    PulseOutputVolume other(server_);
    other.setLevel(0.6);
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return changes.size() >= 1; }, std::chrono::seconds(10)));
    // Every event the server sent comes before the answer to a new question.
    EXPECT_NEAR(volume.level(), 0.6, 1.0 / 65536);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 1);
}

TEST(PulseOutputVolume, WithoutAServerNothingIsReadOrChanged)
{
    QTemporaryDir folder;
    PulseOutputVolume volume("unix:" + folder.filePath("none").toUtf8());
    EXPECT_FALSE(volume.isConnected());
    EXPECT_EQ(volume.level(), 0);
    EXPECT_FALSE(volume.isMuted());
    EXPECT_TRUE(volume.outputs().isEmpty());
    EXPECT_EQ(volume.defaultOutput(), std::nullopt);
    volume.setLevel(0.5);
    volume.toggleMute();
    EXPECT_FALSE(volume.setDefaultOutput(0));
    EXPECT_EQ(volume.level(), 0);
}

} // namespace
