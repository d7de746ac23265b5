#include "media/media_samples.h"
#include "media/picture_buffers.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <gtest/gtest.h>

using namespace media;

// While a use lasts, a large picture given back is lent again for the next one of its size,
// as a picture or as a frame's buffer; when the last use ends nothing waits, and outside any use
// nothing is kept.
TEST(PictureBuffersTest, LargePicturesReuseTheirBuffersWhileAUseLasts)
{
    const QSize size(1366, 768); // lines not a multiple of 64 bytes
    const std::size_t bytes = std::size_t(size.width()) * 4 * std::size_t(size.height());
    {
        const PictureBuffers::Use use;
        const uchar* first = nullptr;
        {
            QImage picture = PictureBuffers::image(size, QImage::Format_ARGB32_Premultiplied);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), size);
            EXPECT_EQ(picture.bytesPerLine() % 64, 0);
            EXPECT_EQ(reinterpret_cast<quintptr>(picture.constBits()) % 64, 0u);
            picture.fill(Qt::red); // written in place, not copied
            first = picture.constBits();
        }
        EXPECT_GE(PictureBuffers::idleBytes(), bytes);
        const QImage again = PictureBuffers::image(size, QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(again.constBits(), first);
        EXPECT_EQ(PictureBuffers::lentCount(), 1);

        const uint8_t* frameBuffer = nullptr;
        {
            const FramePtr frame = makeVideoFrame(1920, 1080, AV_PIX_FMT_YUV420P);
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->linesize[0] % 64, 0);
            EXPECT_GE(frame->linesize[1], 960);
            frameBuffer = frame->buf[0]->data;
        }
        const FramePtr next = makeVideoFrame(1920, 1080, AV_PIX_FMT_YUV420P);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->buf[0]->data, frameBuffer);
        {
            const PictureBuffers::Use nested;
        }
        // The outer use still holds what waits.
        EXPECT_EQ(PictureBuffers::image(size, QImage::Format_ARGB32_Premultiplied).size(), size);
        EXPECT_GE(PictureBuffers::idleBytes(), bytes);
    }
    EXPECT_EQ(PictureBuffers::idleBytes(), 0u);
    EXPECT_EQ(PictureBuffers::lentCount(), 0);
    {
        const QImage alone = PictureBuffers::image(size, QImage::Format_ARGB32_Premultiplied);
        EXPECT_FALSE(alone.isNull());
    }
    EXPECT_EQ(PictureBuffers::idleBytes(), 0u);
    EXPECT_EQ(PictureBuffers::lentCount(), 0);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Large blocks are mapped on their own even after a larger one was freed (which left to itself
// the allocator takes as a sign to serve such blocks from its heap), so each goes back to the
// system when freed; smaller ones come from the heap, which keeps its top for the next. In a program of its own, set up first
// thing as the programs do: the heap of one that ran other tests may hold room enough to serve a
// large block from.
TEST(AllocatorTest, LargeBlocksAreMappedOnTheirOwnAfterLargerFrees)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setUpAllocator();
            const auto mapped = [] { return ::mallinfo2().hblkhd; };
            bool ok = true;
            const auto expect = [&](std::size_t bytes, bool onItsOwn) {
                const std::size_t before = mapped();
                void* block = std::malloc(bytes);
                static_cast<volatile char*>(block)[0] = 1;
                const bool wasMapped = mapped() >= before + bytes;
                std::free(block);
                if (wasMapped != onItsOwn || mapped() != before) {
                    std::fprintf(stderr, "%zu bytes: mapped %d\n", bytes, int(wasMapped));
                    ok = false;
                }
            };
            expect(24u << 20, true);
            expect(mappedBlockBytes, true);
            expect(8u << 20, true);
            expect(mappedBlockBytes / 2, false);
            // A block below the bound freed at the heap's top leaves the heap as large: the next
            // one takes the same pages instead of faulting them in again.
            void* top = std::malloc(mappedBlockBytes / 2);
            std::memset(top, 1, mappedBlockBytes / 2);
            const std::size_t heap = ::mallinfo2().arena;
            std::free(top);
            if (::mallinfo2().arena < heap) {
                std::fprintf(stderr, "the heap gave its top back\n");
                ok = false;
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif
