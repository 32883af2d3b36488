/*
 * Builds pictures from packed bitmap bytes and from other pictures. Crop and Paste copy pixel by
 * pixel, skipping each coordinate outside the picture read or written, so a rectangle may reach
 * past either edge. PictureFromPackedDib checks the header's fields, read through the
 * little-endian helpers below, and checks that the bytes hold every padded row before copying the
 * rows top-down.
 */
#include "pista/screen/picture.h"

namespace solitario::pista {

namespace {

constexpr std::size_t INFO_HEADER_BYTES = 40;
constexpr int TRUE_COLOUR_BITS = 24;
constexpr std::uint32_t UNCOMPRESSED = 0;  // BI_RGB
constexpr int BYTES_PER_PIXEL = 3;
constexpr int ROW_ALIGNMENT = 4;
// No card is anywhere near this; it keeps a corrupt header from asking for gigabytes.
constexpr std::int32_t LARGEST_SIDE = 1 << 14;

std::uint32_t ReadU32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // Little-endian: the highest byte is shifted in first, so the bytes 01 02 03 04 give
    // 0x04030201.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::uint16_t ReadU16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

Picture Crop(const Picture& source, int x, int y, int width, int height)
{
    Picture part(width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            if (source.Contains(x + i, y + j)) part.At(i, j) = source.At(x + i, y + j);
        }
    }
    return part;
}

void Paste(Picture& target, const Picture& source, int x, int y)
{
    for (int j = 0; j < source.height; ++j) {
        for (int i = 0; i < source.width; ++i) {
            if (target.Contains(x + i, y + j)) target.At(x + i, y + j) = source.At(i, j);
        }
    }
}

Picture PictureFromPackedDib(std::string_view bytes)
{
    // Only a header that gives its own size as 40 passes, so the pixels begin right after it.
    if (bytes.size() < INFO_HEADER_BYTES || ReadU32(bytes, 0) != INFO_HEADER_BYTES) return {};
    const auto width = static_cast<std::int32_t>(ReadU32(bytes, 4));
    const auto signedHeight = static_cast<std::int32_t>(ReadU32(bytes, 8));
    const bool bottomUp = signedHeight > 0;
    const std::int32_t height = bottomUp ? signedHeight : -signedHeight;
    // Offset 32, the count of colours used, must be zero, so that no colour table sits before the
    // pixels.
    if (ReadU16(bytes, 12) != 1 || ReadU16(bytes, 14) != TRUE_COLOUR_BITS ||
        ReadU32(bytes, 16) != UNCOMPRESSED || ReadU32(bytes, 32) != 0) {
        return {};
    }
    if (width <= 0 || height <= 0 || width > LARGEST_SIDE || height > LARGEST_SIDE) return {};
    // Each row is rounded up to a multiple of four bytes: width 5 takes 15 bytes and a stride of
    // 16, while width 100 takes exactly 300.
    const std::size_t stride = (static_cast<std::size_t>(width) * BYTES_PER_PIXEL + ROW_ALIGNMENT - 1) /
                               ROW_ALIGNMENT * ROW_ALIGNMENT;
    if (bytes.size() < INFO_HEADER_BYTES + stride * static_cast<std::size_t>(height)) return {};
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        const std::size_t row =
            INFO_HEADER_BYTES + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * BYTES_PER_PIXEL;
            // Stored blue, green, red.
            picture.At(x, y) = {static_cast<std::uint8_t>(bytes[at + 2]),
                                static_cast<std::uint8_t>(bytes[at + 1]),
                                static_cast<std::uint8_t>(bytes[at])};
        }
    }
    return picture;
}

}  // namespace solitario::pista
