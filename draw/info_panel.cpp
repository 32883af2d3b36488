#include "draw/info_panel.h"

#include "draw/surface.h"
#include "draw/text.h"

namespace solitario {

namespace {

constexpr Colour WHITE = RGB_COLOUR(255, 255, 255);
constexpr Colour BURGUNDY = RGB_COLOUR(128, 0, 64);
constexpr Colour MAROON = RGB_COLOUR(128, 0, 0);

constexpr const char* PANEL_FACE = "Arial";
constexpr int LABEL_POINTS = 12;
constexpr int TITLE_POINTS = 32;
constexpr int SUBTITLE_POINTS = 14;

constexpr double FRAME_RIGHT = 162;
constexpr double FRAME_BOTTOM = 276;
constexpr int FRAME_CORNER_PERCENT = 10;

constexpr double PICTURE_X = 64;
constexpr double PICTURE_Y = 166;
constexpr int PICTURE_WIDTH = 80;
constexpr int PICTURE_HEIGHT = 111;

struct Place {
    double x, y;
};

void PrintAt(Place place, Colour colour, std::string_view text)
{
    SetColours(colour, TABLE_GREEN);
    SetTextPosition(place.x, place.y);
    PrintText(text);
}

void PrintNumberAt(Place place, std::int32_t value)
{
    SetColours(WHITE, TABLE_GREEN);
    SetTextPosition(place.x, place.y);
    PrintNumber(value);
}

// The card turned just before the last one, scaled down; kept even after it has been played.
void DrawPreviousCard(const GameState& state)
{
    if (state.previousShownIndex < 1 || state.previousShownIndex > DECK_SIZE) return;
    const ResourceName name = CardResourceName(state.stock[state.previousShownIndex].code);
    BitmapImage image = LoadCardBitmap(name.View(), PICTURE_WIDTH, PICTURE_HEIGHT);
    CopyBitmap(image, PICTURE_X, PICTURE_Y);
    ReleaseBitmap(image);
}

}  // namespace

void DrawInfoPanel(const GameState& state)
{
    SelectSurface(ID_INFO_PANEL);
    SetColours(COLOUR_DEFAULT, TABLE_GREEN);
    ClearSurface();
    DrawRoundedBox(0, 0, FRAME_RIGHT, FRAME_BOTTOM, FRAME_CORNER_PERCENT, BLACK, TABLE_GREEN);

    SelectFont(PANEL_FACE, LABEL_POINTS, FONT_BOLD);
    PrintAt({29, 16}, BLACK, "Salva Juego ");
    PrintAt({98, 16}, BURGUNDY, state.passSaved != 0 ? "Si" : "No");
    PrintAt({29, 36}, BLACK, "Cartas :");
    PrintNumberAt({77, 36}, state.cardsLeft);
    PrintAt({29, 53}, BLACK, "Puntos :");
    PrintNumberAt({77, 53}, state.points);
    PrintAt({29, 71}, BLACK, "Posicion :");
    PrintNumberAt({80, 71}, state.drawCount);
    PrintAt({29, 89}, BLACK, "Tandas :");
    PrintNumberAt({77, 89}, state.passCount);
    PrintAt({29, 106}, BLACK, "Ultima Carta Cogida ");
    PrintAt({29, 126}, PALE_YELLOW, state.lastTakenText.View());
    PrintAt({29, 146}, BLACK, "Carta Tapada Anterior");

    DrawPreviousCard(state);

    SelectFont(PANEL_FACE, TITLE_POINTS, FONT_ITALIC);
    PrintAt({29, 235}, BLACK, "Solitario");
    SelectFont(PANEL_FACE, SUBTITLE_POINTS, FONT_UNDERLINE);
    PrintAt({89, 260}, MAROON, "Espa\xF1ol");
}

}  // namespace solitario
