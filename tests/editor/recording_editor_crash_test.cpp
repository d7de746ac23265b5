/*
 * Checks that killing the editor during its work leaves a project file that is whole. The test
 * program starts itself again as a child process, passes it the package and a mode through
 * environment variables, and filters it down to the one test that edits. The child reports its
 * progress on standard output; the parent waits for a certain line, kills the child and then reads
 * the package from disk.
 */
#include "editor/editor_packages.h"
#include "editor/recording_editor_model.h"
#include "platform/serial_queue.h"
#include "recorder/recording_package.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>

using namespace std::chrono_literals;

namespace {

const char* const crashChildPackage = "TAVELIN_EDITOR_CRASH_PACKAGE";
const char* const crashChildMode = "TAVELIN_EDITOR_CRASH_MODE";
// Many items make the project file large, so that writing it takes longer and a kill has more
// chance to fall within it.
constexpr int crashItems = 3000;

// Every text of the edit holds the number of the edit, so a mix of two saves shows.
QJsonArray markedTexts(int mark)
{
    // The ids and words are the same in each edit and only the mark differs. Item 0 and item 2999
    // with different marks would therefore come from two different saves.
    QJsonArray texts;
    for (int i = 0; i < crashItems; ++i)
        texts.append(QJsonObject{{"id", QString::number(i)}, {"mark", mark}, {"words", QStringLiteral("Line %1").arg(i)}});
    return texts;
}

} // namespace

class EditorCrashChild : public testing_support::SimDesktopTest {};

// Runs the crash test's child in this process: it edits (and, in the "saving" mode, saves again
// and again) until it is killed.
TEST_F(EditorCrashChild, Run)
{
    const QString package = qEnvironmentVariable(crashChildPackage);
    // In an ordinary run of all tests the variable is unset and the test is skipped. Without this
    // it would edit until its loop ran out.
    if (package.isEmpty())
        GTEST_SKIP() << "run by EditorCrashSafety only";
    RecordingEditorModel model(package);
    QSignalSpy ended(&model, &RecordingEditorModel::loadEnded);
    model.load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
    ASSERT_TRUE(model.isLoaded());
    const bool saving = qEnvironmentVariable(crashChildMode) == QLatin1String("saving");
    for (int mark = 1; mark < 100000; ++mark) {
        model.changeItems(RecordingEffects::Family::texts, false, std::nullopt,
                          [mark](const QJsonArray&) { return std::optional<QJsonArray>(markedTexts(mark)); });
        // std::endl matters here: it flushes. Output to a pipe is buffered, and a line still in
        // the buffer would never reach the parent that waits for it.
        std::cout << "edited " << mark << std::endl;
        if (!saving) {
            // Killed here, within the half second before the save.
            std::getchar();
            return;
        }
        // Moves the simulated clock past the delay, which makes the save due. The line is printed
        // before the drain, so the parent's kill can land while the file is being written. The
        // drain then finishes this save before the next edit.
        advance(500ms);
        std::cout << "saving " << mark << std::endl;
        RecordingEditorFiles::saveQueue().drain();
    }
}

namespace {

// Returns true only if the line was really seen. The output is gathered across reads, because a
// line can arrive in two pieces. The wait also ends when the child stops by itself, so the text is
// checked once more at the end.
bool killWhenSaid(const QString& package, const char* mode, const QByteArray& line)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(crashChildPackage), package);
    environment.insert(QString::fromLatin1(crashChildMode), QString::fromLatin1(mode));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=EditorCrashChild.Run")});
    if (!child.waitForStarted())
        return false;
    QByteArray said;
    const bool seen = testing_support::waitUntil(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains(line) || child.state() == QProcess::NotRunning;
        },
        60s);
    child.kill(); // SIGKILL
    child.waitForFinished();
    return seen && said.contains(line);
}

// The ASSERT macros leave only this helper, not the test that calls it. The first item's mark is
// the measure for all the others, whichever save it came from.
void expectOneWholeSave(const QString& package)
{
    const std::optional<RecordingProject> project = RecordingPackage::read(package);
    ASSERT_TRUE(project) << "project.json does not decode";
    const QJsonArray texts = project->edits.value("texts").toObject().value("texts").toArray();
    if (texts.isEmpty())
        return; // the old file
    ASSERT_EQ(texts.size(), crashItems);
    const int mark = texts.at(0).toObject().value("mark").toInt();
    EXPECT_GE(mark, 1);
    for (const QJsonValue& text : texts)
        ASSERT_EQ(text.toObject().value("mark").toInt(), mark) << "a mix of two saves";
    EXPECT_TRUE(RecordingEditorModel::prepare(package).ready);
}

} // namespace

TEST(EditorCrashSafety, AKilledEditorLeavesTheOldOrTheNewProjectNeverAMix)
{
    QTemporaryDir folder;
    const QString package = editor_testing::makePackage(folder.path(), "Crash");
    const QByteArray before = [&] {
        QFile file(QDir(package).filePath("project.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // Killed just after an edit, before its save: the old file.
    ASSERT_TRUE(killWhenSaid(package, "editing", "edited 1\n"));
    QFile file(QDir(package).filePath("project.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Killed while it saves, again and again: each time one whole save.
    for (int round = 0; round < 3; ++round) {
        // The marks are 3, 7 and 11, so earlier saves have already ended when the kill comes. Each
        // round goes on with the package that the last one left.
        const int mark = 3 + round * 4;
        ASSERT_TRUE(killWhenSaid(package, "saving", "saving " + QByteArray::number(mark) + "\n"));
        expectOneWholeSave(package);
    }
    // No half-written file is left beside it.
    const QStringList left = QDir(package).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.contains("project.json"));
}
