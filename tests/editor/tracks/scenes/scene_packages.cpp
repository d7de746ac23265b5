/*
 * Makes a test package with the shared helper and, when a camera is wanted, copies its movie and
 * adds that copy to the stored project as a camera track.
 */
#include "scene_packages.h"

#include "editor/editor_packages.h"
#include "recorder/recording_package.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace scene_packages {

QString make(const QString& folder, const QString& name, double seconds, bool camera, const QJsonObject& edits)
{
    const QString package = editor_testing::makePackage(folder, name, seconds, edits, 5);
    if (!camera)
        return package;
    const QDir dir(package);
    EXPECT_TRUE(QFile::copy(dir.filePath("recording.mov"), dir.filePath("camera.mov")));
    RecordingProject project = editor_testing::readProject(package);
    // The track finds its movie by this name, so it must match the copy made above.
    project.tracks.push_back(RecordingProject::Track{RecordingProject::Track::Kind::camera, "camera.mov", 0, 0, {}});
    QString error;
    EXPECT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
    return package;
}

} // namespace scene_packages
