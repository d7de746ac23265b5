// The key overlay on the editor's preview on a real X server (Xvfb and openbox): a project whose
// recording pressed Ctrl+Shift+S, opened in the editor (tests/editor/ui/x11_keys_peer) with its
// keys made, shows the keys row and the caps over the picture; hiding the keys takes them away.
// The screens are kept to look at.
#include "editor/editor_packages.h"
#include "recorder/recording_package.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Ctrl+Shift+S pressed at 1.5 s, as the recorder logs it on this desktop.
QString packageWithKeys(const QString& folder)
{
    const QString package = editor_testing::makePackage(folder, "Keyed", 5);
    RecordingProject project = editor_testing::readProject(package);
    RecordingKeysTrack keys;
    RecordingKeysTrack::Press press;
    press.t = 1.5;
    press.code = 1; // S
    press.modifiers = 0x40000 | 0x20000;
    press.down = true;
    keys.presses = {press};
    QString error;
    EXPECT_TRUE(RecordingPackage::writeMember(package, "keys.json", keys.encode(), 0600, &error));
    project.keysFile = "keys.json";
    EXPECT_TRUE(RecordingPackage::write(project, package, &error));
    return package;
}

// Pixels that differ between two pictures of one size.
int differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60;
        }
    return count;
}

} // namespace

TEST(X11KeysPreview, TheKeysShowOnThePreviewUntilHidden)
{
    testing_support::X11Session session(testing_support::WindowManager::openbox);
    session.start({1280, 1024});
    if (!session.skipReason().empty())
        GTEST_SKIP() << session.skipReason();
    ASSERT_TRUE(session.error().empty()) << session.error();

    QTemporaryDir folder;
    const QString package = packageWithKeys(folder.path());
    const QString shots = QStringLiteral(TAVELIN_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    for (const char* state : {"shown", "hidden"})
        QFile::remove(QDir(shots).filePath(QStringLiteral("keys_%1.png").arg(QLatin1String(state))));

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(X11_KEYS_PEER_PATH),
               {QString::fromLatin1(session.display()), package, QStringLiteral("2"), shots});
    ASSERT_TRUE(peer.waitForStarted(5000));
    // The picture with the caption once the preview has shown it.
    QImage shown;
    // A line "shot <state> <time>" for each picture saved.
    bool row = false;
    auto shotAt = [&](const char* state) {
        bool shot = false;
        while (peer.canReadLine()) {
            const QByteArray line = peer.readLine().trimmed();
            row = row || line == "row 1";
            shot = line == QByteArray("shot ") + state + " 2.000" || shot;
        }
        return shot;
    };
    const bool showing = testing_support::waitUntil(
        [&] {
            if (!shotAt("shown"))
                return false;
            shown = QImage(QDir(shots).filePath("keys_shown.png"));
            return !shown.isNull();
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(showing) << "the preview showed no picture";
    EXPECT_TRUE(row) << "the timeline shows no keys row";

    peer.write("hide\n");
    QImage hidden;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            if (!shotAt("hidden"))
                return false;
            hidden = QImage(QDir(shots).filePath("keys_hidden.png"));
            return !hidden.isNull() && differing(shown, hidden) > 200;
        },
        std::chrono::seconds(30)))
        << "hiding the keys changed " << differing(shown, hidden) << " pixels";
    peer.closeWriteChannel();
    if (!peer.waitForFinished(5000))
        peer.kill();
}
