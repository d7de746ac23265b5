// A blur mask over a take recorded on a real X server (Xvfb with openbox): a terminal over the
// whole screen scrolls sharp text while the recorder runs; a blur mask that moves through three
// key points is added to the project, the editor's preview (tests/editor/ui/x11_masks_peer)
// shows it with its handles, and the exported frames at the key times are blurred where the
// mask stands then and the take's own, sharp, where it stands at the other two. The screens and the exported
// frames are kept to look at.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/ui/x11_pointer_take.h"
#include "editor/ui/x11_preview_run.h"
#include "media/media_time.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr QSize masksScreen{1280, 1024};

// How sharp a part of a picture is: the mean difference of grey between neighbours across.
double sharpness(const QImage& picture, const QRect& part)
{
    const QRect inside = part & picture.rect().adjusted(0, 0, -1, 0);
    if (inside.isEmpty())
        return 0;
    double sum = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            sum += std::abs(qGray(picture.pixel(x + 1, y)) - qGray(picture.pixel(x, y)));
    return sum / double(inside.width() * inside.height());
}

// The middle half of a mask place on a picture.
QRect middleOf(const RecordingMaskPlace& place, QSize size)
{
    const QRectF box(place.x * size.width(), place.y * size.height(), place.width * size.width(),
                     place.height * size.height());
    return box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4).toRect();
}

// The pictures of a GIF with the times they show from.
struct Frame {
    double time = 0;
    QImage picture;
};
std::vector<Frame> framesOf(const QString& path)
{
    std::vector<Frame> frames;
    QImageReader reader(path);
    double at = 0;
    while (reader.canRead()) {
        const QImage picture = reader.read();
        if (picture.isNull())
            break;
        frames.push_back({at, picture.convertToFormat(QImage::Format_RGB32)});
        at += std::max(1, reader.nextImageDelay()) / 1000.0;
    }
    return frames;
}

class X11MasksRound : public editor_testing::X11EditorTest<1280, 1024> {
protected:
    void TearDown() override
    {
        if (terminal_.state() != QProcess::NotRunning) {
            terminal_.kill();
            terminal_.waitForFinished();
        }
        X11EditorTest::TearDown();
    }

    // A terminal over the screen, listing files over and over in one long line that wraps: sharp
    // text across the whole screen, moving every frame. It scrolls a line at a time (+j): a
    // terminal that jumps clears what it scrolls away and fills it again, which a busy machine
    // catches half filled in frame after frame.
    bool openTerminal()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session()->display()));
        terminal_.setProcessEnvironment(environment);
        terminal_.start(QStringLiteral("xterm"),
                        {QStringLiteral("+j"), QStringLiteral("-geometry"), QStringLiteral("210x76+0+0"), QStringLiteral("-title"),
                         QStringLiteral("masks-round"), QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("while :; do ls -l /usr/bin /usr/lib; done | tr '\\n' ' '")});
        if (!terminal_.waitForStarted(10000))
            return false;
        // Text all over the screen before the recording starts.
        return testing_support::waitUntil(
            [&] {
                const QImage screen = picture("masks-round-terminal");
                return !screen.isNull() && sharpness(screen, QRect(800, 600, 300, 200)) > 5 &&
                       sharpness(screen, QRect(40, 40, 300, 200)) > 5;
            },
            30s);
    }

    static void wait(std::chrono::milliseconds span)
    {
        const double until = media::hostSeconds() + double(span.count()) / 1000;
        ASSERT_TRUE(testing_support::waitUntil([&] { return media::hostSeconds() >= until; }, span + 30s));
    }

    QProcess terminal_;
};

TEST_F(X11MasksRound, AMovingBlurMaskIsBlurredWhereItStandsAtEachKeyPoint)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xterm to show text in";
    ASSERT_TRUE(openTerminal()) << "the terminal shows no text";
    const QString package = x11_pointer_take::record(session()->display(), folder_.path(), masksScreen,
                                                     [&] { wait(4000ms); });
    ASSERT_FALSE(package.isEmpty());
    terminal_.kill();
    terminal_.waitForFinished();

    std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(package);
    ASSERT_TRUE(model && model->isLoaded());
    const double length = RecordingMaskOperations::recording(*model);
    ASSERT_GT(length, 3.5);
    // The take exported as it is, to hold the masked one against.
    ASSERT_FALSE(exportedGif(*model, QStringLiteral("plain"), 960, QStringLiteral("masks-round-"), 2.0).isNull());

    // Top left at 0.8 s, the middle at 2 s, bottom right at 3.2 s.
    const std::vector<RecordingMaskKey> keys{{0.8, {0.04, 0.06, 0.26, 0.26}},
                                             {2.0, {0.37, 0.37, 0.26, 0.26}},
                                             {3.2, {0.68, 0.66, 0.26, 0.26}}};
    RecordingMask mask;
    mask.start = 0;
    mask.end = length;
    mask.place = keys.front().place;
    mask.keys = keys;
    ASSERT_TRUE(RecordingMaskOperations::changeMasks(*model, false, {mask}));
    // Written at once, for the editor's preview to open.
    ASSERT_EQ(model->saveNow(true), std::optional<bool>(true));
    ASSERT_EQ(editor_testing::readProject(package).edits.value("masks").toObject().value("masks").toArray().size(), 1);

    // The editor's preview in the middle of the mask's way, its handles on it.
    {
        x11_preview_run::PreviewPeer peer(testing_support::buildPath(u"bin/x11_masks_peer"), session()->display(), package, 2.0,
                                          QDir(testing_support::buildPath(u"screenshots")).filePath(QStringLiteral("masks-round")),
                                          QStringLiteral("masks"));
        ASSERT_TRUE(peer.started());
        EXPECT_FALSE(peer.shot("shown", 60s).isNull()) << "the preview showed no picture";
        EXPECT_TRUE(peer.told("boxes 1")) << "the preview shows no mask box";
    }

    ASSERT_FALSE(exportedGif(*model, QStringLiteral("masked"), 960, QStringLiteral("masks-round-"), 2.0).isNull());
    const std::vector<Frame> plain = framesOf(QDir(folder_.path()).filePath(QStringLiteral("plain.gif")));
    const std::vector<Frame> masked = framesOf(QDir(folder_.path()).filePath(QStringLiteral("masked.gif")));
    ASSERT_EQ(plain.size(), masked.size());
    ASSERT_GT(plain.size(), 20u);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // The frame nearest the key time whose text under the mask's place is sharp in the take
        // (the terminal may be between two screens of text in one frame or another).
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            if (std::abs(plain[i].time - keys[k].time) > 0.15 ||
                sharpness(plain[i].picture, middleOf(keys[k].place, plain[i].picture.size())) < 5)
                continue;
            if (!found || std::abs(plain[i].time - keys[k].time) < std::abs(plain[*found].time - keys[k].time))
                found = i;
        }
        ASSERT_TRUE(found) << "no frame with sharp text under key " << k;
        const QImage& before = plain[*found].picture;
        const QImage& after = masked[*found].picture;
        after.save(QDir(testing_support::buildPath(u"screenshots")).filePath(QStringLiteral("masks-round-key-%1.png").arg(k)));
        for (std::size_t other = 0; other < keys.size(); ++other) {
            const QRect there = middleOf(keys[other].place, after.size());
            if (other == k) {
                EXPECT_LT(sharpness(after, there), 2.0) << "not blurred at key " << k;
                EXPECT_GT(x11_preview_run::differing(before.copy(there), after.copy(there)), there.width() * there.height() / 10)
                    << "unchanged under the mask at key " << k;
            } else {
                // Where the mask is not, the frame is the take's, sharp as it was.
                EXPECT_LT(x11_preview_run::differing(before.copy(there), after.copy(there)), there.width() * there.height() / 100)
                    << "changed at key " << other << " in the frame of key " << k;
            }
        }
    }
}

} // namespace
