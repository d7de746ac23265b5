/*
 * Tests FileWriter through real files in a folder made anew for each test. Contents go in by
 * `write`, can be asked for through `pending` before they reach the disk, and are read back once
 * `flush`, `flushAll` or the destructor has returned. That order matters, as a file read earlier
 * may still hold older contents or be absent. The last test checks the order of the `written` and
 * `failed` signals and the thread they come on.
 */
#include "platform/file_writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::FileWriter;

// The modes' bits without the ones that repeat the owner's for the user running.
constexpr QFileDevice::Permissions ownerGroupOther(0x7077);

class FileWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder_.filePath(name); }
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        // A file that can't be opened gives a marker that no test writes, so a missing file is
        // told apart from an empty one.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder_;
};

TEST_F(FileWriterTest, EachFileEndsWithTheNewestContentsAskedAndIsSeenPendingUntilThen)
{
    FileWriter writer(QStringLiteral("Tavelin.Test.Writer"));
    const QString first = path(QStringLiteral("a/one.json"));
    const QString second = path(QStringLiteral("two.json"));
    for (int i = 0; i < 300; ++i) {
        writer.write(first, QByteArray::number(i));
        // The last multiple of 3 below 300 is 297, so the second file must end as b297 while the
        // first ends as 299.
        if (i % 3 == 0)
            writer.write(second, "b" + QByteArray::number(i));
        // Whatever is on the disk meanwhile, a reader asking the writer sees the newest.
        ASSERT_EQ(writer.pending(first).value_or("<none>"), QByteArray::number(i));
    }
    writer.flush();
    EXPECT_EQ(read(first), "299");
    EXPECT_EQ(read(second), "b297");
    EXPECT_FALSE(writer.pending(first));
    EXPECT_FALSE(writer.pending(second));
    // Rewriting with fewer bytes leaves nothing of the longer contents behind.
    writer.write(first, "x");
    writer.flush();
    EXPECT_EQ(read(first), "x");
}

TEST_F(FileWriterTest, DestroyingTheWriterPutsTheLastContentsOnTheDisk)
{
    const QString file = path(QStringLiteral("last.json"));
    {
        // Held by a pointer in an inner scope, so the destructor has returned before the file is
        // read below.
        auto writer = std::make_unique<FileWriter>(QStringLiteral("Tavelin.Test.Writer"));
        for (int i = 0; i < 50; ++i)
            writer->write(file, QByteArray(100000, char('a' + i % 26)) + QByteArray::number(i));
    }
    // The last round has i = 49: 49 % 26 is 23, the letter x, 100000 times and then 49.
    EXPECT_EQ(read(file), QByteArray(100000, char('a' + 49 % 26)) + "49");

    {
        FileWriter writer(QStringLiteral("Tavelin.Test.Writer"));
        writer.write(file, "flushed for a reader");
        // The static call names no writer, yet must reach this one, which is still alive when the
        // file is read.
        FileWriter::flushAll();
        EXPECT_EQ(read(file), "flushed for a reader");
    }
}

TEST_F(FileWriterTest, GivesTheFileAndTheFolderItMadeTheirModes)
{
    FileWriter writer(QStringLiteral("Tavelin.Test.Writer"));
    const QString file = path(QStringLiteral("private/settings.json"));
    writer.write(file, "{}",
                 {QFile::ReadOwner | QFile::WriteOwner,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner});
    writer.flush();
    // On Unix, Qt reports the running user's rights in a second set of bits, 0x0700. The mask
    // drops those and keeps owner, group and other, so equality also proves that group and other
    // got nothing.
    EXPECT_EQ(QFileInfo(file).permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("private"))).permissions() & ownerGroupOther,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FileWriterTest, EachOutcomeIsToldInOrderOnTheWritersThread)
{
    // A file stands where the folder should be.
    QFile blocker(path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString lost = path(QStringLiteral("blocker/settings.json"));
    const QString good = path(QStringLiteral("good.json"));

    FileWriter writer(QStringLiteral("Tavelin.Test.Writer"));
    QStringList told;
    bool onOwnThread = true;
    // Connected without a receiver object, so the lambda runs directly on whichever thread emits
    // the signal; that is what makes the thread comparison meaningful.
    QObject::connect(&writer, &FileWriter::failed, [&](const QString& where, const QString& error) {
        onOwnThread = onOwnThread && QThread::currentThread() == writer.thread();
        EXPECT_FALSE(error.isEmpty());
        told << QStringLiteral("failed ") + where;
    });
    QObject::connect(&writer, &FileWriter::written, [&](const QString& where) {
        onOwnThread = onOwnThread && QThread::currentThread() == writer.thread();
        told << QStringLiteral("written ") + where;
    });

    // Told through the event loop when nobody waits...
    QSignalSpy failed(&writer, &FileWriter::failed);
    writer.write(lost, "lost");
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_EQ(told, QStringList{QStringLiteral("failed ") + lost});

    // ...and before `flush` returns; a failure keeps no other file from being written.
    told.clear();
    writer.write(good, "kept");
    writer.write(lost, "lost again");
    writer.flush();
    EXPECT_EQ(told, (QStringList{QStringLiteral("written ") + good, QStringLiteral("failed ") + lost}));
    EXPECT_EQ(read(good), "kept");
    EXPECT_TRUE(onOwnThread);
    // Nothing is told twice.
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 2);
}

} // namespace
