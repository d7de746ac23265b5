#include "media/packet_writer.h"

#include "support/test_support.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A packet of `size` bytes numbered by its time.
media::PacketPtr numbered(qint64 number, int size = 100)
{
    media::PacketPtr packet = media::allocatePacket();
    if (packet && av_new_packet(packet.get(), size) == 0)
        packet->pts = number;
    return packet;
}

// A file's side of the writer: it records the packets it is given, can be held (a disk that
// stalls) and can fail from one packet on.
struct HeldFile {
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
    std::vector<qint64> written; // guarded by mutex
    std::atomic<int> entered = 0;
    qint64 failsAt = -1;

    media::PacketWriter::Write write()
    {
        return [this](AVPacket& packet) {
            ++entered;
            std::unique_lock lock(mutex);
            opened.wait(lock, [this] { return !held; });
            if (failsAt >= 0 && packet.pts >= failsAt)
                return AVERROR(ENOSPC);
            written.push_back(packet.pts);
            return 0;
        };
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        opened.notify_all();
    }
    std::vector<qint64> writtenNow()
    {
        std::lock_guard lock(mutex);
        return written;
    }
};

std::vector<qint64> upTo(qint64 count)
{
    std::vector<qint64> numbers;
    for (qint64 i = 0; i < count; ++i)
        numbers.push_back(i);
    return numbers;
}

// Hands packets 0 to count - 1 over, each taken.
void postNumbered(media::PacketWriter& writer, qint64 count)
{
    QString error;
    for (qint64 i = 0; i < count; ++i)
        ASSERT_TRUE(writer.post(numbered(i), &error)) << i << " " << error.toStdString();
}

// While the file is held, the packets handed over queue up without holding up the thread that
// hands them over; once it goes on, every one is written in order by the time `finish` returns.
TEST(PacketWriterTest, PacketsQueuedBehindAStalledFileAreAllWrittenInOrderByTheEnd)
{
    HeldFile file;
    file.held = true;
    media::PacketWriter writer(file.write(), 1'000'000);
    postNumbered(writer, 200);
    ASSERT_TRUE(testing_support::waitUntil([&] { return file.entered > 0; }, 30s));
    EXPECT_TRUE(file.writtenNow().empty());
    EXPECT_GE(writer.mostQueuedBytes(), 199 * 100);

    std::thread later([&] { file.release(); });
    QString error;
    EXPECT_TRUE(writer.finish(&error)) << error.toStdString();
    later.join();
    EXPECT_EQ(file.writtenNow(), upTo(200));
    // Nothing is taken after the end.
    EXPECT_FALSE(writer.post(numbered(200), &error));
}

// A writer dropped without `finish` still writes what was handed to it.
TEST(PacketWriterTest, AWriterDroppedWithPacketsQueuedWritesThemFirst)
{
    HeldFile file;
    file.held = true;
    {
        media::PacketWriter writer(file.write(), 1'000'000);
        postNumbered(writer, 20);
        file.release();
    }
    EXPECT_EQ(file.writtenNow(), upTo(20));
}

// The queue holds at most its bound: a packet beyond it waits for the file to take one, and
// what waited is written in its turn.
TEST(PacketWriterTest, APacketBeyondTheBoundWaitsForRoom)
{
    HeldFile file;
    file.held = true;
    media::PacketWriter writer(file.write(), 1000);
    std::atomic<int> posted = 0;
    std::thread poster([&] {
        QString error;
        for (qint64 i = 0; i < 12; ++i)
            if (writer.post(numbered(i, 300), &error))
                ++posted;
    });
    // One packet in the held write, three queued (900 bytes): the fifth has no room.
    ASSERT_TRUE(testing_support::waitUntil([&] { return posted == 4 && file.entered == 1; }, 30s));
    EXPECT_EQ(writer.mostQueuedBytes(), 900);
    file.release();
    poster.join();
    QString error;
    EXPECT_TRUE(writer.finish(&error)) << error.toStdString();
    EXPECT_EQ(posted, 12);
    EXPECT_EQ(file.writtenNow(), upTo(12));
    EXPECT_LE(writer.mostQueuedBytes(), 1000);
}

// A write that fails ends the writing: the caller hears of it at its next packet and at the end,
// with the file's own error, and nothing after the failed packet reaches the file.
TEST(PacketWriterTest, AFailedWriteIsToldToTheCallerAndEndsTheWriting)
{
    HeldFile file;
    file.failsAt = 3;
    media::PacketWriter writer(file.write(), 1'000'000);
    QString error;
    qint64 next = 0;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !writer.post(numbered(next++), &error); }, 30s));
    EXPECT_EQ(error, media::errorText(AVERROR(ENOSPC)));
    error.clear();
    EXPECT_FALSE(writer.finish(&error));
    EXPECT_EQ(error, media::errorText(AVERROR(ENOSPC)));
    EXPECT_EQ(file.writtenNow(), upTo(3));
}

} // namespace
