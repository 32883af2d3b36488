/*
 * Resamples pictures between screen and table sizes, one axis at a time. For each output pixel
 * along an axis a Taps gives the first source index, a count and up to Taps::MOST weights.
 * AreaTaps averages the screen pixels under the span a table pixel covers, weighted by the share
 * covered; TableFromScreen turns those weights into whole 1024ths and blends rows, then columns,
 * in integer arithmetic. DisplayTaps and DisplayedLook go the other way: a picture enlarged by
 * linear interpolation at each screen pixel's centre, then averaged back over the screen pixels a
 * picture pixel covers, with a surround colour outside the picture.
 */
#include "pista/screen/display_scaling.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace solitario::pista {

namespace {

constexpr int CHANNELS = 3;
static_assert(sizeof(Rgb) == CHANNELS, "rows of pixels are read as rows of bytes");
constexpr float HALF = 0.5f;
constexpr float MAX_CHANNEL = 255.0f;

void AddTap(Taps& taps, int index, float weight)
{
    // Zero weights are skipped, so they neither set first nor widen count.
    if (weight == 0.0f) return;
    if (taps.count == 0) taps.first = index;
    // Slots are relative to the first tap, so indices must arrive in increasing order or from a
    // first already claimed.
    const int slot = index - taps.first;
    assert(slot >= 0 && slot < Taps::MOST);  // the spans above never reach further
    taps.weight[static_cast<std::size_t>(slot)] += weight;
    taps.count = std::max(taps.count, slot + 1);
}

// The screen pixels under [from, to) with the share of each that lies inside.
template <typename Visit>
void ForCovered(double from, double to, int screenCount, Visit visit)
{
    const int first = std::max(0, static_cast<int>(std::floor(from)));
    // Clamped to the screen at both ends; covered > 0 skips a pixel touched only at an edge, as
    // when to falls on a whole number.
    const int last = std::min(screenCount - 1, static_cast<int>(std::ceil(to)) - 1);
    for (int X = first; X <= last; ++X) {
        const double covered = std::min(to, X + 1.0) - std::max(from, static_cast<double>(X));
        if (covered > 0) visit(X, covered);
    }
}

std::uint8_t ToChannel(float value)
{
    // Adding a half before the truncating cast rounds to nearest; the clamp keeps the result
    // within 0 to 255.
    return static_cast<std::uint8_t>(std::clamp(value + HALF, 0.0f, MAX_CHANNEL));
}

void Accumulate(float* sum, Rgb pixel, float weight)
{
    sum[0] += weight * pixel.red;
    sum[1] += weight * pixel.green;
    sum[2] += weight * pixel.blue;
}

// Weights in whole 1024ths, summing to exactly 1024: two of them over a channel of 255 stay
// within 32 bits, and a screen at 100 % comes back exactly.
constexpr int WEIGHT_BITS = 10;
constexpr std::int32_t WEIGHT_ONE = 1 << WEIGHT_BITS;

struct IntegerTaps {
    int first = 0;
    int count = 0;
    std::array<std::int32_t, Taps::MOST> weight{};
};

std::vector<IntegerTaps> Whole(const std::vector<Taps>& all)
{
    std::vector<IntegerTaps> whole(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        whole[i].first = all[i].first;
        whole[i].count = all[i].count;
        std::int32_t total = 0;
        std::size_t largest = 0;
        for (std::size_t k = 0; k < Taps::MOST; ++k) {
            whole[i].weight[k] = static_cast<std::int32_t>(std::lround(all[i].weight[k] * WEIGHT_ONE));
            total += whole[i].weight[k];
            // Strict >, so among equal weights the earliest stays the largest.
            if (whole[i].weight[k] > whole[i].weight[largest]) largest = k;
        }
        // Rounding each weight alone can total 1023 or 1025; the difference goes to the largest.
        // Example: three thirds each round to 341, totalling 1023, so the first becomes 342.
        whole[i].weight[largest] += WEIGHT_ONE - total;
    }
    return whole;
}

std::uint8_t FromFixed(std::int32_t value)
{
    // A value carries two weights, so it is scaled by 2^20; adding 2^19 before the shift rounds to
    // nearest. Example: one pixel of 200 with both weights 1024 gives 200 << 20, and 200 back.
    constexpr std::int32_t HALF_ONE = 1 << (2 * WEIGHT_BITS - 1);
    return static_cast<std::uint8_t>(std::clamp((value + HALF_ONE) >> (2 * WEIGHT_BITS), 0, 255));
}

}  // namespace

std::vector<Taps> AreaTaps(int first, int count, double scale, int screenCount)
{
    std::vector<Taps> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Taps& taps = all[static_cast<std::size_t>(i)];
        const int t = first + i;
        double total = 0;
        // Table pixel t covers screen span [t*scale, (t+1)*scale). Example: scale 1.5, t = 1
        // covers 1.5 to 3.0: pixel 1 by 0.5 and pixel 2 by 1.0, normalised below to 1/3 and 2/3
        // with first 1.
        ForCovered(t * scale, (t + 1) * scale, screenCount, [&](int X, double covered) {
            AddTap(taps, X, static_cast<float>(covered));
            total += covered;
        });
        // A screen a pixel short of the exact scale leaves the last pixel part-covered.
        for (float& w : taps.weight) w = total > 0 ? static_cast<float>(w / total) : 0.0f;
    }
    return all;
}

std::vector<Taps> DisplayTaps(int origin, int count, double scale)
{
    std::vector<Taps> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Taps& taps = all[static_cast<std::size_t>(i)];
        const int t = origin + i;
        // Claim the three pixels around this one first, so that indices are kept in order.
        taps.first = i - 1;
        taps.count = 3;
        ForCovered(t * scale, (t + 1) * scale, std::numeric_limits<int>::max(), [&](int X, double covered) {
            // The screen pixel's centre mapped back into picture coordinates; k and k+1 are the
            // picture pixels it lies between, f its share of the way.
            const double u = (X + HALF) / scale - HALF;
            const double k = std::floor(u);
            const double f = u - k;
            const int at = static_cast<int>(k) - origin;
            // Dividing by scale makes one picture pixel's weights sum to one. Example: scale 2,
            // origin 0, t = 5: screen pixel 10 gives 0.125 to picture pixel 4 and 0.375 to 5;
            // pixel 11 gives 0.375 to 5 and 0.125 to 6.
            AddTap(taps, at, static_cast<float>(covered * (1 - f) / scale));
            AddTap(taps, at + 1, static_cast<float>(covered * f / scale));
        });
    }
    return all;
}

Picture TableFromScreen(const Picture& screen, int width, int height)
{
    Picture table(width, height);
    TableFromScreen(screen, table, {0, 0, width, height});
    return table;
}

void TableFromScreen(const Picture& screen, Picture& table, const Box& part)
{
    if (screen.Empty() || table.Empty() || part.width <= 0 || part.height <= 0) return;
    // Scales come from the whole sizes, not the part's, so a part is resampled exactly as within
    // the whole picture.
    const double scaleX = static_cast<double>(screen.width) / table.width;
    const double scaleY = static_cast<double>(screen.height) / table.height;
    const std::vector<IntegerTaps> columns = Whole(AreaTaps(part.x, part.width, scaleX, screen.width));
    const std::vector<IntegerTaps> rows = Whole(AreaTaps(part.y, part.height, scaleY, screen.height));
    // Each table row: the screen rows under it blended down first, over the screen columns the
    // part covers, then the columns of that one row blended across.
    const int from = columns.front().first;
    // The screen columns any column tap reaches, from the first column's first tap to the last
    // column's last, since taps move rightwards with the column.
    const int span = columns.back().first + columns.back().count - from;
    std::vector<std::int32_t> line(static_cast<std::size_t>(span) * CHANNELS);
    for (int j = 0; j < part.height; ++j) {
        std::fill(line.begin(), line.end(), 0);
        const IntegerTaps& down = rows[static_cast<std::size_t>(j)];
        for (int b = 0; b < down.count; ++b) {
            const std::int32_t w = down.weight[static_cast<std::size_t>(b)];
            // The channels of a row lie one after another: one plain loop over its bytes.
            const auto* source = reinterpret_cast<const std::uint8_t*>(screen.Row(down.first + b) + from);
            // A weight of at most 1024 times a byte of at most 255 keeps each product and the sum
            // of weights totalling 1024 within 32 bits.
            for (std::size_t k = 0; k < line.size(); ++k) line[k] += w * source[k];
        }
        // Only the part's pixels are written; the rest of the table keeps what it held.
        Rgb* out = table.Row(part.y + j) + part.x;
        for (int i = 0; i < part.width; ++i) {
            const IntegerTaps& across = columns[static_cast<std::size_t>(i)];
            std::int32_t sum[CHANNELS] = {};
            for (int a = 0; a < across.count; ++a) {
                const std::int32_t w = across.weight[static_cast<std::size_t>(a)];
                const std::int32_t* blended =
                    &line[static_cast<std::size_t>(across.first + a - from) * CHANNELS];
                for (int c = 0; c < CHANNELS; ++c) sum[c] += w * blended[c];
            }
            out[i] = {FromFixed(sum[0]), FromFixed(sum[1]), FromFixed(sum[2])};
        }
    }
}

Picture DisplayedLook(const Picture& picture, Rgb surround, int x, int y, double scaleX, double scaleY)
{
    const std::vector<Taps> columns = DisplayTaps(x, picture.width, scaleX);
    const std::vector<Taps> rows = DisplayTaps(y, picture.height, scaleY);
    // Pixels outside the picture read as the surround, since the taps reach one pixel past each
    // edge.
    const auto source = [&](int i, int j) { return picture.Contains(i, j) ? picture.At(i, j) : surround; };
    // Columns first, over the picture's rows and the one above and below it.
    const int bandHeight = picture.height + 2;
    std::vector<float> band(static_cast<std::size_t>(bandHeight) * picture.width * CHANNELS, 0.0f);
    for (int j = 0; j < bandHeight; ++j) {
        for (int i = 0; i < picture.width; ++i) {
            const Taps& across = columns[static_cast<std::size_t>(i)];
            float* sum = &band[(static_cast<std::size_t>(j) * picture.width + i) * CHANNELS];
            for (int a = 0; a < across.count; ++a) {
                Accumulate(sum, source(across.first + a, j - 1), across.weight[static_cast<std::size_t>(a)]);
            }
        }
    }
    Picture look(picture.width, picture.height);
    for (int j = 0; j < picture.height; ++j) {
        const Taps& down = rows[static_cast<std::size_t>(j)];
        for (int i = 0; i < picture.width; ++i) {
            float sum[CHANNELS] = {};
            for (int b = 0; b < down.count; ++b) {
                // Band row j holds picture row j - 1, so a row tap at picture row r reads band row
                // r + 1.
                const float* from =
                    &band[(static_cast<std::size_t>(down.first + b + 1) * picture.width + i) * CHANNELS];
                const float w = down.weight[static_cast<std::size_t>(b)];
                for (int c = 0; c < CHANNELS; ++c) sum[c] += w * from[c];
            }
            look.At(i, j) = {ToChannel(sum[0]), ToChannel(sum[1]), ToChannel(sum[2])};
        }
    }
    return look;
}

}  // namespace solitario::pista
