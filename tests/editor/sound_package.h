#pragma once

#include "editor/editor_packages.h"
#include "recorder/recording_package.h"

#include <QDir>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace editor_testing {

// `makePackage` of `seconds` with one sound track of each of `kinds`, in that
// order: 2 s of a quiet tone each, from 0, or the file `write` makes at the path it is given.
inline QString soundPackage(const QString& folder, const QString& name, double seconds,
                            const std::vector<RecordingProject::Track::Kind>& kinds,
                            const QJsonObject& edits = {},
                            const std::function<void(const QString&)>& write = {})
{
    const QString package = makePackage(folder, name, seconds, edits);
    RecordingProject project = readProject(package);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const QString file = QStringLiteral("sound-%1.m4a").arg(i);
        if (write)
            write(QDir(package).filePath(file));
        else
            writeSound(QDir(package).filePath(file), 2);
        project.tracks.push_back({kinds[i], file, 0, 0, {}});
    }
    QString error;
    EXPECT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
    return package;
}

} // namespace editor_testing
