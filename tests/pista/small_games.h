// Small games for the deciding and shortest-win searches' tests: a deal with most cards already
// on their foundations, where every state the game can reach is searched on the core's own rules
// (core/game.cpp through ApplyClick), with no bound and no pruning.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <unordered_map>

#include "analysis/autoplay.h"
#include "analysis/decider.h"
#include "core/game.h"

namespace solitario::pista::testing {

// A deal no clock makes: the deck in an order drawn from `random`.
inline StockTable ShuffledDeal(std::mt19937& random)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    std::shuffle(deck.entries.begin() + 1, deck.entries.end(), random);
    StockTable stock;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) stock[row] = {deck[row], 1};
    return stock;
}

// Foundations that leave `left` cards in play, spread over the suits at random.
inline FoundationRanks RanksLeaving(int left, std::mt19937& random)
{
    std::array<int, SUIT_COUNT + 1> inPlay{};
    std::uniform_int_distribution<int> anySuit(1, SUIT_COUNT);
    for (int placed = 0; placed < left;) {
        const int suit = anySuit(random);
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

// The deal at the start of a pass with every card below `ranks` on its foundation.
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

// Everything the rules read between clicks.
inline std::uint64_t RulesKey(const GameState& state)
{
    std::uint64_t key = 0;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        key |= static_cast<std::uint64_t>(state.stock[row].present != 0) << row;
    }
    return key | std::uint64_t(state.position) << 49 | std::uint64_t(state.passSaved) << 56 |
           std::uint64_t(state.passEnded) << 57;
}

// The fewest clicks that win from the state, by a breadth-first search over every click; -1 when
// no sequence of clicks wins. A lost game ends a sequence.
inline int FewestClicksToWin(const GameState& start)
{
    if (start.cardsLeft == 0) return 0;
    NullView view;
    std::deque<std::pair<GameState, int>> queue{{start, 0}};
    std::unordered_map<std::uint64_t, bool> seen{{RulesKey(start), true}};
    while (!queue.empty()) {
        const auto [from, clicks] = queue.front();
        queue.pop_front();
        for (const Click click : {Click::Stock, Click::Waste}) {
            GameState state = from;
            const ClickResult result = ApplyClick(state, view, click);
            if (result.won) return clicks + 1;
            if (result.over) continue;
            if (seen.emplace(RulesKey(state), true).second) queue.push_back({state, clicks + 1});
        }
    }
    return -1;
}

}  // namespace solitario::pista::testing
