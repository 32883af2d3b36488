// The 48 cards of the Spanish deck: codes, suits, the ordered deck, the stock table, and the
// texts and picture names derived from a card.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace solitario {

// suit * 100 + rank: 101..112, 201..212, 301..312, 401..412. An absent card is never a code;
// it is an index of 0 into the stock table.
using CardCode = std::int32_t;
using Suit = std::int16_t;
using Rank = std::int16_t;

constexpr Suit SUIT_BASTOS = 1;
constexpr Suit SUIT_COPAS = 2;
constexpr Suit SUIT_ESPADAS = 3;
constexpr Suit SUIT_OROS = 4;
constexpr Suit SUIT_COUNT = 4;
constexpr Rank RANKS_PER_SUIT = 12;
constexpr std::int16_t DECK_SIZE = SUIT_COUNT * RANKS_PER_SUIT;
constexpr CardCode SUIT_CODE_BASE = 100;

constexpr std::int32_t ID_FOUNDATION_BASTOS = 1001;
constexpr std::int32_t ID_FOUNDATION_COPAS = 1002;
constexpr std::int32_t ID_FOUNDATION_ESPADAS = 1003;
constexpr std::int32_t ID_FOUNDATION_OROS = 1004;
constexpr std::int32_t ID_STOCK = 1005;
constexpr std::int32_t ID_WASTE = 1006;
constexpr std::int32_t ID_INFO_PANEL = 1007;

constexpr std::int32_t FoundationId(Suit suit) { return ID_FOUNDATION_BASTOS - 1 + suit; }

struct DecodedCard {
    Suit suit;
    Rank rank;
};

constexpr DecodedCard DecodeCard(CardCode code)
{
    return {static_cast<Suit>(code / SUIT_CODE_BASE), static_cast<Rank>(code % SUIT_CODE_BASE)};
}

constexpr CardCode MakeCardCode(Suit suit, Rank rank) { return suit * SUIT_CODE_BASE + rank; }

// A short text kept inline, so that the rules never touch the heap. Texts are Windows-1252.
template <std::size_t Capacity>
struct FixedText {
    std::array<char, Capacity> chars{};
    std::uint8_t length = 0;

    std::string_view View() const { return {chars.data(), length}; }
    bool Empty() const { return length == 0; }
    void Clear() { length = 0; }
    void Append(std::string_view text);
};

template <std::size_t Capacity>
void FixedText<Capacity>::Append(std::string_view text)
{
    const std::size_t room = Capacity - length;
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(chars.data() + length, text.data(), count);
    length = static_cast<std::uint8_t>(length + count);
}

// " 12 de  espadas " is the longest label: 16 characters.
using CardText = FixedText<24>;

// " bastos ", " copas ", " espadas ", " oro ": one blank on each side.
std::string_view SuitName(Suit suit);

// The rank with a blank in the place of its sign, " de ", then the suit name: " 5 de  copas ".
CardText CardLabel(Rank rank, Suit suit);

// "#" and the code in decimal: "#305". The platform reads "#n" as the numeric resource id n.
using ResourceName = FixedText<8>;
ResourceName CardResourceName(CardCode code);

// Indices 1..48; slot 0 exists only so that indices read as they are written, and is never used.
struct OrderedDeck {
    std::array<CardCode, DECK_SIZE + 1> entries{};

    CardCode& operator[](std::int16_t index) { return entries[index]; }
    CardCode operator[](std::int16_t index) const { return entries[index]; }
};

void BuildOrderedDeck(OrderedDeck& deck);

struct StockEntry {
    CardCode code;
    std::int32_t present;
};

struct StockTable {
    std::array<StockEntry, DECK_SIZE + 1> rows{};

    StockEntry& operator[](std::int16_t index) { return rows[index]; }
    const StockEntry& operator[](std::int16_t index) const { return rows[index]; }
};

}  // namespace solitario
