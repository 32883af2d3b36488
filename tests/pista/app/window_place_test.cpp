// Where Pista's window goes beside the game: for the game at the centre, the edges and the
// corners of common work areas, on a second monitor either side of the first (the left one at
// negative coordinates), and larger than the screen. Pista's window always lies in the game's
// work area; it covers none of the game when there is room for it anywhere there, and otherwise
// as little as any place there could, found by trying every place.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "pista/app/window_place.h"

namespace solitario::pista {
namespace {

// Pista's window (244 x 300 pixels of client area), and the game's: each client area with the frame
// and caption Windows 7 draws.
constexpr int PISTA_WIDTH = 250, PISTA_HEIGHT = 328;
constexpr int GAME_WIDTH = 753, GAME_HEIGHT = 493;
constexpr int TASKBAR = 40;

constexpr Box WORK_1366{0, 0, 1366, 768 - TASKBAR};
constexpr Box WORK_1024{0, 0, 1024, 768 - TASKBAR};
constexpr Box WHOLE_1024{0, 0, 1024, 768};  // the taskbar hidden or on another monitor
constexpr Box WORK_1280{0, 0, 1280, 1024 - TASKBAR};
constexpr Box RIGHT_1920{1366, 0, 1920, 1080 - TASKBAR};  // to the right of a 1366 x 768 one
constexpr Box LEFT_1280{-1280, 0, 1280, 1024};            // to the left of the main monitor

long long Overlap(const Box& a, const Box& b)
{
    const long long across = std::min(a.Right(), b.Right()) - std::max(a.x, b.x);
    const long long down = std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y);
    return across > 0 && down > 0 ? across * down : 0;
}

bool Inside(const Box& outer, const Box& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

// The least of the game any window of Pista's size in the work area covers, place by place.
long long LeastCover(const Box& work, const Box& game)
{
    long long least = std::numeric_limits<long long>::max();
    for (int y = work.y; y + PISTA_HEIGHT <= work.Bottom(); ++y) {
        for (int x = work.x; x + PISTA_WIDTH <= work.Right(); ++x) {
            least = std::min(least, Overlap({x, y, PISTA_WIDTH, PISTA_HEIGHT}, game));
        }
    }
    return least;
}

Box Game(int x, int y)
{
    return {x, y, GAME_WIDTH, GAME_HEIGHT};
}

Box Centred(const Box& work)
{
    return Game(work.x + (work.width - GAME_WIDTH) / 2, work.y + (work.height - GAME_HEIGHT) / 2);
}

enum class Side { Right, Left, Below, Above, Least };

// `start` of Pista's window along the game's edge: level with the game's `gameStart` where the
// work area allows, else against the work area's nearer edge.
bool Level(int start, int gameStart, int workStart, int workEnd, int size)
{
    if (gameStart < workStart) return start == workStart;
    if (gameStart + size > workEnd) return start + size == workEnd;
    return start == gameStart;
}

TEST(WindowPlace, BesideTheGameInTheWorkAreaCoveringTheLeast)
{
    struct Case {
        const char* name;
        Box work, game;
        Side side;
    };
    const Box centred1366 = Centred(WORK_1366);
    const Case cases[] = {
        {"1366: top left corner", WORK_1366, Game(0, 0), Side::Right},
        {"1366: left edge", WORK_1366, Game(0, centred1366.y), Side::Right},
        {"1366: bottom left corner", WORK_1366, Game(0, WORK_1366.Bottom() - GAME_HEIGHT), Side::Right},
        {"1366: top right corner", WORK_1366, Game(WORK_1366.Right() - GAME_WIDTH, 0), Side::Left},
        {"1366: right edge", WORK_1366, Game(WORK_1366.Right() - GAME_WIDTH, centred1366.y), Side::Left},
        {"1366: bottom right corner", WORK_1366,
         Game(WORK_1366.Right() - GAME_WIDTH, WORK_1366.Bottom() - GAME_HEIGHT), Side::Left},
        // A 1366 x 768 screen has room beside the game wherever it is.
        {"1366: centred", WORK_1366, centred1366, Side::Right},
        {"1366: top edge", WORK_1366, Game(centred1366.x, 0), Side::Right},
        {"1366: bottom edge", WORK_1366, Game(centred1366.x, WORK_1366.Bottom() - GAME_HEIGHT), Side::Right},
        // Room to the right for the window but not for the gap too, and none on the other sides:
        // against the game, not over it.
        {"1024: room but for the gap", WORK_1024, Game(WORK_1024.Right() - GAME_WIDTH - PISTA_WIDTH, 100),
         Side::Least},
        {"1366: partly off the bottom right", WORK_1366, Game(900, 400), Side::Left},
        {"1366: partly off the left", WORK_1366, Game(-300, 100), Side::Right},
        {"1366: above the top", WORK_1366, Game(0, -200), Side::Right},
        {"1366: larger than the screen", WORK_1366, {-8, -8, 1366 + 16, 768 + 16}, Side::Least},
        {"1024: centred", WORK_1024, Centred(WORK_1024), Side::Least},
        {"1024: top left corner", WORK_1024, Game(0, 0), Side::Right},
        {"1024: top edge", WORK_1024, Game(Centred(WORK_1024).x, 0), Side::Least},
        // Room neither beside nor below a game at the top of a 1024 x 768 screen.
        {"1024 without a taskbar: top edge", WHOLE_1024, Game(Centred(WHOLE_1024).x, 0), Side::Least},
        {"1024 without a taskbar: bottom edge", WHOLE_1024,
         Game(Centred(WHOLE_1024).x, WHOLE_1024.Bottom() - GAME_HEIGHT), Side::Least},
        // Beside the game wherever it is on a 1280 x 1024 screen too.
        {"1280: top edge", WORK_1280, Game(Centred(WORK_1280).x, 0), Side::Right},
        {"1280: top right corner", WORK_1280, Game(WORK_1280.Right() - GAME_WIDTH, 0), Side::Left},
        {"1280: bottom edge", WORK_1280, Game(Centred(WORK_1280).x, WORK_1280.Bottom() - GAME_HEIGHT),
         Side::Right},
        {"1280: centred", WORK_1280, Centred(WORK_1280), Side::Right},
        {"second monitor, right: left edge", RIGHT_1920, Game(RIGHT_1920.x, 100), Side::Right},
        {"second monitor, right: right edge", RIGHT_1920, Game(RIGHT_1920.Right() - GAME_WIDTH, 100), Side::Left},
        {"second monitor, right: centred", RIGHT_1920, Centred(RIGHT_1920), Side::Right},
        {"first monitor, next to the right one", WORK_1366, Game(WORK_1366.Right() - GAME_WIDTH, 100),
         Side::Left},
        {"second monitor, left: right edge", LEFT_1280, Game(LEFT_1280.Right() - GAME_WIDTH, 100), Side::Left},
        {"second monitor, left: left edge", LEFT_1280, Game(LEFT_1280.x, 100), Side::Right},
        {"second monitor, left: top edge", LEFT_1280, Game(Centred(LEFT_1280).x, 0), Side::Right},
        {"second monitor, left: centred", LEFT_1280, Centred(LEFT_1280), Side::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Box work = c.work, game = c.game;
        const Box pista = PlaceBeside(work, game, PISTA_WIDTH, PISTA_HEIGHT);
        EXPECT_EQ(pista.width, PISTA_WIDTH);
        EXPECT_EQ(pista.height, PISTA_HEIGHT);
        EXPECT_TRUE(Inside(work, pista)) << pista.x << "," << pista.y;
        const long long least = LeastCover(work, game);
        EXPECT_EQ(Overlap(pista, game), least) << pista.x << "," << pista.y;
        switch (c.side) {
            case Side::Right:
                EXPECT_EQ(pista.x, game.Right() + PLACE_GAP);
                break;
            case Side::Left:
                EXPECT_EQ(pista.Right(), game.x - PLACE_GAP);
                break;
            case Side::Below:
                EXPECT_EQ(pista.y, game.Bottom() + PLACE_GAP);
                break;
            case Side::Above:
                EXPECT_EQ(pista.Bottom(), game.y - PLACE_GAP);
                break;
            case Side::Least:
                // The table's own check: no side had room for the window and its gap.
                EXPECT_TRUE(game.Right() + PLACE_GAP + PISTA_WIDTH > work.Right() &&
                            game.x - PLACE_GAP - PISTA_WIDTH < work.x &&
                            game.Bottom() + PLACE_GAP + PISTA_HEIGHT > work.Bottom() &&
                            game.y - PLACE_GAP - PISTA_HEIGHT < work.y);
                break;
        }
        if (c.side == Side::Right || c.side == Side::Left) {
            EXPECT_TRUE(Level(pista.y, game.y, work.y, work.Bottom(), PISTA_HEIGHT)) << pista.y;
        }
        if (c.side == Side::Below || c.side == Side::Above) {
            EXPECT_TRUE(Level(pista.x, game.x, work.x, work.Right(), PISTA_WIDTH)) << pista.x;
        }
    }
}

// A window larger than the work area shows its top left corner, where its caption and its advice
// are.
TEST(WindowPlace, AWindowLargerThanTheWorkAreaKeepsItsTopLeftOnIt)
{
    const Box pista = PlaceBeside(LEFT_1280, Game(LEFT_1280.x + 100, 100), LEFT_1280.width + 1, LEFT_1280.height + 1);
    EXPECT_EQ(pista.x, LEFT_1280.x);
    EXPECT_EQ(pista.y, LEFT_1280.y);
}

TEST(WindowPlace, MovedOnlyWhenFartherThanTheSlack)
{
    constexpr Box PLACED{1067, 117, PISTA_WIDTH, PISTA_HEIGHT};
    const struct {
        const char* name;
        int dx, dy, grow;
        bool moved;
    } cases[] = {
        {"where it was put", 0, 0, 0, false},
        {"set off by the window manager, right", MOVE_SLACK, 0, 0, false},
        {"set off by the window manager, up", 0, -MOVE_SLACK, 0, false},
        {"dragged right", MOVE_SLACK + 1, 0, 0, true},
        {"dragged left", -(MOVE_SLACK + 1), 0, 0, true},
        {"dragged down", 0, MOVE_SLACK + 1, 0, true},
        {"dragged up", 0, -(MOVE_SLACK + 1), 0, true},
        {"onto the monitor on the left", -PLACED.x - LEFT_1280.width / 2, 0, 0, true},
        {"a new size only, as at another display scale", 0, 0, PISTA_HEIGHT, false},
    };
    for (const auto& c : cases) {
        const Box now{PLACED.x + c.dx, PLACED.y + c.dy, PLACED.width + c.grow, PLACED.height + c.grow};
        EXPECT_EQ(MovedByPlayer(PLACED, now), c.moved) << c.name;
    }
}

}  // namespace
}  // namespace solitario::pista
