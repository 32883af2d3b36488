/*
 * Builds every picture the reader compares the screen with, in this program's process: full cards
 * straight from the resource bytes, small cards stretched by GDI, and the piles, the panel and its
 * texts drawn into a Canvas and read back as red-green-blue Pictures. A Canvas is a top-down
 * 32-bit DIB section selected into a memory DC. It maps the game's surface units to pixels by
 * dividing its size by the unit count plus one, rounding with lrint. RoundedBox and Text draw
 * through that mapping. MakeGameArt fills a TableArt in order and returns false as soon as a
 * picture comes out empty or the wrong width.
 */
#include "pista/app/game_art.h"

#include <cmath>
#include <string>

#include "core/cards.h"
#include "draw/gdi.h"
#include "draw/surface.h"
#include "pista/screen/table_layout.h"

namespace solitario::pista {

namespace {

// The table's green, the stock's back and the frames are the game's own (draw/surface.h); the
// panel's other colours are private to the game's panel.
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BURGUNDY = RGB(128, 0, 64);
constexpr COLORREF MAROON = RGB(128, 0, 0);

// The game's surfaces in dialog units, and how it draws on them in surface units.
constexpr int PILE_UNITS_WIDE = 67, PILE_UNITS_HIGH = 85;
constexpr int PANEL_UNITS_WIDE = 162, PANEL_UNITS_HIGH = 276;
constexpr double PILE_BOX_RIGHT = 67, PILE_BOX_BOTTOM = 85;
constexpr int PILE_CORNER_PERCENT = 20;
constexpr double PANEL_FRAME_RIGHT = 162, PANEL_FRAME_BOTTOM = 276;
constexpr int PANEL_CORNER_PERCENT = 10;
constexpr int FULL_PERCENT = 100;

// The panel's fonts: "Arial" at 12, 32 and 14 points, at the 96 dpi the game is drawn at
// whatever this machine's density.
constexpr const wchar_t* PANEL_FACE = L"Arial";
// Pixel heights of 12, 32 and 14 points at 96 dpi: 12*96/72 = 16, 32*96/72 = 42.67 rounded to 43,
// and 14*96/72 = 18.67 rounded to 19.
constexpr int LABEL_HEIGHT = 16;
constexpr int TITLE_HEIGHT = 43;
constexpr int SUBTITLE_HEIGHT = 19;

constexpr int BITS_PER_PIXEL = 32;

// A picture being drawn: a top-down 32-bit DIB section selected into a memory DC.
class Canvas {
public:
    // Scale is pixels over units plus one: a canvas 68 pixels wide over 67 units maps one unit to
    // exactly one pixel, and unit 67 lands on pixel 67.
    Canvas(int width, int height, int unitsWide, int unitsHigh)
        : width_(width),
          height_(height),
          scaleX_(static_cast<double>(width) / (unitsWide + 1)),
          scaleY_(static_cast<double>(height) / (unitsHigh + 1))
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = BITS_PER_PIXEL;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = OwnedBitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        dc_ = MemoryDc(CreateCompatibleDC(nullptr));
        // The bitmap is selected only when both the DIB and the DC exist; operator bool depends on
        // that selection, so a failed creation makes Clear and Read do nothing.
        if (bitmap_ && dc_) selection_ = SelectionGuard(dc_.Get(), bitmap_.Get());
        // Starts every canvas on the table's green, so pixels outside a rounded box's corners
        // match the table.
        Clear();
    }

    explicit operator bool() const { return static_cast<bool>(selection_) && bits_ != nullptr; }
    HDC Dc() const { return dc_.Get(); }

    // A point in surface units as the game maps it: to the nearest pixel, ties to even.
    POINT At(double x, double y) const { return {std::lrint(x * scaleX_), std::lrint(y * scaleY_)}; }

    void Clear()
    {
        if (!*this) return;
        const RECT whole{0, 0, width_, height_};
        const OwnedBrush brush(CreateSolidBrush(TABLE_GREEN));
        FillRect(dc_.Get(), &whole, brush.Get());
    }

    // A box from the origin to (right, bottom) in surface units, as the game draws its boxes.
    void RoundedBox(double right, double bottom, int cornerPercent, COLORREF fill)
    {
        const POINT to = At(right, bottom);
        // The corner diameter is a percentage of the shorter side, with integer division: a box
        // ending at (67, 85) with 20 percent gets 20*67/100 = 13.
        const int corner = cornerPercent * std::min<LONG>(to.x, to.y) / FULL_PERCENT;
        const OwnedPen pen(CreatePen(PS_SOLID, 1, BLACK));
        const OwnedBrush brush(CreateSolidBrush(fill));
        // The selection guards are declared after the pen and brush, so they are destroyed first:
        // both objects are deselected before they are deleted.
        const SelectionGuard penSelection(dc_.Get(), pen.Get());
        const SelectionGuard brushSelection(dc_.Get(), brush.Get());
        RoundRect(dc_.Get(), 0, 0, to.x, to.y, corner, corner);
    }

    // One line of text from (x, y) in surface units, cut at the right edge, on the table's green.
    void Text(const wchar_t* text, double x, double y, COLORREF colour)
    {
        const POINT at = At(x, y);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_.Get(), &metrics);
        // The clip box runs from the text's start to the canvas's right edge and is one line of
        // the selected font high; ETO_CLIPPED cuts anything beyond it.
        const RECT line{at.x, at.y, width_, at.y + metrics.tmHeight + metrics.tmExternalLeading};
        SetTextColor(dc_.Get(), colour);
        SetBkColor(dc_.Get(), TABLE_GREEN);
        // An opaque background fills each character cell with the table's green.
        SetBkMode(dc_.Get(), OPAQUE);
        ExtTextOutW(dc_.Get(), at.x, at.y, ETO_CLIPPED, &line, text, static_cast<UINT>(wcslen(text)),
                    nullptr);
    }

    Picture Read() const
    {
        Picture picture(width_, height_);
        if (!*this) return {};
        // Ends any batched GDI drawing so the bits read directly below are complete.
        GdiFlush();
        const auto* pixels = static_cast<const std::uint8_t*>(bits_);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                // Each row is width*4 bytes: 32-bit rows need no padding to a DWORD boundary.
                const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * width_ + x) * 4;
                picture.At(x, y) = {p[2], p[1], p[0]};  // stored blue, green, red, unused
            }
        }
        return picture;
    }

private:
    int width_, height_;
    double scaleX_, scaleY_;
    void* bits_ = nullptr;
    OwnedBitmap bitmap_;
    MemoryDc dc_;
    SelectionGuard selection_;
};

OwnedFont PanelFont(int height, bool bold, bool italic, bool underline)
{
    // A negative height asks for that character height in pixels, not the cell height.
    return OwnedFont(CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE,
                                 ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, PANEL_FACE));
}

Picture Pile(int height, COLORREF fill)
{
    // The pile's box spans 67 by 85 surface units on a canvas as wide as a card and as high as the
    // caller asks.
    Canvas canvas(CARD_WIDTH, height, PILE_UNITS_WIDE, PILE_UNITS_HIGH);
    canvas.RoundedBox(PILE_BOX_RIGHT, PILE_BOX_BOTTOM, PILE_CORNER_PERCENT, fill);
    return canvas.Read();
}

Picture Panel()
{
    Canvas canvas(PANEL_BOX.width, PANEL_BOX.height, PANEL_UNITS_WIDE, PANEL_UNITS_HIGH);
    canvas.RoundedBox(PANEL_FRAME_RIGHT, PANEL_FRAME_BOTTOM, PANEL_CORNER_PERCENT, TABLE_GREEN);
    {
        const OwnedFont label = PanelFont(LABEL_HEIGHT, true, false, false);
        const SelectionGuard selection(canvas.Dc(), label.Get());
        struct Label {
            const wchar_t* text;
            double x, y;
        };
        const Label labels[] = {
            {L"Salva Juego ", 29, 16},
            {L"Cartas :", 29, 36},
            {L"Puntos :", 29, 53},
            {L"Posicion :", 29, 71},
            {L"Tandas :", 29, 89},
            {L"Ultima Carta Cogida ", 29, 106},
            {L"Carta Tapada Anterior", 29, 146},
        };
        // The bold label font stays selected only within this block; each later block selects its
        // own font the same way.
        for (const Label& item : labels) canvas.Text(item.text, item.x, item.y, BLACK);
    }
    {
        const OwnedFont title = PanelFont(TITLE_HEIGHT, false, true, false);
        const SelectionGuard selection(canvas.Dc(), title.Get());
        canvas.Text(L"Solitario", 29, 235, BLACK);
    }
    {
        const OwnedFont subtitle = PanelFont(SUBTITLE_HEIGHT, false, false, true);
        const SelectionGuard selection(canvas.Dc(), subtitle.Get());
        canvas.Text(L"Espa\u00F1ol", 89, 260, MAROON);
    }
    return canvas.Read();
}

// A text alone in the panel's label font: its own advance wide, a line of the font high.
Picture Glyphs(const wchar_t* text, COLORREF colour, int* blankWidth = nullptr)
{
    const OwnedFont font = PanelFont(LABEL_HEIGHT, true, false, false);
    SIZE extent{}, blank{};
    TEXTMETRICW metrics{};
    {
        const MemoryDc measure(CreateCompatibleDC(nullptr));
        const SelectionGuard selection(measure.Get(), font.Get());
        // Returns without setting blankWidth when the font cannot be selected.
        if (!selection) return {};
        GetTextExtentPoint32W(measure.Get(), text, static_cast<int>(wcslen(text)), &extent);
        GetTextExtentPoint32W(measure.Get(), L" ", 1, &blank);
        GetTextMetricsW(measure.Get(), &metrics);
    }
    // The blank's width is reported even when the text itself measured nothing.
    if (blankWidth) *blankWidth = blank.cx;
    if (extent.cx <= 0 || metrics.tmHeight <= 0) return {};
    // Surface units of one pixel each: the text at (0, 0).
    Canvas canvas(extent.cx, metrics.tmHeight, extent.cx - 1, metrics.tmHeight - 1);
    const SelectionGuard selection(canvas.Dc(), font.Get());
    canvas.Text(text, 0, 0, colour);
    return canvas.Read();
}

// A card as the panel shows it: loaded from the resources at its own size and stretched by the
// platform into a compatible bitmap with the default stretching mode, as the game does.
Picture SmallCard(HINSTANCE instance, CardCode code)
{
    const OwnedBitmap loaded(
        static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(code), IMAGE_BITMAP, 0, 0, 0)));
    if (!loaded) return {};
    BITMAP size{};
    if (!GetObjectW(loaded.Get(), sizeof size, &size)) return {};
    OwnedBitmap small;
    {
        const MemoryDc source(CreateCompatibleDC(nullptr));
        const SelectionGuard sourceSelection(source.Get(), loaded.Get());
        if (!sourceSelection) return {};
        // Made from a DC holding the loaded bitmap, so the new bitmap takes that bitmap's format
        // rather than a monochrome one.
        small = OwnedBitmap(CreateCompatibleBitmap(source.Get(), SMALL_CARD_WIDTH, SMALL_CARD_HEIGHT));
        const MemoryDc target(CreateCompatibleDC(nullptr));
        const SelectionGuard targetSelection(target.Get(), small.Get());
        // StretchBlt runs with the DC's default stretching mode, since none is set here.
        if (!small || !targetSelection ||
            !StretchBlt(target.Get(), 0, 0, SMALL_CARD_WIDTH, SMALL_CARD_HEIGHT, source.Get(), 0, 0,
                        size.bmWidth, size.bmHeight, SRCCOPY)) {
            return {};
        }
    }
    // Read once it is selected nowhere, as the platform asks.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = SMALL_CARD_WIDTH;
    info.bmiHeader.biHeight = -SMALL_CARD_HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = BITS_PER_PIXEL;
    info.bmiHeader.biCompression = BI_RGB;
    std::string bytes(static_cast<std::size_t>(SMALL_CARD_WIDTH) * SMALL_CARD_HEIGHT * 4, '\0');
    const MemoryDc reader(CreateCompatibleDC(nullptr));
    // GetDIBits returns the number of rows copied; anything short of the full height counts as
    // failure.
    if (GetDIBits(reader.Get(), small.Get(), 0, SMALL_CARD_HEIGHT, bytes.data(), &info, DIB_RGB_COLORS) !=
        SMALL_CARD_HEIGHT) {
        return {};
    }
    Picture picture(SMALL_CARD_WIDTH, SMALL_CARD_HEIGHT);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4 * i;
        // The DIB stores blue, green, red and an unused byte; the picture keeps red, green, blue.
        picture.pixels[i] = {p[2], p[1], p[0]};
    }
    return picture;
}

Picture CardPicture(HINSTANCE instance, CardCode code)
{
    // The bitmap resource's bytes are a packed DIB, with no file header, and are decoded by
    // PictureFromPackedDib rather than through a DC.
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(code), MAKEINTRESOURCEW(2));  // RT_BITMAP
    const HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return PictureFromPackedDib(
        std::string_view(static_cast<const char*>(bytes), SizeofResource(instance, found)));
}

}  // namespace

bool MakeGameArt(HINSTANCE instance, TableArt& art)
{
    // Each card needs a full picture exactly CARD_WIDTH wide and a non-empty small picture; the
    // first failure ends the whole build.
    for (int index = 0; index < DECK_SIZE; ++index) {
        const CardCode code = CardAt(index);
        art.cards[static_cast<std::size_t>(index)] = CardPicture(instance, code);
        art.smallCards[static_cast<std::size_t>(index)] = SmallCard(instance, code);
        if (art.cards[static_cast<std::size_t>(index)].width != CARD_WIDTH ||
            art.smallCards[static_cast<std::size_t>(index)].Empty()) {
            return false;
        }
    }
    // The empty piles and the empty stock are green boxes; the stock's back is filled pale yellow.
    art.emptyPile = Pile(FOUNDATION_BOXES[0].height, TABLE_GREEN);
    art.stockBack = Pile(STOCK_BOX.height, PALE_YELLOW);
    art.emptyStock = Pile(STOCK_BOX.height, TABLE_GREEN);
    art.panel = Panel();
    for (int d = 0; d < DIGIT_COUNT; ++d) {
        const wchar_t digit[] = {static_cast<wchar_t>(L'0' + d), L'\0'};
        // Every digit writes blankWidth; all use the same font, so the last digit's value stands
        // for all.
        art.digits[static_cast<std::size_t>(d)] = Glyphs(digit, WHITE, &art.blankWidth);
        if (art.digits[static_cast<std::size_t>(d)].Empty()) return false;
    }
    art.savedYes = Glyphs(L"Si", BURGUNDY);
    art.savedNo = Glyphs(L"No", BURGUNDY);
    for (int index = 0; index < DECK_SIZE; ++index) {
        const DecodedCard card = DecodeCard(CardAt(index));
        const CardText label = CardLabel(card.rank, card.suit);
        const std::wstring text(label.View().begin(), label.View().end());
        // The played card's label comes from the card's rank and suit through CardLabel, widened
        // to wide characters, drawn pale yellow.
        art.playedLabels[static_cast<std::size_t>(index)] = Glyphs(text.c_str(), PALE_YELLOW);
        if (art.playedLabels[static_cast<std::size_t>(index)].Empty()) return false;
    }
    // The pictures made outside the loops are checked together here, with the blank's width, which
    // must be positive.
    return !art.emptyPile.Empty() && !art.stockBack.Empty() && !art.emptyStock.Empty() &&
           !art.panel.Empty() && !art.savedYes.Empty() && !art.savedNo.Empty() && art.blankWidth > 0;
}

}  // namespace solitario::pista
