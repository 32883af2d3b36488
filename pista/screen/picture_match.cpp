/*
 * Measures how far a seen picture is from an expected picture or colour, all built on
 * ChannelDistance. MeasureBlocks averages each channel over square blocks of an area, and
 * CompareBlocks pairs two such grids block by block. MeanPixelDifference and LargestDifferenceFrom
 * work pixel by pixel. A pixel of the area that lies outside `seen` counts as black in the block
 * and mean measures, but LargestDifferenceFrom skips it.
 */
#include "pista/screen/picture_match.h"

#include <algorithm>
#include <cstdlib>

namespace solitario::pista {

namespace {

int ChannelDistance(Rgb a, Rgb b)
{
    // The bytes promote to int before subtracting, so nothing wraps: (0, 166, 0) against (10, 150,
    // 0) gives 16.
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

}  // namespace

BlockMeans MeasureBlocks(const Picture& picture, Box area, int size)
{
    BlockMeans blocks;
    blocks.size = size;
    // Rounded up: an area 10 wide in blocks of 4 gives three columns, the last one 2 pixels wide.
    blocks.columns = (area.width + size - 1) / size;
    blocks.rows = (area.height + size - 1) / size;
    blocks.means.assign(static_cast<std::size_t>(blocks.columns) * static_cast<std::size_t>(blocks.rows), {});
    for (int by = 0; by < blocks.rows; ++by) {
        const int top = by * size, bottom = std::min(area.height, top + size);
        for (int bx = 0; bx < blocks.columns; ++bx) {
            const int left = bx * size, right = std::min(area.width, left + size);
            int sum[3] = {};
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    const Rgb pixel =
                        picture.Contains(area.x + x, area.y + y) ? picture.At(area.x + x, area.y + y) : Rgb{};
                    sum[0] += pixel.red;
                    sum[1] += pixel.green;
                    sum[2] += pixel.blue;
                }
            }
            // The count is the clipped block's own, so a cut block still gets a true mean: a block
            // of 2 x 4 pixels divides by 8.
            const float count = static_cast<float>((bottom - top) * (right - left));
            auto& mean =
                blocks.means[static_cast<std::size_t>(by) * static_cast<std::size_t>(blocks.columns) +
                             static_cast<std::size_t>(bx)];
            for (int c = 0; c < 3; ++c)
                mean[static_cast<std::size_t>(c)] = static_cast<float>(sum[c]) / count;
        }
    }
    return blocks;
}

BlockDifference CompareBlocks(const BlockMeans& seen, const BlockMeans& expected)
{
    BlockDifference difference;
    float sum = 0;
    // Blocks are paired by index alone, and only as many as the shorter grid holds.
    for (std::size_t i = 0; i < seen.means.size() && i < expected.means.size(); ++i) {
        float block = 0;
        for (std::size_t c = 0; c < 3; ++c)
            block = std::max(block, std::abs(seen.means[i][c] - expected.means[i][c]));
        sum += block;
        // Strictly greater, so of equal blocks the first keeps the place; if no block differs,
        // worst stays 0 at column 0, row 0.
        if (block > difference.worst) {
            difference.worst = block;
            difference.worstColumn = static_cast<int>(i % static_cast<std::size_t>(seen.columns));
            difference.worstRow = static_cast<int>(i / static_cast<std::size_t>(seen.columns));
        }
    }
    difference.mean = seen.means.empty() ? 0 : sum / static_cast<float>(seen.means.size());
    return difference;
}

float MeanPixelDifference(const Picture& seen, Box area, const Picture& expected)
{
    long sum = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const Rgb pixel = seen.Contains(area.x + x, area.y + y) ? seen.At(area.x + x, area.y + y) : Rgb{};
            // `expected` is read at area-relative coordinates, so it must be at least the area's
            // size.
            sum += ChannelDistance(pixel, expected.At(x, y));
        }
    }
    const long count = static_cast<long>(area.width) * area.height;
    return count > 0 ? static_cast<float>(sum) / static_cast<float>(count) : 0.0f;
}

int LargestDifferenceFrom(const Picture& seen, Box area, Rgb colour)
{
    int largest = 0;
    for (int y = area.y; y < area.Bottom(); ++y) {
        for (int x = area.x; x < area.Right(); ++x) {
            if (seen.Contains(x, y)) largest = std::max(largest, ChannelDistance(seen.At(x, y), colour));
        }
    }
    return largest;
}

}  // namespace solitario::pista
