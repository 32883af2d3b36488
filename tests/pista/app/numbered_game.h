// The games the record file's tests write, each named by its number: its clicks are the number
// and its end mark is made from it, so that the games a file holds can be counted by number.
#pragma once

#include <set>

#include "pista/game_record.h"

namespace solitario::pista::testing {

constexpr CalendarDay GAMES_DAY{2025, 3, 14};
constexpr int OUTCOMES = 3;

inline PlayedGame NumberedGame(int number)
{
    PlayedGame game;
    game.ended = GAMES_DAY;
    game.outcome = static_cast<Outcome>(number % OUTCOMES);
    game.clicks = number;
    game.seconds = number % MAX_GAME_SECONDS;
    game.followed = number % 2 == 0;
    game.endMark = EndMark(static_cast<GameKey>(number) + 1, ScreenRecord{});
    return game;
}

// The numbers of the games a record keeps.
inline std::set<int> NumbersOf(const PlayerRecord& record)
{
    std::set<int> numbers;
    for (const PlayedGame& game : record.Games()) numbers.insert(game.clicks);
    return numbers;
}

}  // namespace solitario::pista::testing
