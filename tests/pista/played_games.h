// Games played through the core's rules for the companion's tests: deals of the day, random click
// sequences, and the screen as the game's window draws it, kept apart from the record that the
// library derives from the state.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "core/game.h"
#include "core/time_of_day.h"
#include "pista/day_seeds.h"
#include "pista/deal_rows.h"
#include "pista/screen_record.h"
#include "solver/autoplay.h"

namespace solitario::pista::testing {

// Milliseconds of the day drawn at random, each standing for the deal its seed makes.
inline std::vector<int> DayMilliseconds(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> ms(0, MS_PER_DAY - 1);
    std::vector<int> times;
    for (int i = 0; i < count; ++i) times.push_back(ms(random));
    return times;
}

// What the window shows, kept up to date by the view calls the rules make and by the
// controller's own drawing around them (the empty piles at a win, the panel after a waste click,
// the prompts).
class ScreenModel final : public GameView {
public:
    explicit ScreenModel(const GameState& state) : state_(state) { RefreshPanel(); }

    void RefreshPanel() override
    {
        screen.passSaved = state_.passSaved != 0;
        screen.cardsLeft = state_.cardsLeft;
        screen.points = state_.points;
        screen.cardsTurned = state_.drawCount;
        screen.passes = state_.passCount;
        screen.lastPlayed = CardOfLabel(state_.lastTakenText.View());
        const std::int16_t previous = state_.previousShownIndex;
        screen.previousTurned =
            previous >= 1 && previous <= DECK_SIZE ? state_.stock[previous].code : 0;
    }
    void ShowOnWaste(CardCode code) override { screen.waste = code; }
    void ClearWaste() override { screen.waste = 0; }
    void ShowOnFoundation(Suit suit, CardCode code) override { screen.foundation[suit] = code; }
    void ClearStock() override { screen.stockShowsBack = false; }
    void ShowStockBack() override { screen.stockShowsBack = true; }

    // A click as the game's controller makes it.
    void Click(GameState& state, solitario::Click click)
    {
        if (click == solitario::Click::Stock) {
            if (TurnStockCards(state, *this) == StockOutcome::Lost) screen.prompt = Prompt::Lost;
            return;
        }
        const WasteOutcome outcome = PlayWasteCard(state, *this);
        if (outcome.won) {
            ClearStock();
            ClearWaste();
            screen.prompt = Prompt::Won;
            return;
        }
        StartNewPassIfDue(state, *this);
        RefreshPanel();
    }

    ScreenRecord screen;

private:
    const GameState& state_;
};

// A player who mostly plays as always-play would and otherwise clicks at random, so that the
// games go through every kind of moment: plays left for later, clicks that change nothing, ends
// of passes on and off the last row.
inline Click RandomClick(const GameState& state, std::mt19937& random, double randomShare)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (unit(random) >= randomShare) return ChooseAutoClick(state);
    return unit(random) < 0.5 ? Click::Stock : Click::Waste;
}

inline bool GameOver(const ScreenRecord& record) { return record.prompt != Prompt::None; }

inline GameState NewGameOfSeed(std::uint32_t seed)
{
    GameState state;
    NewGameWithStock(state, DealRowsOfSeed(seed).stock);
    return state;
}

}  // namespace solitario::pista::testing
