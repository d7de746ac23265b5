/*
 * Builds a project package on disk for the key overlay's tests: it writes the recorded presses as
 * a member file, then saves the project again so that it names that file.
 */
#include "key_packages.h"

#include "editor/editor_packages.h"
#include "recorder/recording_package.h"

#include <gtest/gtest.h>

namespace key_packages {

QString withKeys(const QString& folder, const QString& name, double seconds,
                 const std::vector<RecordingKeysTrack::Press>& presses, const QJsonObject& edits,
                 const std::optional<QString>& layout)
{
    const QString package = editor_testing::makePackage(folder, name, seconds, edits);
    RecordingProject project = editor_testing::readProject(package);
    RecordingKeysTrack keys;
    keys.presses = presses;
    keys.layout = layout;
    QString error;
    // A failed write fails the test but doesn't stop it, so the path is returned either way.
    EXPECT_TRUE(RecordingPackage::writeMember(package, "keys.json", keys.encode(), 0600, &error)) << error.toStdString();
    project.keysFile = "keys.json";
    EXPECT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
    return package;
}

} // namespace key_packages
