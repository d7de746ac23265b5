#include "media/media_samples.h"
#include "media/picture_buffers.h"

#include <QImage>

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
