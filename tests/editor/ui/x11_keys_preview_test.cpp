// The key overlay on the editor's preview on a real X server (Xvfb and openbox): a project whose
// recording pressed Ctrl+Shift+S, opened in the editor (tests/editor/ui/x11_keys_peer) with its
// keys made, shows the keys row and the caps over the picture; hiding the keys takes them away.
// The screens are kept to look at.
#include "editor/editor_packages.h"
#include "editor/ui/x11_preview_run.h"
#include "recorder/recording_package.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QTemporaryDir>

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
    x11_preview_run::PreviewPeer peer(testing_support::buildPath(u"bin/x11_keys_peer"), session.display(), package, 2,
                                      testing_support::buildPath(u"screenshots"), QStringLiteral("keys"));
    ASSERT_TRUE(peer.started());
    const QImage shown = peer.shot("shown", std::chrono::seconds(60));
    ASSERT_FALSE(shown.isNull()) << "the preview showed no picture";
    EXPECT_TRUE(peer.told("row 1")) << "the timeline shows no keys row";

    peer.hide();
    int changed = 0;
    const QImage hidden = peer.shot("hidden", std::chrono::seconds(30), [&](const QImage& picture) {
        changed = x11_preview_run::differing(shown, picture);
        return changed > 200;
    });
    EXPECT_FALSE(hidden.isNull()) << "hiding the keys changed " << changed << " pixels";
}
