// Captions on the editor's preview on a real X server (Xvfb and openbox): a project with a
// caption opened in the editor (tests/editor/ui/x11_caption_peer) shows the caption's block over
// the picture, and hiding the captions takes it away. The screens are kept to look at.
#include "editor/editor_packages.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QProcess>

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

TEST(X11CaptionPreview, TheCaptionShowsOnThePreviewUntilHidden)
{
    testing_support::X11Session session(testing_support::WindowManager::openbox);
    session.start({1280, 1024});
    if (!session.skipReason().empty())
        GTEST_SKIP() << session.skipReason();
    ASSERT_TRUE(session.error().empty()) << session.error();

    QTemporaryDir folder;
    const QString package = editor_testing::makePackage(folder.path(), "Captioned", 5, captionedEdits());
    const QString shots = QStringLiteral(TAVELIN_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    for (const char* state : {"shown", "hidden"})
        QFile::remove(QDir(shots).filePath(QStringLiteral("captions_%1.png").arg(QLatin1String(state))));

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(X11_CAPTION_PEER_PATH),
               {QString::fromLatin1(session.display()), package, QStringLiteral("2"), shots});
    ASSERT_TRUE(peer.waitForStarted(5000));
    // The picture with the caption once the preview has shown it.
    QImage shown;
    // A line "shot <state> <time>" for each picture saved.
    auto shotAt = [&](const char* state) {
        bool shot = false;
        while (peer.canReadLine())
            shot = peer.readLine().trimmed() == QByteArray("shot ") + state + " 2.000" || shot;
        return shot;
    };
    const bool showing = testing_support::waitUntil(
        [&] {
            if (!shotAt("shown"))
                return false;
            shown = QImage(QDir(shots).filePath("captions_shown.png"));
            return !shown.isNull();
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(showing) << "the preview showed no picture";

    peer.write("hide\n");
    QImage hidden;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            if (!shotAt("hidden"))
                return false;
            hidden = QImage(QDir(shots).filePath("captions_hidden.png"));
            return !hidden.isNull() && differing(shown, hidden) > 200;
        },
        std::chrono::seconds(30)))
        << "hiding the captions changed " << differing(shown, hidden) << " pixels";
    peer.closeWriteChannel();
    if (!peer.waitForFinished(5000))
        peer.kill();
}
