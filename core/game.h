// The state of one game and the three things a player can make happen: turn stock cards, play
// the waste card, and (at the end of every waste click) start a new pass when one is due.
#pragma once

#include <array>
#include <cstdint>

#include "core/cards.h"
#include "core/shuffle.h"

namespace solitario {

// What the rules ask to be drawn, at the exact points where the screen must change.
class GameView {
public:
    virtual void RefreshPanel() = 0;
    virtual void ShowOnWaste(CardCode code) = 0;
    virtual void ClearWaste() = 0;
    virtual void ShowOnFoundation(Suit suit, CardCode code) = 0;
    virtual void ClearStock() = 0;
    virtual void ShowStockBack() = 0;

protected:
    ~GameView() = default;
};

// Draws nothing: a whole game can be played without any window.
class NullView final : public GameView {
public:
    void RefreshPanel() override {}
    void ShowOnWaste(CardCode) override {}
    void ClearWaste() override {}
    void ShowOnFoundation(Suit, CardCode) override {}
    void ClearStock() override {}
    void ShowStockBack() override {}
};

constexpr std::int16_t CARDS_PER_TURN = 2;
constexpr Rank COMPLETE_RANK = RANKS_PER_SUIT + 1;
constexpr std::int32_t POINTS_PER_RANK = 10;

struct GameState {
    std::int16_t position = 0;
    std::int16_t shownIndex = 0;
    std::int16_t previousShownIndex = 0;
    std::int16_t cardsTurned = 0;
    std::array<Rank, SUIT_COUNT + 1> nextRank{0, 1, 1, 1, 1};  // by suit 1..4; slot 0 unused
    std::int16_t cardsLeft = DECK_SIZE;
    std::int32_t points = 0;
    std::int16_t drawCount = 0;
    std::int16_t passCount = 0;
    std::int32_t passSaved = 0;
    std::int32_t passEnded = 0;
    std::int32_t playedNow = 0;
    CardText lastTakenText;
    Rank shownRank = 0;
    Suit shownSuit = 0;
    std::string_view suitNameText;
    OrderedDeck orderedDeck;
    StockTable stock;
};

enum class StockOutcome { Nothing, StockExhausted, Lost };

struct WasteOutcome {
    bool played;
    bool won;
};

void NewGame(GameState& state, PumpEventsHook pump);
// A new game on a given stock table instead of a shuffled one, for replays and tests.
void NewGameWithStock(GameState& state, const StockTable& stock);
StockOutcome TurnStockCards(GameState& state, GameView& view);
WasteOutcome PlayWasteCard(GameState& state, GameView& view);
bool StartNewPassIfDue(GameState& state, GameView& view);

}  // namespace solitario
