/*
 * Makes the recordings, sound files and music items the audio tests start from, and drives a model
 * through its asynchronous work. Packages are first built plain, then given their sound files and
 * written again with the tracks listed. The helpers that wait do so on the calling thread, which
 * has to be the one the model's answers arrive on.
 */
#include "editor/tracks/audio/audio_packages.h"

#include "editor/editor_packages.h"
#include "platform/serial_queue.h"
#include "recorder/recording_package.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <cmath>
#include <gtest/gtest.h>

namespace audio_testing {

QString makePackage(const QString& folder, const QString& name, Sources sources, double seconds)
{
    const QString package = editor_testing::makePackage(folder, name, seconds);
    RecordingProject project = editor_testing::readProject(package);
    using Kind = RecordingProject::Track::Kind;
    const std::pair<bool, std::pair<Kind, const char*>> wanted[] = {
        {sources.microphone, {Kind::microphone, "microphone.m4a"}},
        {sources.sound, {Kind::sound, "sound.m4a"}},
        {sources.videoSound, {Kind::audio, "video-sound.m4a"}},
    };
    for (const auto& [on, track] : wanted) {
        if (!on)
            continue;
        editor_testing::writeSound(QDir(package).filePath(track.second), seconds);
        project.tracks.push_back({track.first, QString::fromLatin1(track.second), 0, 0, {}});
    }
    QString error;
    EXPECT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
    return package;
}

QString writeWav(const QString& path, double seconds, double level)
{
    const int rate = 48000;
    const auto frames = quint32(std::lround(seconds * rate));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = frames * 4;
    out.writeRawData("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header, then the samples. One second is 48000 frames of 4 bytes, so 192000 here and 192036
    // in the field.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(rate) << quint32(rate * 4)
        << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (quint32 i = 0; i < frames; ++i) {
        // A level of 0.3 peaks at 9830. It has to stay within 1, or the sample no longer fits 16
        // bits.
        const auto sample =
            qint16(std::lround(level * 32767 * std::sin(2 * M_PI * 330 * double(i) / rate)));
        out << sample << sample;
    }
    return path;
}

RecordingMusic music(double start, double from, double to, double length, const QString& name)
{
    RecordingMusic made;
    // Only a name: no file is written for it here.
    made.file = "music-0000abcd.wav";
    made.name = name;
    made.length = length;
    made.start = start;
    made.from = from;
    made.to = to;
    return made;
}

void setMusic(RecordingEditorModel& model, const RecordingMusic& item)
{
    model.changeAudio(false, [&item](RecordingAudioMix& mix) { mix.music = item; });
}

void settle()
{
    // The order matters: jobs on the pool have to end before the answers they post to this thread
    // can be handled.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

bool importInto(RecordingEditorModel& model, const QString& file, std::optional<double> at)
{
    // Empty means no answer yet, which keeps a refusal, false, apart from still waiting.
    std::optional<bool> answer;
    model.importMusic(file, at, [&answer](bool set) { answer = set; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }));
    return answer.value_or(false);
}

} // namespace audio_testing
