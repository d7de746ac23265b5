// The key overlay of a take recorded on a real X server (Xvfb with openbox): words and a chord
// typed into a terminal through XTest while the recorder keeps the keys as the shell's tap sees
// them; the editor opens the project (tests/editor/ui/x11_keys_peer), shows the keys row and the
// chord's caps over the preview, and the export shows the caps where they belong. The screens
// and the exported frames are kept to look at.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "editor/tracks/keys/recording_key_names.h"
#include "editor/tracks/keys/recording_keys_operations.h"
#include "editor/ui/x11_pointer_take.h"
#include "editor/ui/x11_preview_run.h"
#include "media/media_time.h"
#include "platform/key_codes.h"
#include "support/test_paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

namespace ops = RecordingKeysOperations;
constexpr QSize keysScreen{1280, 1024};

class X11KeysRound : public editor_testing::X11EditorTest<1280, 1024> {
protected:
    void TearDown() override
    {
        if (terminal_.state() != QProcess::NotRunning) {
            terminal_.kill();
            terminal_.waitForFinished();
        }
        X11EditorTest::TearDown();
    }

    // The desktop's typing tool on the test's display; its output when it succeeded.
    std::optional<QByteArray> tool(const QStringList& arguments)
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session()->display()));
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("xdotool"), arguments);
        if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            return std::nullopt;
        return run.readAllStandardOutput();
    }

    // A terminal in the top left corner, in front and taking the keys.
    bool openTerminal()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session()->display()));
        terminal_.setProcessEnvironment(environment);
        terminal_.start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("60x12+30+30"),
                                                  QStringLiteral("-title"), QStringLiteral("keys-round")});
        std::optional<QByteArray> window;
        testing_support::waitUntil(
            [&] {
                window = tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                               QStringLiteral("keys-round")});
                return window && !window->trimmed().isEmpty();
            },
            30s);
        if (!window || window->trimmed().isEmpty()) {
            ADD_FAILURE() << "no terminal window: " << terminal_.errorString().toStdString();
            return false;
        }
        click({200, 100});
        const QString id = QString::fromLatin1(window->trimmed().split('\n').first());
        tool({QStringLiteral("windowfocus"), id});
        const bool focused = testing_support::waitUntil(
            [&] {
                const std::optional<QByteArray> front = tool({QStringLiteral("getwindowfocus")});
                return front && QString::fromLatin1(front->trimmed()) == id;
            },
            30s);
        EXPECT_TRUE(focused) << "the terminal " << id.toStdString() << " took no focus";
        return focused;
    }

    static void wait(std::chrono::milliseconds span)
    {
        const double until = media::hostSeconds() + double(span.count()) / 1000;
        ASSERT_TRUE(testing_support::waitUntil([&] { return media::hostSeconds() >= until; }, span + 30s));
    }

    QProcess terminal_;
};

TEST_F(X11KeysRound, KeysTypedIntoATerminalShowOnThePreviewAndInTheExport)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xdotool to type with or no xterm to type into";
    ASSERT_TRUE(openTerminal());
    const QString package = x11_pointer_take::record(
        session()->display(), folder_.path(), keysScreen,
        [&] {
            wait(800ms);
            ASSERT_TRUE(tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("ls")}));
            wait(1500ms);
            ASSERT_TRUE(tool({QStringLiteral("key"), QStringLiteral("ctrl+shift+s")}));
            wait(2000ms);
        },
        {.keys = true});
    ASSERT_FALSE(package.isEmpty());
    picture("keys-round-typed");
    terminal_.kill();
    terminal_.waitForFinished();

    // The log holds the chord as the tap saw it: S with Ctrl and Shift.
    std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(package);
    ASSERT_TRUE(model && model->isLoaded());
    ASSERT_TRUE(model->media()->keys);
    std::optional<double> chord;
    for (const RecordingKeysTrack::Press& press : model->media()->keys->presses)
        if (press.down && press.code == platform::key_code::s &&
            (press.modifiers & (RecordingKeyModifiers::control | RecordingKeyModifiers::shift)) ==
                (RecordingKeyModifiers::control | RecordingKeyModifiers::shift))
            chord = press.t;
    ASSERT_TRUE(chord) << model->media()->keys->presses.size() << " presses logged";
    ops::makeKeys(*model);
    ASSERT_EQ(ops::track(*model).segments.size(), 1u);
    EXPECT_EQ(RecordingKeyLabels::caps(ops::track(*model).segments[0].keys, ops::track(*model).look),
              QStringList{QStringLiteral("\u2303\u21E7S")});
    // All keys: the words typed as well, read with the layout in use now.
    ops::changeKeysMaking(*model, false, [](RecordingKeysEdits& track) { track.mode = RecordingKeysMode::all; });
    ASSERT_EQ(ops::track(*model).segments.size(), 2u);
    EXPECT_EQ(RecordingKeyLabels::caps(ops::track(*model).segments[0].keys, ops::track(*model).look),
              QStringList{QStringLiteral("ls")});
    ops::changeKeysMaking(*model, false, [](RecordingKeysEdits& track) { track.mode = RecordingKeysMode::shortcuts; });

    // The editor's preview at the chord, the keys row under it.
    const double shown = *chord + 0.4;
    {
        x11_preview_run::PreviewPeer peer(testing_support::buildPath(u"bin/x11_keys_peer"), session()->display(), package, shown,
                                          QDir(testing_support::buildPath(u"screenshots")).filePath(QStringLiteral("keys-round")),
                                          QStringLiteral("keys"));
        ASSERT_TRUE(peer.started());
        EXPECT_FALSE(peer.shot("shown", 60s).isNull()) << "the preview showed no picture";
        EXPECT_TRUE(peer.told("row 1")) << "the timeline shows no keys row";
    }

    // Exported: the caps in the bottom right corner at the chord, nothing there before it.
    const QImage before = exportedGif(*model, QStringLiteral("before"), 640, QStringLiteral("keys-round-"), 0.3);
    const QImage during = exportedGif(*model, QStringLiteral("chord"), 640, QStringLiteral("keys-round-"), shown);
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(before.size(), during.size());
    const QRect corner(before.width() / 2, before.height() / 2, before.width() / 2, before.height() / 2);
    const QRect left(0, before.height() / 2, before.width() / 2, before.height() / 2);
    EXPECT_GT(x11_preview_run::differing(before.copy(corner), during.copy(corner)), 200);
    EXPECT_LT(x11_preview_run::differing(before.copy(left), during.copy(left)), 20);
}

} // namespace
