// The game's layout converted to pixels is where the game's window shows its parts at 96 dpi
// (dialog base units 6 x 13): the client, the seven surfaces and the panel's items.
#include <gtest/gtest.h>

#include "pista/screen/table_layout.h"

namespace solitario::pista {
namespace {

// Points such as the panel's texts are given width and height 0 on both sides, so only their x and
// y really count.
struct Place {
    const char* what;
    Box computed;
    Box onScreen;
};

TEST(TableLayout, PlacesAreWhereTheGameShowsThemAt96Dpi)
{
    // The client size is checked before the boxes that must fit inside it.
    EXPECT_EQ(CLIENT_WIDTH, 747);
    EXPECT_EQ(CLIENT_HEIGHT, 465);
    const Place places[] = {
        {"bastos", FOUNDATION_BOXES[0], {38, 24, 100, 139}},
        {"copas", FOUNDATION_BOXES[1], {152, 24, 100, 139}},
        {"espadas", FOUNDATION_BOXES[2], {266, 24, 100, 139}},
        {"oros", FOUNDATION_BOXES[3], {380, 24, 100, 139}},
        {"stock, a pixel shorter", STOCK_BOX, {38, 283, 100, 138}},
        {"waste", WASTE_BOX, {152, 284, 100, 139}},
        {"panel", PANEL_BOX, {497, 3, 243, 449}},
        {"panel's picture", PREVIOUS_CARD_BOX, {95, 269, 80, 111}},
        {"saved word", {SAVED_WORD_AT.x, SAVED_WORD_AT.y, 0, 0}, {146, 26, 0, 0}},
        {"cards left", {NUMBERS_AT[0].x, NUMBERS_AT[0].y, 0, 0}, {115, 58, 0, 0}},
        {"score", {NUMBERS_AT[1].x, NUMBERS_AT[1].y, 0, 0}, {115, 86, 0, 0}},
        {"cards turned, further right", {NUMBERS_AT[2].x, NUMBERS_AT[2].y, 0, 0}, {119, 115, 0, 0}},
        {"passes", {NUMBERS_AT[3].x, NUMBERS_AT[3].y, 0, 0}, {115, 144, 0, 0}},
        {"last card played", {LAST_CARD_AT.x, LAST_CARD_AT.y, 0, 0}, {43, 204, 0, 0}},
    };
    // Each coordinate is checked on its own and labelled with the place, so a failure names both
    // the part and the coordinate.
    for (const Place& p : places) {
        EXPECT_EQ(p.computed.x, p.onScreen.x) << p.what;
        EXPECT_EQ(p.computed.y, p.onScreen.y) << p.what;
        EXPECT_EQ(p.computed.width, p.onScreen.width) << p.what;
        EXPECT_EQ(p.computed.height, p.onScreen.height) << p.what;
    }
}

}  // namespace
}  // namespace solitario::pista
