// The window pictures kept by their bytes.
#include "windows/picture_cache.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureCacheTest, StaysUnderItsLimitAndKeepsTheMostRecent)
{
    // A hundred windows of 2880 x 1800 pixels (about 20 MB each) through 64 MiB.
    PictureCache cache(qint64(64) << 20);
    for (quint32 window = 1; window <= 100; ++window) {
        QImage picture(2880, 1800, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor::fromRgb(window));
        cache.insert(window, picture);
        ASSERT_LE(cache.bytes(), cache.maxBytes());
    }
    EXPECT_EQ(cache.size(), 3);
    for (quint32 window : {98u, 99u, 100u})
        EXPECT_TRUE(cache.contains(window)) << window;
}

TEST(PictureCacheTest, ReadingAPictureKeepsItLongest)
{
    const QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    PictureCache cache(3 * PictureCache::bytesOf(picture));
    cache.insert(1, picture);
    cache.insert(2, picture);
    cache.insert(3, picture);
    ASSERT_TRUE(cache.find(1));
    cache.insert(4, picture);
    EXPECT_TRUE(cache.contains(1));
    EXPECT_FALSE(cache.contains(2));
    // The same window again replaces its picture, counted once.
    cache.insert(4, picture);
    EXPECT_EQ(cache.bytes(), 3 * PictureCache::bytesOf(picture));
    // Larger than the whole limit, or empty: not kept.
    cache.insert(5, QImage(1000, 1000, QImage::Format_ARGB32_Premultiplied));
    cache.insert(6, QImage());
    EXPECT_FALSE(cache.contains(5));
    EXPECT_FALSE(cache.contains(6));
    EXPECT_EQ(cache.size(), 3);
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0);
}

} // namespace
