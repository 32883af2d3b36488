// The card pictures as the program finds them: loaded from this executable's own resources by
// name, the way the piles and the panel ask for them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/cards.h"
#include "draw/gdi.h"
#include "resource_ids.h"

namespace solitario {
namespace {

// One pixel's channels, each in 0 to 255 as unpacked from a 32-bit DIB.
struct Rgb {
    int r, g, b;
};

// A loaded picture read back as top-down rows of pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Loads a bitmap resource of this executable by name. Zero width and height keep the resource's
// own size, while nonzero values ask LoadImageW to scale it, as the 80 by 111 case shows. The
// result holds null when the name is no bitmap resource.
OwnedBitmap LoadCard(const wchar_t* name, int width = 0, int height = 0)
{
    return OwnedBitmap(
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP, width, height, 0)));
}

// Widens by copying each char into a wchar_t, which keeps ASCII names such as "#101" intact.
std::wstring NameOf(CardCode code)
{
    const ResourceName name = CardResourceName(code);
    const std::string_view text = name.View();
    return std::wstring(text.begin(), text.end());
}

// GetObjectW returns the bytes it wrote. Anything short of a whole BITMAP gives -1 by -1, which
// fails every size check.
SIZE SizeOf(HBITMAP bitmap)
{
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) != sizeof info) {
        return SIZE{-1, -1};
    }
    return SIZE{info.bmWidth, info.bmHeight};
}

// Returns an empty Picture both when the resource is missing and when GetDIBits converts fewer
// rows than the height.
Picture Read(const wchar_t* name)
{
    Picture picture;
    const OwnedBitmap bitmap = LoadCard(name);
    if (bitmap.Get() == nullptr) {
        return picture;
    }
    const SIZE size = SizeOf(bitmap.Get());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    // 32 bits with BI_RGB gives one uint32 per pixel, with blue in the low byte, then green, then
    // red, as the unpacking below reads it.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> raw(static_cast<size_t>(size.cx * size.cy));
    const int rows = GetDIBits(WindowDc(nullptr).Get(), bitmap.Get(), 0, static_cast<UINT>(size.cy),
                               raw.data(), &info, DIB_RGB_COLORS);
    if (rows != size.cy) {
        return picture;
    }
    picture.width = size.cx;
    picture.height = size.cy;
    for (const std::uint32_t p : raw) {
        picture.pixels.push_back(Rgb{static_cast<int>((p >> 16) & 0xFF),
                                     static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)});
    }
    return picture;
}

// Only exact white counts, so anti-aliased or tinted pixels count as ink.
bool IsWhite(const Rgb& c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// The darkest pixel of a rectangle: the middle of a numeral's stroke.
Rgb Darkest(const Picture& picture, int left, int top, int right, int bottom)
{
    // Starting from white means a rectangle with nothing darker returns white. The strict
    // comparison keeps the first pixel among equally dark ones.
    Rgb best{255, 255, 255};
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb& c = picture.At(x, y);
            if (c.r + c.g + c.b < best.r + best.g + best.b) {
                best = c;
            }
        }
    }
    return best;
}

// Where the rank numeral sits in the top-left corner, inside the frame line; the right edge
// depends on the number of digits.
constexpr int NUMERAL_LEFT = 7;
constexpr int NUMERAL_TOP = 7;
constexpr int NUMERAL_BOTTOM = 23;

// Drops the leading '#', parses the digits and keeps the last two. For "#212" that is 12, giving
// right edge 28; for "#107" it is 7, giving 19.
int NumeralRight(const wchar_t* name)
{
    const int rank = std::stoi(std::wstring(name + 1)) % 100;
    return rank >= 10 ? 28 : 19;
}

TEST(CardPictures, EveryCardCodeFindsItsPictureAtFullSize)
{
    // Walks every code by incrementing suit from SUIT_BASTOS to SUIT_OROS, so all suits between
    // them are covered.
    for (Suit suit = SUIT_BASTOS; suit <= SUIT_OROS; ++suit) {
        for (Rank rank = 1; rank <= RANKS_PER_SUIT; ++rank) {
            const CardCode code = MakeCardCode(suit, rank);
            const OwnedBitmap bitmap = LoadCard(NameOf(code).c_str());
            ASSERT_NE(bitmap.Get(), nullptr) << code;
            const SIZE size = SizeOf(bitmap.Get());
            EXPECT_EQ(size.cx, CARD_BITMAP_WIDTH) << code;
            EXPECT_EQ(size.cy, CARD_BITMAP_HEIGHT) << code;
        }
    }
}

TEST(CardPictures, NamedCardsLoadAtTheirSizes)
{
    struct Case {
        const wchar_t* name;
        int askWidth, askHeight;  // 0, 0: the picture's own size
        int width, height;
    };
    // The first four cases keep their own size; the last asks for 80 by 111 and must get exactly
    // that.
    for (const Case& c : {Case{L"#101", 0, 0, 100, 139}, Case{L"#212", 0, 0, 100, 139},
                          Case{L"#310", 0, 0, 100, 139}, Case{L"#411", 0, 0, 100, 139},
                          Case{L"#305", 80, 111, 80, 111}}) {
        const OwnedBitmap bitmap = LoadCard(c.name, c.askWidth, c.askHeight);
        ASSERT_NE(bitmap.Get(), nullptr) << c.name;
        const SIZE size = SizeOf(bitmap.Get());
        EXPECT_EQ(size.cx, c.width) << c.name;
        EXPECT_EQ(size.cy, c.height) << c.name;
    }
}

TEST(CardPictures, NamesOutsideTheDeckFindNothing)
{
    // 1 is the manifest and 500 the icon group: neither is a bitmap.
    for (const wchar_t* name : {L"#100", L"#113", L"#999", L"#0", L"#200", L"#413", L"#500", L"#1"}) {
        // Each name must fail to load as a bitmap, so the picture lookup finds nothing for it.
        const OwnedBitmap bitmap = LoadCard(name);
        EXPECT_EQ(bitmap.Get(), nullptr) << name;
    }
}

TEST(CardPictures, CardIsWhiteWithAGreyBorderAndNoTransparency)
{
    for (const wchar_t* name : {L"#101", L"#212", L"#310", L"#411"}) {
        const Picture card = Read(name);
        ASSERT_EQ(card.width, CARD_BITMAP_WIDTH) << name;
        ASSERT_EQ(card.height, CARD_BITMAP_HEIGHT) << name;
        // Indices of the last column and row, used for the corners and the far edges.
        const int right = card.width - 1;
        const int bottom = card.height - 1;
        // outside the rounded border, at the four corners
        for (const POINT p : {POINT{0, 0}, POINT{right, 0}, POINT{0, bottom}, POINT{right, bottom}}) {
            EXPECT_TRUE(IsWhite(card.At(p.x, p.y))) << name << " at " << p.x << "," << p.y;
        }
        // the border line itself, halfway along each edge: grey, not coloured
        for (const POINT p : {POINT{card.width / 2, 0}, POINT{card.width / 2, bottom},
                              POINT{0, card.height / 2}, POINT{right, card.height / 2}}) {
            const Rgb& c = card.At(p.x, p.y);
            // The border is grey when its channels are equal and below 200, which rules out both
            // white and any coloured line.
            EXPECT_LT(c.r, 200) << name << " at " << p.x << "," << p.y;
            EXPECT_EQ(c.r, c.g) << name << " at " << p.x << "," << p.y;
            EXPECT_EQ(c.g, c.b) << name << " at " << p.x << "," << p.y;
        }
        // just inside the border the card is white
        EXPECT_TRUE(IsWhite(card.At(2, card.height / 2))) << name;
        EXPECT_TRUE(IsWhite(card.At(card.width / 2, 2))) << name;
    }
}

TEST(CardPictures, NumeralColourTellsTheSuit)
{
    enum class Hue { Green, Red, Blue, Ochre };
    struct Case {
        const wchar_t* name;
        Hue hue;
    };
    for (const Case& c : {Case{L"#101", Hue::Green}, Case{L"#107", Hue::Green},
                          Case{L"#212", Hue::Red}, Case{L"#203", Hue::Red},
                          Case{L"#310", Hue::Blue}, Case{L"#301", Hue::Blue},
                          Case{L"#411", Hue::Ochre}, Case{L"#409", Hue::Ochre}}) {
        const Picture card = Read(c.name);
        ASSERT_EQ(card.width, CARD_BITMAP_WIDTH) << c.name;
        const Rgb ink = Darkest(card, NUMERAL_LEFT, NUMERAL_TOP, NumeralRight(c.name), NUMERAL_BOTTOM);
        switch (c.hue) {
        case Hue::Green:
            // Green ink needs green above both other channels.
            EXPECT_TRUE(ink.g > ink.r && ink.g > ink.b) << c.name;
            break;
        case Hue::Red:
            // Red ink needs red more than twice both green and blue.
            EXPECT_TRUE(ink.r > 2 * ink.g && ink.r > 2 * ink.b) << c.name;
            break;
        case Hue::Blue:
            EXPECT_TRUE(ink.b > ink.r && ink.b > ink.g) << c.name;
            break;
        case Hue::Ochre:
            // Ochre ink needs red above green, green more than twice blue, and green more than
            // half of red. For example, 200, 140, 40 passes: 200 > 140, 140 > 80 and 280 > 200.
            EXPECT_TRUE(ink.r > ink.g && ink.g > 2 * ink.b && 2 * ink.g > ink.r) << c.name;
            break;
        }
    }
}

TEST(CardPictures, BottomRightNumeralIsTheTopLeftOneTurned)
{
    for (const wchar_t* name : {L"#101", L"#110", L"#212", L"#304", L"#411"}) {
        const Picture card = Read(name);
        ASSERT_EQ(card.width, CARD_BITMAP_WIDTH) << name;
        int inked = 0;
        int mismatched = 0;
        for (int y = NUMERAL_TOP; y < NUMERAL_BOTTOM; ++y) {
            for (int x = NUMERAL_LEFT; x < NumeralRight(name); ++x) {
                const Rgb& a = card.At(x, y);
                // The opposite pixel under a half turn about the centre. On a 100 by 139 picture,
                // (7, 7) pairs with (92, 131).
                const Rgb& b = card.At(card.width - 1 - x, card.height - 1 - y);
                // Counting ink in the top-left box proves there was a numeral to compare, so
                // matching blank corners cannot pass.
                inked += IsWhite(a) ? 0 : 1;
                // the renderer may round a turned edge one step differently
                if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) {
                    ++mismatched;
                }
            }
        }
        EXPECT_GT(inked, 20) << name << ": no numeral in the top-left corner";
        EXPECT_LE(mismatched, 2) << name;
    }
}

TEST(CardPictures, NoTwoCardsAreAlike)
{
    // All pictures of the deck are held at once, so every pair can be compared pixel by pixel at
    // the same index.
    std::vector<std::pair<CardCode, Picture>> cards;
    for (Suit suit = SUIT_BASTOS; suit <= SUIT_OROS; ++suit) {
        for (Rank rank = 1; rank <= RANKS_PER_SUIT; ++rank) {
            const CardCode code = MakeCardCode(suit, rank);
            cards.emplace_back(code, Read(NameOf(code).c_str()));
            ASSERT_EQ(cards.back().second.width, CARD_BITMAP_WIDTH) << code;
        }
    }
    for (size_t i = 0; i < cards.size(); ++i) {
        for (size_t j = i + 1; j < cards.size(); ++j) {
            // Counts the pixels in which two different cards differ in any channel.
            int differing = 0;
            for (size_t k = 0; k < cards[i].second.pixels.size(); ++k) {
                const Rgb& a = cards[i].second.pixels[k];
                const Rgb& b = cards[j].second.pixels[k];
                differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
            }
            // a numeral alone changes far more pixels than this
            EXPECT_GT(differing, 40) << cards[i].first << " and " << cards[j].first;
        }
    }
}

}  // namespace
}  // namespace solitario
