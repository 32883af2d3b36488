#include "pista/screen_record.h"

namespace solitario::pista {

namespace {

bool IsCard(CardCode code)
{
    const DecodedCard card = DecodeCard(code);
    return code > 0 && card.suit >= 1 && card.suit <= SUIT_COUNT && card.rank >= 1 &&
           card.rank <= RANKS_PER_SUIT;
}

// 10 x rank for each card played: a foundation up to `top` holds 1 + 2 + ... + top.
int PointsUpTo(Rank top) { return POINTS_PER_RANK * top * (top + 1) / 2; }

std::string Named(CardCode code) { return std::to_string(code); }

std::string SuitWord(Suit suit)
{
    std::string_view name = SuitName(suit);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return std::string(name);
}

// A card code or an empty slot: "the <what> shows <code>, which is no card".
std::string NoCardReason(const char* what, CardCode code)
{
    return code != 0 && !IsCard(code) ? std::string(what) + " shows " + Named(code) +
                                            ", which is no card"
                                      : std::string();
}

}  // namespace

bool ScreenRecord::operator==(const ScreenRecord& other) const
{
    return foundation == other.foundation && waste == other.waste &&
           stockShowsBack == other.stockShowsBack && passSaved == other.passSaved &&
           cardsLeft == other.cardsLeft && points == other.points &&
           cardsTurned == other.cardsTurned && passes == other.passes &&
           lastPlayed == other.lastPlayed && previousTurned == other.previousTurned &&
           prompt == other.prompt;
}

CardCode CardOfLabel(std::string_view label)
{
    // A blank, the rank's digits, " de ", the suit's name: read the rank, then check the whole.
    constexpr std::size_t RANK_FROM = 1;
    Rank rank = 0;
    std::size_t at = RANK_FROM;
    while (at < label.size() && label[at] >= '0' && label[at] <= '9' && rank <= RANKS_PER_SUIT) {
        rank = static_cast<Rank>(rank * 10 + (label[at++] - '0'));
    }
    if (rank < 1 || rank > RANKS_PER_SUIT) return 0;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        if (CardLabel(rank, suit).View() == label) return MakeCardCode(suit, rank);
    }
    return 0;
}

ScreenRecord RecordOf(const GameState& state)
{
    ScreenRecord record;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        const Rank top = static_cast<Rank>(state.nextRank[suit] - 1);
        record.foundation[suit] = top >= 1 ? MakeCardCode(suit, top) : 0;
    }
    if (state.cardsLeft == 0) {
        record.prompt = Prompt::Won;
    } else if (state.position == DECK_SIZE && state.passEnded == 0) {
        // Only a stock click that ends a pass which played nothing leaves the walk at the last row
        // with the pass still open.
        record.prompt = Prompt::Lost;
    }
    // The waste shows the highest row in play at or below the position: a click that finds no
    // card left to turn moves the position to the last row without drawing the waste.
    const int top = state.position < DECK_SIZE ? state.position : DECK_SIZE;
    for (int row = top; row >= 1; --row) {
        const StockEntry& entry = state.stock[static_cast<std::int16_t>(row)];
        if (entry.present != 0) {
            record.waste = entry.code;
            break;
        }
    }
    record.stockShowsBack = state.passEnded == 0 && record.prompt == Prompt::None;
    record.passSaved = state.passSaved != 0;
    record.cardsLeft = state.cardsLeft;
    record.points = state.points;
    record.cardsTurned = state.drawCount;
    record.passes = state.passCount;
    record.lastPlayed = CardOfLabel(state.lastTakenText.View());
    if (state.previousShownIndex >= 1 && state.previousShownIndex <= DECK_SIZE) {
        record.previousTurned = state.stock[state.previousShownIndex].code;
    }
    return record;
}

std::array<Rank, SUIT_COUNT + 1> NextRanks(const ScreenRecord& record)
{
    std::array<Rank, SUIT_COUNT + 1> next{0, 1, 1, 1, 1};
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        if (record.foundation[suit] != 0) {
            next[suit] = static_cast<Rank>(DecodeCard(record.foundation[suit]).rank + 1);
        }
    }
    return next;
}

bool OnFoundation(const ScreenRecord& record, CardCode code)
{
    const DecodedCard card = DecodeCard(code);
    return card.suit >= 1 && card.suit <= SUIT_COUNT && record.foundation[card.suit] != 0 &&
           DecodeCard(record.foundation[card.suit]).rank >= card.rank;
}

std::string ImpossibleRecordReason(const ScreenRecord& r)
{
    int played = 0;
    int points = 0;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        const CardCode top = r.foundation[suit];
        if (top == 0) continue;
        const std::string where = "the " + SuitWord(suit) + " foundation";
        if (!IsCard(top)) return NoCardReason(where.c_str(), top);
        if (DecodeCard(top).suit != suit) {
            return where + " shows " + Named(top) + ", a card of " +
                   SuitWord(DecodeCard(top).suit);
        }
        played += DecodeCard(top).rank;
        points += PointsUpTo(DecodeCard(top).rank);
    }
    if (r.prompt == Prompt::Won) {
        if (played != DECK_SIZE) return "the win prompt is up with cards still in play";
        if (r.waste != 0 || r.stockShowsBack) return "the win prompt is up over a pile with cards";
        return {};
    }
    for (const auto& [what, code] : {std::pair<const char*, CardCode>{"the waste", r.waste},
                                     {"the last played card's label", r.lastPlayed},
                                     {"the previous card's picture", r.previousTurned}}) {
        const std::string reason = NoCardReason(what, code);
        if (!reason.empty()) return reason;
    }
    if (r.waste != 0 && OnFoundation(r, r.waste)) {
        return "the waste shows " + Named(r.waste) + ", which is on its foundation";
    }
    if (r.cardsLeft != DECK_SIZE - played) {
        return "the panel counts " + std::to_string(r.cardsLeft) + " cards left, the foundations " +
               std::to_string(DECK_SIZE - played);
    }
    if (r.points != points) {
        return "the panel counts " + std::to_string(r.points) + " points, the foundations " +
               std::to_string(points);
    }
    if (played == 0 ? r.lastPlayed != 0 : r.lastPlayed == 0) {
        return "the last played card's label disagrees with the foundations";
    }
    if (r.lastPlayed != 0 && r.foundation[DecodeCard(r.lastPlayed).suit] != r.lastPlayed) {
        return "the last played card " + Named(r.lastPlayed) + " is not on top of its foundation";
    }
    if (r.cardsTurned < 0 || r.cardsTurned > DECK_SIZE || r.passes < 0) {
        return "the panel's cards turned or passes are out of range";
    }
    // Every pass that ended and was followed by another played a card.
    if (r.passes > played) return "more passes than cards played";
    const bool stockEnded = !r.stockShowsBack;
    if (r.prompt == Prompt::Lost) {
        if (!stockEnded || r.passSaved) return "the loss prompt is up over a saved pass or a stock";
    } else if (stockEnded && !r.passSaved) {
        return "the stock ran out in a pass that played nothing, without the loss prompt";
    }
    if (r.passes == 0) {
        // The first pass turns the rows two by two from the first; every card played was turned.
        if (r.cardsTurned % 2 != 0) return "an odd count of cards turned in the first pass";
        if (r.passSaved != (played > 0)) return "the saved pass disagrees with the first pass's plays";
        if (played > r.cardsTurned) return "more cards played than turned in the first pass";
        if (stockEnded && r.cardsTurned != DECK_SIZE) {
            return "the stock ran out before the first pass turned every card";
        }
    }
    if (r.cardsTurned == 0) {
        // The start of a pass, or of the game: nothing turned, so nothing on the waste or played.
        if (r.waste != 0 || r.passSaved || stockEnded) {
            return "a pass with no card turned shows a waste card, a saved pass or no stock";
        }
    } else if (r.waste == 0 && !r.passSaved) {
        return "cards turned and none played, yet no waste card";
    }
    // The picture appears with the second card turned in the game and stays from then on.
    if ((r.previousTurned != 0) != (r.passes > 0 || r.cardsTurned > 0)) {
        return "the previous card's picture disagrees with the cards turned";
    }
    // A pass ends when every card in play at its start has been turned: the cards still in play,
    // and those it played (at least one, unless it lost).
    if (stockEnded && (r.prompt == Prompt::Lost ? r.cardsTurned != r.cardsLeft
                                                : r.cardsTurned <= r.cardsLeft)) {
        return "the stock ran out with a count of cards turned that no pass ends with";
    }
    // With the stock gone, the waste empties only when the last card goes: the win prompt.
    if (stockEnded && r.waste == 0) return "no stock and no waste card with cards still in play";
    return {};
}

}  // namespace solitario::pista
