// Captions made and edited as a person does on a real X server (Xvfb with openbox): in an editor
// window of its own program, captions made from the microphone track's speech (the
// recogniser's spoken sample) with the captions tab's "Create captions", one typed anew in the
// caption editor, the captions moved on the preview; the screen pictured after each, and the
// saved project exported with its SRT file, which is read, and a captioned frame looked at.
#include "editor/editor_packages.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/export/x11_editor_test.h"
#include "editor/sound_package.h"
#include "media/test_media.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

using editor_testing::EditorPeer;

const char* const spoken = "/usr/share/pocketsphinx/test/data/goforward.raw";

class X11CaptionRound : public editor_testing::X11EditorTest<1280, 1024> {
protected:
    // Keys pressed or words typed on the keyboard, by the desktop's own typing tool.
    bool keyboard(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session()->display()));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(30000) && tool.exitCode() == 0;
    }
};

// Fields of the peer's "state" line.
int countOf(const QStringList& state)
{
    return state.value(0).toInt();
}

TEST_F(X11CaptionRound, CaptionsMadeFromSpeechTypedMovedAndExported)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool to type with";
    QFile sample(QString::fromLatin1(spoken));
    if (!sample.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no spoken sample (pocketsphinx-testdata)";
    // The sample (16 kHz, 16-bit) as the microphone's track, 48 kHz, from 0.5 s.
    const QByteArray bytes = sample.readAll();
    const auto* pcm = reinterpret_cast<const qint16*>(bytes.constData());
    const qint64 count = bytes.size() / 2;
    const QString package = editor_testing::soundPackage(
        folder_.path(), "Spoken", 4, {RecordingProject::Track::Kind::microphone}, {},
        [&](const QString& path) {
            const QString error = test_media::writeGeneratedSound(path, 4, [&](qint64 frame) {
                const qint64 at = frame / 3 - 8000;
                return at >= 0 && at < count ? float(pcm[at]) / 32768.0f : 0.0f;
            });
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        });
    const QString desk = QDir(folder_.path()).filePath(QStringLiteral("peer"));
    QDir().mkpath(desk);
    EditorPeer peer(*session(), testing_support::buildPath(u"bin/editor_caption_peer"), desk, package);

    // The captions tab, then "Create captions": the recogniser hears the sample. The tab where
    // it stands once the window has laid itself out (on a busy machine the first report may come
    // while the editor still builds its header and sidebar, the tab elsewhere).
    ASSERT_TRUE(peer.told(QStringLiteral("tab")));
    peer.settle(QStringLiteral("tab"));
    const std::optional<QStringList> tab = peer.told(QStringLiteral("tab"));
    ASSERT_TRUE(tab);
    click(EditorPeer::at(*tab));
    const std::optional<QStringList> create = peer.told(QStringLiteral("create"));
    ASSERT_TRUE(create);
    picture("x11-captions-tab");
    click(EditorPeer::at(*create));
    std::optional<QStringList> state = peer.told(
        QStringLiteral("state"), [](const QStringList& w) { return countOf(w) >= 1; }, 120s);
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    EXPECT_EQ(state->value(3), "go_forward_ten_meters");
    peer.settle(QStringLiteral("state"));
    picture("x11-captions-made");

    // Its bar on the row selects it; its words typed anew in the caption editor.
    const std::optional<QStringList> bar = peer.told(QStringLiteral("bar"));
    ASSERT_TRUE(bar);
    click(EditorPeer::at(*bar));
    const std::optional<QStringList> field = peer.told(QStringLiteral("field"));
    ASSERT_TRUE(field);
    click(EditorPeer::at(*field));
    peer.settle(QStringLiteral("state"));
    ASSERT_TRUE(keyboard({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(keyboard({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                          QStringLiteral("Go forward ten metres.")}));
    state = peer.told(QStringLiteral("state"),
                      [](const QStringList& w) { return w.value(3) == "Go_forward_ten_metres."; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    picture("x11-captions-typed");

    // Dragged on the preview: the captions stand where they were put.
    std::optional<QStringList> box = peer.told(QStringLiteral("box"));
    ASSERT_TRUE(box);
    drag(peer, EditorPeer::at(*box), EditorPeer::at(*box) + QPoint(-100, -160));
    state = peer.told(QStringLiteral("state"),
                      [](const QStringList& w) { return w.value(4) == "free"; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    const double x = state->value(5).toDouble(), y = state->value(6).toDouble();
    EXPECT_LT(x, 0.5);
    EXPECT_LT(y, 0.85);
    peer.settle(QStringLiteral("state"));
    picture("x11-captions-moved");

    // The saved project exported with its SRT file beside the video.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QJsonObject saved =
                editor_testing::readProject(package).edits.value("captions").toObject();
            return saved.value("look").toObject().value("place").toString() == "free";
        },
        30s));
    std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(package);
    RecordingExportSettings settings;
    settings.saveSubtitles = true;
    settings.resolution = RecordingExportSettings::Resolution::original;
    std::optional<RecordingExportJob> job = RecordingCompositionExport::job(*model, settings);
    ASSERT_TRUE(job);
    // The caption's frame, burnt in and not, to look at and compare.
    const double middle = [&] {
        const QJsonObject first = editor_testing::readProject(package)
                                      .edits.value("captions")
                                      .toObject()
                                      .value("captions")
                                      .toArray()[0]
                                      .toObject();
        return (first.value("start").toDouble() + first.value("end").toDouble()) / 2;
    }();
    QString why;
    std::unique_ptr<RecordingExportSource> source = job->source(QSize(640, 384), 10, &why);
    ASSERT_TRUE(source) << why.toStdString();
    const QImage burnt = source->frame(middle, &why);
    ASSERT_FALSE(burnt.isNull()) << why.toStdString();
    burnt.save(
        QDir(testing_support::buildPath(u"screenshots")).filePath(QStringLiteral("x11-captions-exported-frame.png")));
    RecordingExportSettings plainSettings = settings;
    plainSettings.burnCaptions = false;
    std::unique_ptr<RecordingExportSource> plain =
        RecordingCompositionExport::job(*model, plainSettings)->source(QSize(640, 384), 10, &why);
    ASSERT_TRUE(plain);
    const QImage bare = plain->frame(middle, &why);
    int changed = 0, changedNear = 0;
    const QPoint anchor(int(x * burnt.width()), int(y * burnt.height()));
    for (int py = 0; py < burnt.height(); ++py)
        for (int px = 0; px < burnt.width(); ++px)
            if (burnt.pixel(px, py) != bare.pixel(px, py)) {
                ++changed;
                changedNear += std::abs(px - anchor.x()) < burnt.width() / 3 &&
                               py <= anchor.y() + 4 && py > anchor.y() - burnt.height() / 4;
            }
    EXPECT_GT(changed, 200);
    EXPECT_GT(changedNear, changed * 9 / 10)
        << "the captions are drawn away from where they were put";

    RecordingExporter exporter(std::move(*job));
    ASSERT_TRUE(exporter.wantsSubtitles());
    const QString out = QDir(folder_.path()).filePath(QStringLiteral("Spoken.mp4"));
    const std::optional<RecordingExportError> failure = exporter.exportTo(out);
    ASSERT_FALSE(failure) << failure->description().toStdString();
    QFile srt(QDir(folder_.path()).filePath(QStringLiteral("Spoken.srt")));
    ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = srt.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0].trimmed(), "1");
    EXPECT_TRUE(lines[1].contains(" --> ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2].trimmed(), "Go forward ten metres.");
}

} // namespace
