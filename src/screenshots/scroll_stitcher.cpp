/*
 * Builds a tall picture by estimating the vertical shift between successive pictures. Each picture
 * is reduced to one hash per row and tile; matching hashes vote for a shift, and a slower
 * correlation of horizontal contrast decides when the votes are weak. The shift advances a running
 * offset that maps picture rows to stitched rows, and only rows between the unchanged bands are
 * copied into pages. The previous picture and its hashes are replaced only on acceptance, so after
 * a failed match the next picture is still compared with the last accepted one.
 */
#include "screenshots/scroll_stitcher.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The 64-bit FNV-1a start value and multiplier, fed here with whole 15-bit samples instead of
// single bytes.
constexpr std::uint64_t fnvBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
// Votes this strong need no texture match.
constexpr int firmVotes = 40;
// A changed band shorter than this is never matched by texture.
constexpr int shortestLooseBand = 64;
// Neighbouring green values closer than this are no ink.
constexpr int faintestInk = 9;

// Rounds towards minus infinity, which negative stitched rows need: with pages of 256, row -1
// gives page -1, where plain division would give 0 and mix it with the rows below.
int floorDiv(int value, int divisor)
{
    const int quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Sum over the overlapping rows of min(a, b) - |a - b| (a older at row j + s, b newer at row j),
// and the ink a + b of the same cells.
struct OverlapScore {
    // Equal cells of 10 and 10 add 10, cells of 10 and 5 add 0, and 10 against 0 takes 10 away.
    qint64 score = 0;
    // A perfect match has ink of exactly twice the score, so the ratio of the two tells how good a
    // fit is whatever its size.
    qint64 ink = 0;
};

// Only rows inside both profiles count: with 100 rows, s = 30 compares j from 0 to 69 and s = -30
// compares j from 30 to 99. The sum is not divided by the overlap, so longer overlaps can score
// higher.
OverlapScore overlapScore(const std::vector<qint64>& older, const std::vector<qint64>& newer,
                          int rows, int columns, int s)
{
    OverlapScore result;
    const int begin = std::max(0, -s);
    const int end = std::min(rows, rows - s);
    for (int j = begin; j < end; ++j) {
        const qint64* a = older.data() + std::size_t(j + s) * std::size_t(columns);
        const qint64* b = newer.data() + std::size_t(j) * std::size_t(columns);
        for (int c = 0; c < columns; ++c) {
            result.score += std::min(a[c], b[c]) - std::abs(a[c] - b[c]);
            result.ink += a[c] + b[c];
        }
    }
    return result;
}

// Blue, green and red of one pixel, five bits each.
inline std::uint32_t sampleAt(const uchar* p)
{
    // Dropping the low three bits lets small colour noise vanish as long as a value stays within
    // its step of eight.
    return (std::uint32_t(p[2] >> 3) << 10) | (std::uint32_t(p[1] >> 3) << 5) |
           std::uint32_t(p[0] >> 3);
}

// Rows of `profile` summed by fours; rows past the last whole four are dropped.
std::vector<qint64> rough(const std::vector<qint64>& profile, int columns, int rows, int step)
{
    // With a step of 4, ten rows give two rough rows, and rows 8 and 9 are left out.
    const int roughRows = rows / step;
    std::vector<qint64> result(std::size_t(roughRows) * std::size_t(columns), 0);
    for (int i = 0; i < roughRows; ++i)
        for (int k = 0; k < step; ++k)
            for (int c = 0; c < columns; ++c)
                result[std::size_t(i) * columns + c] +=
                    profile[std::size_t(i * step + k) * columns + c];
    return result;
}

} // namespace

std::unique_ptr<ScrollStitcher> ScrollStitcher::make(const QImage& first, int maxRows)
{
    if (first.isNull() || first.width() <= 0 || first.height() <= 0)
        return nullptr;
    auto made =
        std::unique_ptr<ScrollStitcher>(new ScrollStitcher(first, maxRows));
    // The constructor cannot return a failure, so it leaves `held_` false when the picture could
    // not be brought into a readable layout.
    if (!made->held_)
        return nullptr;
    return made;
}

ScrollStitcher::ScrollStitcher(const QImage& first, int maxRows)
    : endRow_(first.height()),
      width_(first.width()),
      height_(first.height()),
      maxRows_(std::max(maxRows, 0)),
      colorSpace_(first.colorSpace().isValid() ? first.colorSpace()
                                               : QColorSpace(QColorSpace::SRgb))
{
    // One to eight tiles, each at least 64 pixels wide unless the whole picture is narrower. A
    // width of 300 gives four tiles of 75.
    if (width_ >= 512)
        tiles_ = 8;
    else if (width_ < 64)
        tiles_ = 1;
    else
        tiles_ = width_ / 64;
    // The columns left over by the division take no part in matching but are still copied: at
    // width 1003 the tiles cover 1000 pixels.
    tileWidth_ = width_ / tiles_;
    // One counter for each shift from -height to +height, with shift s at index s + height.
    votes_.assign(std::size_t(2) * std::size_t(height_) + 1, 0);
    // At most half full: twice the rows, to a power of two.
    rowSlots_.resize(std::bit_ceil(std::size_t(2) * std::size_t(height_)));

    const QImage firstPixels = pixels(first);
    if (firstPixels.isNull())
        return;
    held_ = true;
    previous_ = signature(firstPixels);
    previousPixels_ = firstPixels;
    // The first picture is held whole, even beyond the limits.
    const bool opaque = firstPixels.format() == QImage::Format_RGB32;
    for (int y = 0; y < height_; ++y)
        writeRow(y, firstPixels.constScanLine(y), opaque);
}

ScrollStitcher::~ScrollStitcher() = default;

// The result has one of two 32-bit layouts, so other methods can index bytes directly. A picture
// already in one of them is returned without converting; a null image means a wrong size or a
// failed conversion.
QImage ScrollStitcher::pixels(const QImage& picture) const
{
    // Blue, green, red, alpha in memory on this little-endian layout; no scaling. A picture
    // without alpha in that layout is read as it is, its alpha set as its rows are held.
    if (picture.format() == QImage::Format_RGB32 ||
        picture.format() == QImage::Format_ARGB32_Premultiplied)
        return picture.size() == QSize(width_, height_) ? picture : QImage();
    QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull() || result.size() != QSize(width_, height_))
        return {};
    return result;
}

// The result is row by row, with tile t of row y at y * tiles + t. The switch turns the tile count
// into a template argument so that the inner loops have a fixed length; the default serves eight
// tiles.
ScrollStitcher::Signatures ScrollStitcher::signature(const QImage& pixels) const
{
    Signatures result(std::size_t(height_) * std::size_t(tiles_), 0);
    switch (tiles_) {
    case 1: signRows<1>(pixels, result); break;
    case 2: signRows<2>(pixels, result); break;
    case 3: signRows<3>(pixels, result); break;
    case 4: signRows<4>(pixels, result); break;
    case 5: signRows<5>(pixels, result); break;
    case 6: signRows<6>(pixels, result); break;
    case 7: signRows<7>(pixels, result); break;
    default: signRows<8>(pixels, result); break;
    }
    return result;
}

// Each tile's hash is a chain of multiplies. A row's samples are read first, in the order they
// lie in memory, and the tiles are then hashed side by side so their chains overlap instead of
// waiting on each other.
template <int Tiles>
void ScrollStitcher::signRows(const QImage& pixels, Signatures& result) const
{
    // Wide tiles are sampled sparsely: 125 pixels give a step of 3 and 42 samples. `perTile`
    // rounds up to match the sampling loop exactly, so the buffer is filled without running past
    // its end.
    const int step = tileWidth_ < 40 ? 1 : tileWidth_ / 40;
    const int perTile = (tileWidth_ + step - 1) / step;
    std::vector<std::uint32_t> samples(std::size_t(perTile) * Tiles);
    for (int y = 0; y < height_; ++y) {
        const uchar* line = pixels.constScanLine(y);
        std::uint32_t* sample = samples.data();
        for (int t = 0; t < Tiles; ++t) {
            const uchar* tile = line + std::size_t(t) * std::size_t(tileWidth_) * 4;
            for (int k = 0; k < tileWidth_; k += step)
                *sample++ = sampleAt(tile + std::size_t(k) * 4);
        }
        std::uint64_t hash[Tiles];
        std::uint32_t differs[Tiles];
#pragma GCC unroll 8
        for (int t = 0; t < Tiles; ++t) {
            hash[t] = fnvBasis;
            differs[t] = 0;
        }
        for (int i = 0; i < perTile; ++i) {
#pragma GCC unroll 8
            for (int t = 0; t < Tiles; ++t) {
                const std::uint32_t value = samples[std::size_t(t) * perTile + i];
                // Stays zero only while every sample equals the tile's first one, which marks a
                // row of one flat colour.
                differs[t] |= value ^ samples[std::size_t(t) * perTile];
                hash[t] = (hash[t] ^ value) * fnvPrime;
            }
        }
        // Zero is reserved for flat tiles, which carry no position. Setting the lowest bit of the
        // others keeps a real hash from ever being zero.
        std::uint64_t* row = result.data() + std::size_t(y) * Tiles;
#pragma GCC unroll 8
        for (int t = 0; t < Tiles; ++t)
            row[t] = differs[t] == 0 ? 0 : (hash[t] | 1);
    }
}

// Counts the rows that are equal in all tiles, from the top and then from the bottom. The second
// count stops at the first, so the bands never overlap; identical pictures give top = height and
// bottom = 0.
ScrollStitcher::Bands ScrollStitcher::fixedBands(const Signatures& a, const Signatures& b) const
{
    const auto same = [&](int row) {
        const std::size_t start = std::size_t(row) * tiles_;
        return std::equal(a.begin() + std::ptrdiff_t(start),
                          a.begin() + std::ptrdiff_t(start + tiles_),
                          b.begin() + std::ptrdiff_t(start));
    };
    Bands bands;
    while (bands.top < height_ && same(bands.top))
        ++bands.top;
    while (bands.bottom < height_ - bands.top && same(height_ - 1 - bands.bottom))
        ++bands.bottom;
    return bands;
}

// Returns the rows moved, 0 for no movement, or nothing when no shift can be trusted. It reuses
// `votes_` and `rowSlots_` as scratch space, and must run while `previousPixels_` still belongs to
// `older`.
std::optional<int> ScrollStitcher::shift(const Signatures& older, const Signatures& newer,
                                         const QImage& pixels)
{
    if (older == newer)
        return 0;
    std::fill(votes_.begin(), votes_.end(), 0);
    const qint64 nonZero = std::count_if(older.begin(), older.end(),
                                         [](std::uint64_t s) { return s != 0; });

    // The older picture's row of each signature of one tile column, -1 for one seen in more
    // than one row: an open table whose empty slots hold the signature 0, which is never looked
    // up (flat tiles have no row).
    const std::size_t slotCount = rowSlots_.size();
    // The slot is taken from the top bits of the product: a height of 1000 gives 2048 slots, so
    // the shift is 53 and 11 bits remain.
    const int slotShift = 64 - std::countr_zero(slotCount);
    const auto slotOf = [slotShift](std::uint64_t s) {
        return std::size_t((s * 0x9e3779b97f4a7c15ULL) >> slotShift);
    };
    // The table is rebuilt for each tile column, so a hash can match only within its own column.
    for (int t = 0; t < tiles_; ++t) {
        std::fill(rowSlots_.begin(), rowSlots_.end(), RowSlot{});
        for (int row = 0; row < height_; ++row) {
            const std::uint64_t s = older[std::size_t(row) * tiles_ + t];
            if (s == 0)
                continue;
            std::size_t i = slotOf(s);
            // Linear probing, wrapped by a mask because the slot count is a power of two. It ends
            // because at least half of the slots stay empty.
            while (rowSlots_[i].signature != 0 && rowSlots_[i].signature != s)
                i = (i + 1) & (slotCount - 1);
            if (rowSlots_[i].signature == 0)
                rowSlots_[i] = {s, row};
            else
                rowSlots_[i].row = -1;
        }
        for (int y = 0; y < height_; ++y) {
            const std::uint64_t s = newer[std::size_t(y) * tiles_ + t];
            if (s == 0)
                continue;
            std::size_t i = slotOf(s);
            while (rowSlots_[i].signature != 0 && rowSlots_[i].signature != s)
                i = (i + 1) & (slotCount - 1);
            if (rowSlots_[i].signature == 0 || rowSlots_[i].row < 0)
                continue;
            const int o = rowSlots_[i].row;
            // If the newer picture still shows this hash at the older row, the copy at y is no
            // evidence of scrolling.
            if (o != y && newer[std::size_t(o) * tiles_ + t] == s)
                continue; // the row did not move there
            // Content at older row 120 and newer row 100 votes for shift 20.
            ++votes_[std::size_t(o - y + height_)];
        }
    }
    // An older picture of flat tiles only offers nothing to follow and counts as not moved.
    if (nonZero == 0)
        return 0;

    int best = 0;
    qint64 bestVotes = 0;
    // Votes for 0 are passed over, since unchanged bands would otherwise outvote the scrolled
    // part. On a tie the lowest shift wins.
    for (int s = -height_; s <= height_; ++s) {
        const qint64 count = votes_[std::size_t(s + height_)];
        if (s != 0 && count > bestVotes) {
            best = s;
            bestVotes = count;
        }
    }
    qint64 changed = 0;
    for (std::size_t i = 0; i < older.size(); ++i)
        changed += older[i] != newer[i] ? 1 : 0;

    // The votes must also reach a tenth of the changed tiles, scaled to the share of rows that
    // overlap. With height 1000, shift 200 and 4000 changed tiles, that takes 320 votes.
    if (bestVotes >= firmVotes &&
        10 * bestVotes * height_ >= qint64(height_ - std::abs(best)) * changed)
        return best;

    const std::optional<int> loose = looseShift(older, newer, pixels);
    // Without any match, a small change counts as standing still: with 4000 textured tiles, up to
    // 1000 changed ones give 0, and more give nothing.
    if (!loose)
        return nonZero < 4 * changed ? std::nullopt : std::optional<int>(0);
    if (bestVotes < 10)
        return loose;
    // When both methods agree within two rows, the votes give the result because they come from
    // matching row hashes. With votes for 40, a loose 41 yields 40, but a loose 60 stays 60.
    return std::abs(*loose - best) < 3 ? best : *loose;
}

// Measures each row's contrast per chosen tile as the sum of green steps between neighbours.
// Greens of 200, 205 and 80 give 125, as the step of 5 is too faint. Row `lo` becomes row 0 of the
// profile.
std::vector<qint64> ScrollStitcher::ink(const QImage& pixels, const std::vector<int>& columns,
                                        int lo, int hi) const
{
    const std::size_t count = columns.size();
    std::vector<qint64> profile(std::size_t(hi - lo) * count, 0);
    for (int row = lo; row < hi; ++row) {
        const uchar* line = pixels.constScanLine(row);
        for (std::size_t c = 0; c < count; ++c) {
            const int start = columns[c] * tileWidth_;
            qint64 sum = 0;
            for (int x = start; x + 1 < start + tileWidth_; ++x) {
                const int difference = std::abs(int(line[std::size_t(x + 1) * 4 + 1]) -
                                                int(line[std::size_t(x) * 4 + 1]));
                if (difference >= faintestInk)
                    sum += difference;
            }
            profile[std::size_t(row - lo) * count + c] = sum;
        }
    }
    return profile;
}

// Searches coarsely on rows summed by four, then refines the best places row by row. It gives
// nothing when the fit is poor or when two distant places fit about equally well.
std::optional<int> ScrollStitcher::looseShift(const Signatures& older, const Signatures& newer,
                                              const QImage& pixels) const
{
    const Bands bands = fixedBands(older, newer);
    const int lo = bands.top;
    const int hi = height_ - bands.bottom;
    const int n = hi - lo;
    // The minimum also keeps the coarse search from being empty: 64 rows make 16 rough rows, which
    // leaves shifts -8 to 8.
    if (n < shortestLooseBand)
        return std::nullopt;

    std::vector<int> columns;
    for (int t = 0; t < tiles_; ++t) {
        int differing = 0;
        int inked = 0;
        for (int row = lo; row < hi; ++row) {
            const std::uint64_t a = older[std::size_t(row) * tiles_ + t];
            const std::uint64_t b = newer[std::size_t(row) * tiles_ + t];
            differing += a != b ? 1 : 0;
            inked += (a != 0 || b != 0) ? 1 : 0;
        }
        // Keeps tiles that changed in at least a tenth of their textured rows, so that columns
        // standing still do not pull the match towards 0. The first test drops tiles with no
        // change, which would pass the second when nothing is inked.
        if (differing >= 1 && 10 * differing >= inked)
            columns.push_back(t);
    }
    if (columns.empty())
        return std::nullopt;
    const int width = int(columns.size());

    const std::vector<qint64> olderInk = ink(previousPixels_, columns, lo, hi);
    const std::vector<qint64> newerInk = ink(pixels, columns, lo, hi);
    constexpr int roughStep = 4;
    const int roughRows = n / roughStep;
    const std::vector<qint64> olderRough = rough(olderInk, width, n, roughStep);
    const std::vector<qint64> newerRough = rough(newerInk, width, n, roughStep);

    struct Scored {
        int shift = 0;
        qint64 score = 0;
        qint64 ink = 0;
    };
    // At least eight rough rows, or 32 real ones, must overlap; a few rows alone could match by
    // chance.
    std::vector<Scored> coarse;
    for (int c = 8 - roughRows; c <= roughRows - 8; ++c)
        coarse.push_back({c, overlapScore(olderRough, newerRough, roughRows, width, c).score, 0});

    std::vector<Scored> peaks;
    // Keeps positive local maxima. A run of equal scores is taken at most once, at its last entry.
    for (std::size_t i = 0; i < coarse.size(); ++i) {
        const qint64 score = coarse[i].score;
        if (score <= 0)
            continue;
        if (i > 0 && score < coarse[i - 1].score)
            continue;
        if (i + 1 < coarse.size() && score <= coarse[i + 1].score)
            continue;
        peaks.push_back(coarse[i]);
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });

    std::vector<Scored> candidates;
    for (std::size_t p = 0; p < peaks.size() && p < 5; ++p) {
        const int f = roughStep * peaks[p].shift;
        std::optional<Scored> bestFine;
        // The four rows to either side cover what the coarse step could not resolve, again with at
        // least 32 rows overlapping.
        for (int s = std::max(f - 4, 32 - n); s <= std::min(f + 4, n - 32); ++s) {
            const OverlapScore scored = overlapScore(olderInk, newerInk, n, width, s);
            if (!bestFine || scored.score > bestFine->score)
                bestFine = Scored{s, scored.score, scored.ink};
        }
        if (bestFine)
            candidates.push_back(*bestFine);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    if (candidates.empty())
        return std::nullopt;

    const Scored& best = candidates.front();
    // Cells of 100 against 80 score 60 with ink 180 and pass the limit of 240; 100 against 70
    // score 40 with ink 170 and fail the limit of 160.
    if (best.score <= 0 || best.ink > 4 * best.score)
        return std::nullopt;
    // Candidates within eight rows of the best count as the same place. The list is sorted, so the
    // first one farther away is the strongest rival and settles the question: against a best of
    // 900, a rival of 600 passes and 601 does not.
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (std::abs(candidates[i].shift - best.shift) <= 8)
            continue;
        if (3 * candidates[i].score > 2 * best.score)
            return std::nullopt; // another place fits nearly as well
        return best.shift;
    }
    return best.shift;
}

void ScrollStitcher::add(const QImage& picture)
{
    if (picture.isNull() || picture.size() != QSize(width_, height_))
        return;
    const QImage newPixels = pixels(picture);
    if (newPixels.isNull())
        return;
    const Signatures newer = signature(newPixels);
    const std::optional<int> found = shift(previous_, newer, newPixels);
    if (!found) {
        // `previous_` and `offset_` stay as they are, so scrolling back to known content can pick
        // up the match again.
        lost_ = true;
        return;
    }
    // The stitched row on which the newer picture's row 0 falls.
    const int e = offset_ + *found;

    if (*found == 0) {
        lost_ = false;
        lastShift_ = 0;
        const bool unchanged = newer == previous_;
        previous_ = newer;
        previousPixels_ = newPixels;
        // Content that changed in place is refreshed using the bands of the last movement. Before
        // the first movement the bands are unknown, and the first picture's rows stay.
        if (!unchanged && bandsKnown_)
            copyRows(newPixels, e);
        return;
    }

    const Bands bands = fixedBands(previous_, newer);
    // With rows held up to 1000 and a top band of 50, an offset of 950 still joins and 951 would
    // leave a gap. This is tested before any state changes.
    if (endRow_ < e + bands.top || e + height_ - bands.bottom < firstRow_) {
        lost_ = true; // the moving rows would not meet the held ones
        return;
    }
    // The first movement reveals which rows are fixed. The bottom band is cut off so that new rows
    // continue from the moving content; when moving up, the top band is dropped too, so rows can
    // be added directly above. With height 800 and a bottom band of 30, `endRow_` becomes 770.
    if (!bandsKnown_) {
        bandsKnown_ = true;
        headerEnd_ = bands.top;
        endRow_ = height_ - bands.bottom;
        if (*found < 0)
            firstRow_ = bands.top;
    }
    // Must be set before `copyRows`, which takes its range from it.
    bands_ = bands;
    lost_ = false;
    lastShift_ = *found;
    offset_ = e;
    previous_ = newer;
    previousPixels_ = newPixels;
    copyRows(newPixels, e);
}

// Refreshes held rows and adds new ones at either end, leaving out both bands. Row y of the
// picture goes to stitched row y + e.
void ScrollStitcher::copyRows(const QImage& pixels, int e)
{
    const bool opaque = pixels.format() == QImage::Format_RGB32;
    const int top = bands_.top;
    const int end = height_ - bands_.bottom;
    for (int y = top; y < end; ++y) {
        const int d = y + e;
        if (d >= firstRow_ && d < endRow_) {
            // Held rows are overwritten only from below the picture's top third. The exception is
            // the first picture's top band, which is replaced by the real content once scrolling
            // passes above the start.
            if (y >= height_ / 3 || (e < 0 && d >= 0 && d < headerEnd_))
                writeRow(d, pixels.constScanLine(y), opaque);
        } else if (d == endRow_) {
            // A refused row leaves `endRow_` where it is, so the rows after it are skipped as well
            // and no gap arises.
            if (d - firstRow_ < maxRows_) {
                writeRow(d, pixels.constScanLine(y), opaque);
                ++endRow_;
            }
        }
    }
    // Runs upwards because each added row makes the one above it the next neighbour of
    // `firstRow_`.
    for (int y = end - 1; y >= top; --y) {
        const int d = y + e;
        if (d != firstRow_ - 1)
            continue;
        if (endRow_ - firstRow_ < maxRows_) {
            writeRow(d, pixels.constScanLine(y), opaque);
            --firstRow_;
        }
    }
}

// A new page is not initialised, so the caller must write the whole row. Pages are never removed,
// and a pointer into one stays valid when the map grows.
uchar* ScrollStitcher::rowPointer(int row, bool create)
{
    const int page = floorDiv(row, pageRows);
    auto found = chunks_.find(page);
    if (found == chunks_.end()) {
        if (!create)
            return nullptr;
        found = chunks_
                    .emplace(page, std::make_unique_for_overwrite<uchar[]>(std::size_t(width_) * 4 * pageRows))
                    .first;
    }
    // Row -1 lies on page -1 and becomes row 255 within it.
    return found->second.get() + std::size_t(row - page * pageRows) * std::size_t(width_) * 4;
}

const uchar* ScrollStitcher::rowPointer(int row) const
{
    const auto found = chunks_.find(floorDiv(row, pageRows));
    if (found == chunks_.end())
        return nullptr;
    return found->second.get() +
           std::size_t(row - found->first * pageRows) * std::size_t(width_) * 4;
}

// Expects `source` to hold a full row of four-byte pixels. `opaque` is set for the layout whose
// alpha byte carries no meaning.
void ScrollStitcher::writeRow(int row, const uchar* source, bool opaque)
{
    uchar* target = rowPointer(row, true);
    if (!opaque) {
        std::memcpy(target, source, std::size_t(width_) * 4);
        return;
    }
    // A pixel without alpha is opaque: its alpha byte is set whatever it held.
    int x = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    // Takes four pixels at a time with unaligned access; the plain loop below finishes the rest,
    // such as the last 3 of 1003, or does the whole row without SSE2.
    for (; x + 4 <= width_; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source) + x / 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target) + x / 4, _mm_or_si128(four, alpha));
    }
#endif
    for (; x < width_; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, source + std::size_t(x) * 4, 4);
        pixel |= 0xff000000u;
        std::memcpy(target + std::size_t(x) * 4, &pixel, 4);
    }
}

// Limits are stitched rows and are clamped to what is held: with rows -50 to 869, `from` = 0 gives
// 870 rows. The result is a copy that later additions do not affect.
QImage ScrollStitcher::image(std::optional<int> from, std::optional<int> to) const
{
    const int lower = from ? std::max(*from, firstRow_) : firstRow_;
    const int upper = to ? std::min(*to, endRow_) : endRow_;
    if (upper <= lower)
        return {};
    QImage result(width_, upper - lower, QImage::Format_ARGB32_Premultiplied);
    // The image could not be allocated, which callers see as the same null picture as an empty
    // range.
    if (result.isNull())
        return {};
    result.setColorSpace(colorSpace_);
    const std::size_t rowBytes = std::size_t(width_) * 4;
    for (int row = lower; row < upper; ++row) {
        const uchar* source = rowPointer(row);
        if (source)
            std::memcpy(result.scanLine(row - lower), source, rowBytes);
        else
            std::memset(result.scanLine(row - lower), 0, rowBytes);
    }
    return result;
}
