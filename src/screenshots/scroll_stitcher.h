#pragma once

#include <QColorSpace>
#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// Joins equally sized pictures of one screen area, taken while the content under it scrolls,
// into one tall picture. For each new picture it finds how many pixel rows the content moved
// since the last accepted one (votes of per-row tile signatures, else a match of the rows'
// horizontal contrast), finds the unchanged bands at the top and bottom and copies the newly
// revealed rows above or below the ones it holds.
//
// Rows are stitched rows: row 0 is the first picture's top row, rows above it are negative. A
// shift s means the older picture's row y + s is the newer picture's row y (positive: the
// content moved up, new rows appear at the bottom). Rows live in pages of 256 made on first
// use. The held rows are limited to `maxRows`. Pure: no platform, any one thread.
class ScrollStitcher {
public:
    static constexpr int pageRows = 256;

    // Fails for a null picture or one that cannot be converted.
    static std::unique_ptr<ScrollStitcher> make(const QImage& first, int maxRows);
    ~ScrollStitcher();
    Q_DISABLE_COPY_MOVE(ScrollStitcher)

    // Offers the next picture. A picture of another size, or a null one, changes nothing.
    void add(const QImage& picture);
    // Rows from max(from, firstRow) up to min(to, endRow); a null picture for an empty range.
    QImage image(std::optional<int> from = std::nullopt, std::optional<int> to = std::nullopt) const;

    int offset() const { return offset_; }
    int lastShift() const { return lastShift_; }
    bool lost() const { return lost_; }
    int firstRow() const { return firstRow_; }
    int endRow() const { return endRow_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int maxRows() const { return maxRows_; }
    int tiles() const { return tiles_; }

private:
    ScrollStitcher(const QImage& pixels, int maxRows);

    using Signatures = std::vector<std::uint64_t>;
    struct Bands {
        int top = 0;
        int bottom = 0;
    };

    QImage pixels(const QImage& picture) const;
    Signatures signature(const QImage& pixels) const;
    std::optional<int> shift(const Signatures& older, const Signatures& newer,
                             const QImage& pixels);
    std::optional<int> looseShift(const Signatures& older, const Signatures& newer,
                                  const QImage& pixels) const;
    Bands fixedBands(const Signatures& a, const Signatures& b) const;
    std::vector<qint64> ink(const QImage& pixels, const std::vector<int>& columns, int lo,
                            int hi) const;
    void copyRows(const QImage& pixels, int e);
    uchar* rowPointer(int row, bool create);
    const uchar* rowPointer(int row) const;
    void writeRow(int row, const uchar* source, bool opaque);
    template <int Tiles>
    void signRows(const QImage& pixels, Signatures& result) const;

    int offset_ = 0;
    int lastShift_ = 0;
    bool lost_ = false;
    int firstRow_ = 0;
    int endRow_ = 0;
    int width_ = 0;
    int height_ = 0;
    int maxRows_ = 0;
    QColorSpace colorSpace_;
    int tiles_ = 1;
    int tileWidth_ = 1;
    std::unordered_map<int, std::unique_ptr<uchar[]>> chunks_;
    Signatures previous_;
    QImage previousPixels_;
    std::vector<std::int32_t> votes_;
    struct RowSlot {
        std::uint64_t signature = 0;
        int row = 0;
    };
    std::vector<RowSlot> rowSlots_;
    bool bandsKnown_ = false;
    int headerEnd_ = 0;
    Bands bands_;
    bool held_ = false;
};
