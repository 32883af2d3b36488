// The reader's model of the display: the screen brought back to table pixels, and the look a
// picture should have there, against the tests' own bilinear stretching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "pista/screen/display_scaling.h"
#include "table_pictures.h"

namespace solitario::pista {
namespace {

using testing::GameArt;
using testing::ScaledSize;
using testing::SCALES;
using testing::StretchBilinear;

constexpr Rgb TABLE_GREEN = {0, 166, 0};

Picture Noise(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    Picture picture(width, height);
    for (Rgb& pixel : picture.pixels) {
        pixel = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                 static_cast<std::uint8_t>(random())};
    }
    return picture;
}

int LargestDifference(const Picture& a, const Picture& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        largest = std::max({largest, std::abs(a.pixels[i].red - b.pixels[i].red),
                            std::abs(a.pixels[i].green - b.pixels[i].green),
                            std::abs(a.pixels[i].blue - b.pixels[i].blue)});
    }
    return largest;
}

TEST(TableFromScreen, GivesAnUnscaledScreenBackUnchanged)
{
    const Picture screen = Noise(61, 37, 1);
    EXPECT_EQ(LargestDifference(TableFromScreen(screen, 61, 37), screen), 0);
}

TEST(TableFromScreen, AveragesTheScreenPixelsOverEachTablePixel)
{
    // Each table pixel shown as two by two screen pixels of two colours: it comes back as their mean.
    const Picture table = Noise(20, 10, 2);
    Picture screen(40, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const Rgb t = table.At(x / 2, y / 2);
            const bool light = (x + y) % 2 == 0;
            screen.At(x, y) =
                light ? t
                      : Rgb{static_cast<std::uint8_t>(255 - t.red), static_cast<std::uint8_t>(255 - t.green),
                            static_cast<std::uint8_t>(255 - t.blue)};
        }
    }
    const Picture back = TableFromScreen(screen, 20, 10);
    for (const Rgb& pixel : back.pixels) {
        EXPECT_NEAR(pixel.red, 128, 1);
        EXPECT_NEAR(pixel.green, 128, 1);
    }
}

TEST(DisplayedLook, IsWhatTheTableLooksLikeAfterBilinearStretchingAndBack)
{
    // A card on the green at each pile's column (the scales put their edges on different
    // fractions of a screen pixel), at each scale: its look is the table stretched and brought
    // back, to the rounding of a level.
    const Picture& card = GameArt::Get().Card(307);
    for (const double scale : SCALES) {
        for (const int x : {38, 152, 266, 380}) {
            Picture table(747, 200, TABLE_GREEN);
            Paste(table, card, x, 24);
            const int width = ScaledSize(table.width, scale), height = ScaledSize(table.height, scale);
            const Picture back =
                TableFromScreen(StretchBilinear(table, width, height), table.width, table.height);
            const Picture look =
                DisplayedLook(card, TABLE_GREEN, x, 24, static_cast<double>(width) / table.width,
                              static_cast<double>(height) / table.height);
            EXPECT_LE(LargestDifference(Crop(back, x, 24, card.width, card.height), look), 2)
                << "at " << scale << " from column " << x;
        }
    }
}

TEST(DisplayedLook, IsThePictureItselfAt100Percent)
{
    const Picture& card = GameArt::Get().Card(112);
    EXPECT_EQ(LargestDifference(DisplayedLook(card, TABLE_GREEN, 152, 284, 1.0, 1.0), card), 0);
}

}  // namespace
}  // namespace solitario::pista
