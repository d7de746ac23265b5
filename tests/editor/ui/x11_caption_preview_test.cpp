// Captions on the editor's preview on a real X server (Xvfb and openbox): a project with a
// caption opened in the editor (tests/editor/ui/x11_caption_peer) shows the caption's block over
// the picture, and hiding the captions takes it away. The screens are kept to look at.
#include "editor/editor_packages.h"
#include "editor/ui/x11_preview_run.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QJsonObject captionedEdits()
{
    QJsonArray words;
    const QStringList texts{"Captions", "on", "the", "preview"};
    for (qsizetype i = 0; i < texts.size(); ++i)
        words.append(QJsonObject{{"text", texts.at(i)}, {"start", 1 + 0.5 * double(i)}, {"end", 1.5 + 0.5 * double(i)}});
    const QJsonObject caption{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                              {"start", 1},
                              {"end", 3.5},
                              {"words", words}};
    QJsonObject look{{"style", "boxed"}, {"size", 160}};
    return {{"captions", QJsonObject{{"captions", QJsonArray{caption}}, {"look", look}}}};
}

} // namespace

TEST(X11CaptionPreview, TheCaptionShowsOnThePreviewUntilHidden)
{
    testing_support::X11Session session(testing_support::WindowManager::openbox);
    session.start({1280, 1024});
    if (!session.skipReason().empty())
        GTEST_SKIP() << session.skipReason();
    ASSERT_TRUE(session.error().empty()) << session.error();

    QTemporaryDir folder;
    const QString package = editor_testing::makePackage(folder.path(), "Captioned", 5, captionedEdits());
    x11_preview_run::PreviewPeer peer(testing_support::buildPath(u"bin/x11_caption_peer"), session.display(), package, 2,
                                      testing_support::buildPath(u"screenshots"), QStringLiteral("captions"));
    ASSERT_TRUE(peer.started());
    // The picture with the caption once the preview has shown it.
    const QImage shown = peer.shot("shown", std::chrono::seconds(60));
    ASSERT_FALSE(shown.isNull()) << "the preview showed no picture";

    peer.hide();
    int changed = 0;
    const QImage hidden = peer.shot("hidden", std::chrono::seconds(30), [&](const QImage& picture) {
        changed = x11_preview_run::differing(shown, picture);
        return changed > 200;
    });
    EXPECT_FALSE(hidden.isNull()) << "hiding the captions changed " << changed << " pixels";
}
