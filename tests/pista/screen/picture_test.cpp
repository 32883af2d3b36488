// Card pictures as the game's resources hold them: packed 24-bit DIBs, read into pixel arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pista/screen/picture.h"

namespace solitario::pista {
namespace {

// A packed DIB of 3 x 2 pixels, written byte by byte: rows of 9 bytes padded to 12.
struct DibFields {
    // The defaults describe the one kind of DIB the reader is shown to accept: a 40-byte header,
    // one plane, 24 bits a pixel, no compression and no colour table. Each refusal case changes
    // just one of them.
    std::uint32_t headerSize = 40;
    std::int32_t width = 3;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    // Two stored rows of 12 bytes each; Dib cuts or pads the pixel data to this length, so 23
    // leaves the second row one byte short.
    std::size_t pixelBytes = 24;
};

// Writes the lowest byte first (little-endian): 3780, which is 0x0EC4, goes out as 0xC4, 0x0E, 0,
// 0.
void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// Lays out the header fields in the order of a BITMAPINFOHEADER (size, width, height, planes, bit
// count, compression, image size, two resolutions, colours used, important colours), then the
// pixel rows.
std::string Dib(const DibFields& f)
{
    std::string out;
    Put(out, f.headerSize, 4);
    Put(out, static_cast<std::uint32_t>(f.width), 4);
    Put(out, static_cast<std::uint32_t>(f.height), 4);
    Put(out, f.planes, 2);
    Put(out, f.bits, 2);
    Put(out, f.compression, 4);
    Put(out, 0, 4);     // image size
    Put(out, 3780, 4);  // 96 dpi
    Put(out, 3780, 4);
    Put(out, f.coloursUsed, 4);
    Put(out, 0, 4);
    // Stored rows: first (10, 20, 30) (40, 50, 60) (70, 80, 90) as blue, green, red, then pad; the
    // second row 100 more in every byte.
    for (int row = 0; row < 2; ++row) {
        // Byte b of row r is 10 * (b + 1) + 100 * r, so row 0 holds 10 to 90 and row 1 holds 110
        // to 190, which still fits in a byte.
        for (int b = 0; b < 9; ++b) out.push_back(static_cast<char>(10 * (b + 1) + 100 * row));
        // Three zero bytes take each row from 9 to 12 bytes, because DIB rows are padded to a
        // multiple of four.
        out.append(3, '\0');
    }
    // Keeps the 40-byte header and cuts or zero-extends the 24 pixel bytes to pixelBytes; at the
    // default nothing changes.
    out.resize(40 + f.pixelBytes);
    return out;
}

TEST(PictureFromPackedDib, ReadsBottomUpRowsAsTheResourcesStoreThem)
{
    const Picture picture = PictureFromPackedDib(Dib({}));
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    // The first stored row is the bottom one; each pixel is stored blue, green, red.
    EXPECT_EQ(picture.At(0, 1), (Rgb{30, 20, 10}));
    EXPECT_EQ(picture.At(2, 1), (Rgb{90, 80, 70}));
    // The second stored row is the top one: bytes 110, 120, 130 become red 130, green 120, blue
    // 110.
    EXPECT_EQ(picture.At(0, 0), (Rgb{130, 120, 110}));
    EXPECT_EQ(picture.At(1, 0), (Rgb{160, 150, 140}));
}

TEST(PictureFromPackedDib, ReadsTopDownRowsWhenTheHeightIsNegative)
{
    DibFields fields;
    // A negative height marks top-down rows, so the first stored row becomes y 0, and the picture
    // still reports a height of 2.
    fields.height = -2;
    const Picture picture = PictureFromPackedDib(Dib(fields));
    ASSERT_EQ(picture.height, 2);
    EXPECT_EQ(picture.At(0, 0), (Rgb{30, 20, 10}));
    EXPECT_EQ(picture.At(0, 1), (Rgb{130, 120, 110}));
}

TEST(PictureFromPackedDib, RefusesWhatIsNoUncompressedTrueColourDib)
{
    struct Case {
        const char* what;
        DibFields fields;
    };
    std::vector<Case> cases;
    // Starts from a valid DIB's fields and applies one change, so each case differs from an
    // accepted DIB in one field only.
    const auto with = [&cases](const char* what, auto change) {
        DibFields f;
        change(f);
        cases.push_back({what, f});
    };
    with("a 124-byte header", [](DibFields& f) { f.headerSize = 124; });
    with("32 bits a pixel", [](DibFields& f) { f.bits = 32; });
    with("8 bits a pixel", [](DibFields& f) { f.bits = 8; });
    with("two planes", [](DibFields& f) { f.planes = 2; });
    with("run-length compressed", [](DibFields& f) { f.compression = 1; });
    with("a colour table", [](DibFields& f) { f.coloursUsed = 2; });
    with("no width", [](DibFields& f) { f.width = 0; });
    // Rows would need 3 * 2^20 bytes each, far more than the 24 pixel bytes the DIB carries.
    with("a width out of reach", [](DibFields& f) { f.width = 1 << 20; });
    with("rows cut short", [](DibFields& f) { f.pixelBytes = 23; });
    for (const Case& c : cases) {
        EXPECT_TRUE(PictureFromPackedDib(Dib(c.fields)).Empty()) << c.what;
    }
    // Thirty-nine bytes stop one byte short of the 40-byte header.
    EXPECT_TRUE(PictureFromPackedDib(Dib({}).substr(0, 39)).Empty()) << "a header cut short";
}

TEST(Picture, CropAndPasteCutAtTheEdges)
{
    Picture canvas(4, 3, {1, 1, 1});
    // The 3 x 3 block at (2, 1) overhangs a 4 x 3 canvas, so only columns 2 and 3 of rows 1 and 2
    // receive it.
    Paste(canvas, Picture(3, 3, {9, 9, 9}), 2, 1);
    EXPECT_EQ(canvas.At(1, 1), (Rgb{1, 1, 1}));
    EXPECT_EQ(canvas.At(2, 1), (Rgb{9, 9, 9}));
    EXPECT_EQ(canvas.At(3, 2), (Rgb{9, 9, 9}));
    // The 2 x 2 crop at (3, 2) has only its top-left pixel on the canvas.
    const Picture part = Crop(canvas, 3, 2, 2, 2);
    EXPECT_EQ(part.At(0, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(part.At(1, 1), (Rgb{0, 0, 0}));  // outside the canvas
}

}  // namespace
}  // namespace solitario::pista
