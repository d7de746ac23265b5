/*
 * Builds project packages on disk that hold a camera movie, and opens them as editor models. The
 * screen part is made first by editor_testing::makePackage, then the movie is written into that
 * folder, and last the project is read back, given its camera track and written again, so the
 * movie is there by the time the project names it. Failures are reported through EXPECT, so a
 * caller still gets its path or model.
 */
#include "camera_packages.h"

#include "editor/editor_packages.h"

#include "media/fragmented_movie.h"
#include "media/media_samples.h"
#include "media/media_time.h"
#include "recorder/recording_package.h"

#include <QDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Orange and blue stripes, as sharp as they come so that a blur shows, moving a pixel a picture.
media::FramePtr cameraPicture(int index)
{
    media::FramePtr frame = media::makeVideoFrame(64, 48, AV_PIX_FMT_BGRA);
    for (int y = 0; y < 48; ++y) {
        // Rows are stepped by linesize, which may be longer than the 64 × 4 bytes of a row's
        // pixels.
        auto* row = reinterpret_cast<quint32*>(frame->data[0] + qsizetype(y) * frame->linesize[0]);
        for (int x = 0; x < 64; ++x)
            row[x] = ((x + index) / 3) % 2 ? 0xFFF08020u : 0xFF2040E0u;
    }
    return frame;
}

} // namespace

namespace camera_testing {

QString makeCameraPackage(const QString& folder, const QString& name, double seconds, const QJsonObject& edits,
                          double cameraStart)
{
    const QString package = editor_testing::makePackage(folder, name, seconds, edits);
    media::VideoEncoding encoding;
    encoding.width = 64;
    encoding.height = 48;
    encoding.fps = 10;
    encoding.bitRate = 100000;
    QString error;
    auto movie = media::FragmentedMovie::createVideo(QDir(package).filePath("camera.mov"), encoding, &error);
    EXPECT_TRUE(movie) << error.toStdString();
    const int count = int(std::lround(seconds * 10));
    // Picture i starts at i tenths of a second: 3 seconds give 30 pictures, the last at 2.9, and
    // finish ends the movie at 3.0. Without a movie the loop is skipped, since EXPECT does not
    // stop the function.
    for (int i = 0; movie && i < count; ++i)
        EXPECT_TRUE(movie->writePicture(*cameraPicture(i), qint64(i) * media::nanoScale / 10, &error));
    if (movie) {
        EXPECT_TRUE(movie->finish(qint64(count) * media::nanoScale / 10, &error));
    }
    RecordingProject project = editor_testing::readProject(package);
    project.scale = 0.25;
    project.tracks.push_back(RecordingProject::Track{RecordingProject::Track::Kind::camera, "camera.mov", 0, cameraStart, {}});
    EXPECT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
    return package;
}

std::unique_ptr<RecordingEditorModel> openCamera(const QString& folder, const QString& name, const QJsonObject& camera,
                                                 const QJsonArray& scenes)
{
    QJsonObject edits{{"camera", camera}};
    if (!scenes.isEmpty())
        edits.insert("scenes", QJsonObject{{"scenes", scenes}});
    std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(makeCameraPackage(folder, name, 3, edits));
    EXPECT_TRUE(model->hasCameraTrack());
    return model;
}

} // namespace camera_testing
