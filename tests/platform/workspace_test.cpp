#include "platform/linux/linux_workspace.h"
#include "platform/linux/qt_pasteboard.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(LinuxWorkspace, RunningApplicationsIncludeThisProcess)
{
    platform::LinuxWorkspace workspace(QCoreApplication::applicationDirPath());
    const auto running = workspace.runningApplications();
    const qint64 me = QCoreApplication::applicationPid();
    const auto found = std::find_if(running.begin(), running.end(),
                                    [&](const auto& app) { return app.processId == me; });
    ASSERT_NE(found, running.end());
    EXPECT_FALSE(found->bundleIdentifier.has_value());
    EXPECT_EQ(found->name, QCoreApplication::applicationName());
    // Without windows on a display it runs in the background.
    EXPECT_EQ(found->activationPolicy, platform::ActivationPolicy::prohibited);
    // No icon of its own, and no icon theme without a graphical application.
    EXPECT_TRUE(workspace.applicationIcon(me).isNull());
    EXPECT_TRUE(workspace.genericApplicationIcon().isNull());
}

TEST(LinuxWorkspace, AnApplicationsLabelComesFromTheDesktopEntryOfItsIdentifier)
{
    QTemporaryDir root;
    const QString applications = root.path() + QStringLiteral("/data/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    const auto write = [&](const QString& name, const QByteArray& contents) {
        QFile file(applications + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    write(QStringLiteral("org.example.Viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Viewer\nName[fr]=Visionneuse\n"
          "Exec=/bin/true\nIcon=viewer\n");
    write(QStringLiteral("org.example.Gone.desktop"),
          "[Desktop Entry]\nType=Application\nName=Gone\nExec=/bin/true\nHidden=true\n");
    platform::LinuxWorkspace workspace(root.path());
    workspace.setApplicationFolders({{root.path() + QStringLiteral("/config")},
                                     {root.path() + QStringLiteral("/data")},
                                     {}});

    const auto viewer = workspace.applicationLabel(QStringLiteral("org.example.Viewer"));
    ASSERT_TRUE(viewer.has_value());
    EXPECT_EQ(viewer->name, QStringLiteral("Viewer"));
    // No icon theme without a graphical application.
    EXPECT_TRUE(viewer->icon.isNull());
    for (const char* absent : {"org.example.Gone", "org.example.Missing", "", "org.example.Viewer.desktop",
                               "../data/applications/org.example.Viewer"}) {
        EXPECT_FALSE(workspace.applicationLabel(QString::fromLatin1(absent))) << absent;
    }
}

TEST(LinuxWorkspace, NothingStartsForUnknownProgramsOrMissingFiles)
{
    QTemporaryDir empty;
    platform::LinuxWorkspace workspace(empty.path());
    EXPECT_FALSE(workspace.launchApplication(QStringLiteral("com.example.other")));
    // Known identifier, but its program is not in the folder.
    EXPECT_FALSE(workspace.launchApplication(platform::Suite::explorerIdentifier()));
    EXPECT_FALSE(workspace.openUrl(QUrl(QStringLiteral("tavelin-capture://record"))));
    EXPECT_FALSE(workspace.openFile(empty.path() + QStringLiteral("/missing.txt")));
    EXPECT_FALSE(workspace.openUrl(QUrl()));
    EXPECT_FALSE(workspace.openTerminal(empty.path() + QStringLiteral("/missing")));
}

// The stay-awake daemon runs without a graphical application: it has no clipboard to write.
TEST(QtPasteboard, WithoutAGraphicalApplicationNothingIsWrittenOrRead)
{
    platform::QtPasteboard pasteboard;
    EXPECT_FALSE(pasteboard.setString(QStringLiteral("text")));
    EXPECT_FALSE(pasteboard.string());
    EXPECT_FALSE(pasteboard.setData({{QStringLiteral("text/uri-list"), "file:///a\r\n"}}));
    EXPECT_FALSE(pasteboard.data(QStringLiteral("text/uri-list")));
    EXPECT_EQ(pasteboard.changeCount(), 0);
}

TEST(SimWorkspace, CaptureUrlStartsTheCaptureProgramOnlyWhenItIsNotRunning)
{
    platform::SimWorkspace workspace;
    const QUrl record(QStringLiteral("tavelin-capture://record/start"));
    ASSERT_TRUE(workspace.openUrl(record));
    ASSERT_EQ(workspace.launches().size(), 1);
    EXPECT_EQ(workspace.launches()[0].bundleIdentifier, platform::Suite::captureIdentifier());
    ASSERT_EQ(workspace.runningApplications().size(), 1);

    ASSERT_TRUE(workspace.openUrl(record));
    EXPECT_EQ(workspace.launches().size(), 1);
    EXPECT_EQ(workspace.openedUrls().size(), 2);

    int terminated = 0;
    QObject::connect(&workspace, &platform::Workspace::applicationTerminated,
                     [&] { ++terminated; });
    workspace.removeRunning(workspace.runningApplications()[0].processId);
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(workspace.runningApplications().isEmpty());
}

} // namespace
