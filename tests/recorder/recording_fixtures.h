#pragma once

#include "media/fragmented_movie.h"
#include "media/media_time.h"
#include "recorder/recording_package.h"
#include "recorder/recording_project.h"
#include "../media/test_media.h"

#include <QDateTime>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

// Small recordings on disk for the recovery and library tests.
namespace recording_fixtures {

// A 64 × 48 movie of `pictures` pictures at 10 a second.
inline void writeMovie(const QString& path, int pictures)
{
    media::VideoEncoding encoding;
    encoding.width = 64;
    encoding.height = 48;
    encoding.fps = 10;
    encoding.bitRate = 100000;
    QString error;
    auto movie = media::FragmentedMovie::createVideo(path, encoding, &error);
    ASSERT_TRUE(movie) << error.toStdString();
    for (int i = 0; i < pictures; ++i)
        ASSERT_TRUE(movie->writePicture(*test_media::paintedPicture(64, 48, i),
                                        qint64(i) * media::nanoScale / 10, &error));
    ASSERT_TRUE(movie->finish(qint64(pictures) * media::nanoScale / 10, &error));
}

// A package whose project is complete (or lacks its screen track), created at `created`.
inline void writePackage(const QString& path, const QDateTime& created, bool complete = true,
                         double seconds = 5)
{
    QDir().mkpath(path);
    RecordingProject project;
    project.created = created;
    project.width = 64;
    project.height = 48;
    project.duration = seconds;
    if (complete)
        project.tracks.push_back({RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}});
    QString error;
    ASSERT_TRUE(RecordingPackage::write(project, path, &error)) << error.toStdString();
}

} // namespace recording_fixtures
