#include "pista/app/window_place.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace solitario::pista {
namespace {

// `value` brought into [low, high]; `low` when the range is empty, so that a window larger than
// the work area keeps its top left corner on the screen.
int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

Box InWork(const Box& work, int x, int y, int width, int height)
{
    return {Clamp(x, work.x, work.Right() - width), Clamp(y, work.y, work.Bottom() - height), width, height};
}

bool Inside(const Box& outer, const Box& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

long long Overlap(const Box& a, const Box& b)
{
    const long long across = std::min(a.Right(), b.Right()) - std::max(a.x, b.x);
    const long long down = std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y);
    return across > 0 && down > 0 ? across * down : 0;
}

}  // namespace

Box PlaceBeside(const Box& monitorWork, const Box& game, int width, int height)
{
    struct Side {
        int x, y;
        bool across;  // right or left of the game: its distance from the game is along x
    };
    const std::array<Side, 4> sides = {{
        {game.Right() + PLACE_GAP, game.y, true},
        {game.x - PLACE_GAP - width, game.y, true},
        {game.x, game.Bottom() + PLACE_GAP, false},
        {game.x, game.y - PLACE_GAP - height, false},
    }};
    // A side has room when only sliding along the game's edge was needed to bring the window
    // into the work area, never moving it nearer the game.
    for (const Side& side : sides) {
        const Box box = InWork(monitorWork, side.x, side.y, width, height);
        if (Inside(monitorWork, box) && (side.across ? box.x == side.x : box.y == side.y)) return box;
    }
    // No side has room. How much of the game a place covers is the product of its overlaps
    // across and down, each least with the window against one edge of the work area: a corner of
    // the work area covers the least. The sides slid into the work area come first, so that on a
    // tie the window stays at the game's side.
    std::array<Box, 8> places{};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        places[i] = InWork(monitorWork, sides[i].x, sides[i].y, width, height);
    }
    const int farX = monitorWork.Right() - width, farY = monitorWork.Bottom() - height;
    places[4] = InWork(monitorWork, farX, monitorWork.y, width, height);
    places[5] = InWork(monitorWork, monitorWork.x, monitorWork.y, width, height);
    places[6] = InWork(monitorWork, farX, farY, width, height);
    places[7] = InWork(monitorWork, monitorWork.x, farY, width, height);
    return *std::min_element(places.begin(), places.end(), [&game](const Box& a, const Box& b) {
        return Overlap(a, game) < Overlap(b, game);
    });
}

bool MovedByPlayer(const Box& placed, const Box& now)
{
    return std::abs(now.x - placed.x) > MOVE_SLACK || std::abs(now.y - placed.y) > MOVE_SLACK;
}

}  // namespace solitario::pista
