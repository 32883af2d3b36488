// Whole game states compared field by field, for the tests that must see every field: a state
// that should be the same as another one, or as one dealt fresh. The fields are taken apart with
// a structured binding, which stops compiling when GameState gains or loses a field, so that a
// new field cannot be left out of the comparison.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/game.h"

namespace solitario::testing {

namespace state_fields {

inline auto Fields(const GameState& s)
{
    const auto& [position, shownIndex, previousShownIndex, cardsTurned, nextRank, cardsLeft, points, drawCount,
                 passCount, passSaved, passEnded, playedNow, lastTakenText, shownRank, shownSuit, suitNameText,
                 orderedDeck, stock] = s;
    return std::tie(position, shownIndex, previousShownIndex, cardsTurned, nextRank, cardsLeft, points, drawCount,
                    passCount, passSaved, passEnded, playedNow, lastTakenText, shownRank, shownSuit, suitNameText,
                    orderedDeck, stock);
}

// In the order of the binding above.
constexpr std::array<std::string_view, 18> NAMES = {
    "position", "shownIndex", "previousShownIndex", "cardsTurned", "nextRank", "cardsLeft", "points",
    "drawCount", "passCount", "passSaved", "passEnded", "playedNow", "lastTakenText", "shownRank",
    "shownSuit", "suitNameText", "orderedDeck", "stock",
};
static_assert(std::tuple_size_v<decltype(Fields(std::declval<const GameState&>()))> == NAMES.size());

template <typename T>
bool Same(const T& a, const T& b)
{
    return a == b;
}
template <std::size_t Capacity>
bool Same(const FixedText<Capacity>& a, const FixedText<Capacity>& b)
{
    return a.View() == b.View();
}
inline bool Same(const OrderedDeck& a, const OrderedDeck& b) { return a.entries == b.entries; }
inline bool Same(const StockTable& a, const StockTable& b)
{
    for (std::size_t row = 0; row < a.rows.size(); ++row) {
        if (a.rows[row].code != b.rows[row].code || a.rows[row].present != b.rows[row].present) return false;
    }
    return true;
}

template <std::size_t... I>
std::vector<std::string> Differing(const GameState& a, const GameState& b, std::index_sequence<I...>)
{
    const auto fa = Fields(a);
    const auto fb = Fields(b);
    std::vector<std::string> names;
    ((Same(std::get<I>(fa), std::get<I>(fb)) ? void() : void(names.emplace_back(NAMES[I]))), ...);
    return names;
}

}  // namespace state_fields

using FieldNames = std::vector<std::string>;

// Every field of a GameState, in the order of its declaration.
inline FieldNames AllFields() { return {state_fields::NAMES.begin(), state_fields::NAMES.end()}; }

// The names of the fields in which the two states differ, in the order of their declaration.
inline FieldNames DifferingFields(const GameState& a, const GameState& b)
{
    return state_fields::Differing(a, b, std::make_index_sequence<state_fields::NAMES.size()>{});
}

// What a new game makes of the state `before`: the state `dealtFresh` that the same deal gives a
// state never used, but for the fields that the rules always write before they read them, which
// keep the values they had.
inline GameState AfterNewGame(const GameState& before, const GameState& dealtFresh)
{
    GameState expected = dealtFresh;
    expected.cardsTurned = before.cardsTurned;
    expected.shownRank = before.shownRank;
    expected.shownSuit = before.shownSuit;
    expected.suitNameText = before.suitNameText;
    return expected;
}

}  // namespace solitario::testing
