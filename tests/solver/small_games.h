// Small games for the solvers' tests: a deal with most cards already on their foundations, small
// enough that every state it can reach is searched on the core's own rules (core/game.cpp through
// ApplyClick), with no bound and no pruning.
#pragma once

#include <array>
#include <cstdint>

#include "core/game.h"
#include "portable_draws.h"
#include "solver/decider.h"

namespace solitario::testing {

// A deal no clock makes: the deck in an order drawn from `random`.
inline StockTable ShuffledDeal(Random& random)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    Shuffle(deck.entries.begin() + 1, deck.entries.end(), random);
    StockTable stock;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) stock[row] = {deck[row], 1};
    return stock;
}

// Foundations that leave `left` cards in play, spread over the suits at random.
inline FoundationRanks RanksLeaving(int left, Random& random)
{
    std::array<int, SUIT_COUNT + 1> inPlay{};
    for (int placed = 0; placed < left;) {
        const int suit = Between(random, 1, SUIT_COUNT);
        if (inPlay[suit] == RANKS_PER_SUIT) continue;
        ++inPlay[suit];
        ++placed;
    }
    FoundationRanks ranks = EMPTY_FOUNDATIONS;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        ranks[suit] = static_cast<std::int8_t>(COMPLETE_RANK - inPlay[suit]);
    }
    return ranks;
}

// A small game: the deal with the foundations already holding every card below `ranks`, at the
// start of a pass, on the core's own state.
inline GameState SmallGame(const StockTable& stock, const FoundationRanks& ranks)
{
    GameState state;
    NewGameWithStock(state, stock);
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        const DecodedCard card = DecodeCard(stock[row].code);
        if (card.rank < ranks[card.suit]) {
            state.stock[row].present = 0;
            --state.cardsLeft;
        }
    }
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) state.nextRank[suit] = ranks[suit];
    return state;
}

// Everything the rules read between clicks, as one key.
inline std::uint64_t RulesKey(const GameState& state)
{
    std::uint64_t key = 0;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        key |= static_cast<std::uint64_t>(state.stock[row].present != 0) << row;
    }
    return key | std::uint64_t(state.position) << 49 | std::uint64_t(state.passSaved) << 56 |
           std::uint64_t(state.passEnded) << 57;
}

}  // namespace solitario::testing
