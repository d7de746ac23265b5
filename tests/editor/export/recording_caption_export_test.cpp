// Captions in an export made by the editor's own job: the SRT file beside the video, and the
// captions burnt into the pictures only when asked and never for sound alone.
#include "editor/editor_packages.h"
#include "editor/export/recording_composition_export.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using ExportFormat = RecordingExportSettings::Format;

} // namespace

// Holds an editor on a 4 s package with one caption from 1 s to 2.5 s. The tests lean on those
// times: 2 s lies inside the caption and 0.5 s before it.
class CaptionExport : public testing_support::SimDesktopTest {
protected:
    void SetUp() override
    {
        const QJsonObject caption{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                  {"start", 1},
                                  {"end", 2.5},
                                  {"words", QJsonArray{QJsonObject{{"text", "Hello"}, {"start", 1}, {"end", 1.5}},
                                                       QJsonObject{{"text", "world"}, {"start", 1.5}, {"end", 2.5}}}}};
        const QJsonObject edits{{"captions", QJsonObject{{"captions", QJsonArray{caption}},
                                                         {"look", QJsonObject{{"size", 160}}}}}};
        package = editor_testing::makePackage(root(), "Captioned", 4, edits);
        editor = editor_testing::loadedModel(package);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // editor and its project without checking them again.
        ASSERT_TRUE(editor && editor->project());
    }

    // Builds the job from the editor as it is at this call. A change made in the editor, such as
    // hiding the captions, shows in the next job and needs no other step.
    RecordingExportJob jobFor(ExportFormat format, bool burn) const
    {
        RecordingExportSettings settings;
        settings.format = format;
        settings.burnCaptions = burn;
        settings.saveSubtitles = true;
        return *RecordingCompositionExport::job(*editor, settings);
    }

    // Asks the job's source for one picture directly, with no encoding between, so two pictures
    // can be compared for exact equality. A source that can't be made fails the test here and
    // gives a null picture.
    static QImage frameOf(const RecordingExportJob& job, double time)
    {
        QString why;
        std::unique_ptr<RecordingExportSource> source = job.source(QSize(160, 96), 10, &why);
        EXPECT_TRUE(source) << why.toStdString();
        return source ? source->frame(time, &why) : QImage();
    }

    QString package;
    std::unique_ptr<RecordingEditorModel> editor;
};

TEST_F(CaptionExport, TheSubtitlesGoBesideTheVideo)
{
    RecordingExporter exporter(jobFor(ExportFormat::mp4, true));
    ASSERT_TRUE(exporter.wantsSubtitles());
    // The subtitles take the video's name with the ending changed, so this path decides where the
    // SRT is looked for below.
    const QString out = QDir(root()).filePath("Captioned.mp4");
    const std::optional<RecordingExportError> failure = exporter.exportTo(out);
    ASSERT_FALSE(failure) << failure->description().toStdString();
    QFile srt(QDir(root()).filePath("Captioned.srt"));
    ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
    // The whole file is compared, line endings included: 2.5 s becomes 00:00:02,500, the two words
    // are joined by a space, and a blank line ends the entry.
    EXPECT_EQ(srt.readAll(), QByteArray("1\r\n00:00:01,000 --> 00:00:02,500\r\nHello world\r\n\r\n"));

    // Captions hidden: no file is asked for.
    editor->hide(RecordingEffects::Family::captions, true);
    // The settings still ask for subtitles, so the hidden family alone makes the answer no.
    EXPECT_FALSE(RecordingExporter(jobFor(ExportFormat::mp4, true)).wantsSubtitles());
}

TEST_F(CaptionExport, CaptionsAreBurntOnlyWhenAsked)
{
    const QImage burnt = frameOf(jobFor(ExportFormat::mp4, true), 2);
    const QImage plain = frameOf(jobFor(ExportFormat::mp4, false), 2);
    // Burning is asked for here too, and the sound-only format overrides it.
    const QImage sound = frameOf(jobFor(ExportFormat::m4a, true), 2);
    // Two null pictures compare equal, so without these checks the comparison of sound and plain
    // could pass with nothing drawn.
    ASSERT_FALSE(burnt.isNull());
    ASSERT_FALSE(plain.isNull());
    EXPECT_NE(burnt, plain);
    EXPECT_EQ(sound, plain);
    // Before the caption the pictures agree.
    EXPECT_EQ(frameOf(jobFor(ExportFormat::mp4, true), 0.5), frameOf(jobFor(ExportFormat::mp4, false), 0.5));
}
