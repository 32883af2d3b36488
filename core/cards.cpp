/*
 * Turns cards into text and codes: suit names, labels of the form sign place, rank, " de ", suit,
 * resource names "#" plus the card code, and the ordered deck. Labels for every valid suit and
 * rank are built once into a table when the program starts, so each later request is a copy; a
 * suit or rank out of range still gets a label, built on the spot.
 */
#include "core/cards.h"

#include <iterator>

namespace solitario {

std::string_view SuitName(Suit suit)
{
    switch (suit) {
    case SUIT_BASTOS: return " bastos ";
    case SUIT_COPAS: return " copas ";
    case SUIT_ESPADAS: return " espadas ";
    case SUIT_OROS: return " oro ";
    // A suit outside the four gives an empty view, which leaves the suit part of a label empty.
    default: return {};
    }
}

namespace {

// Decimal digits of a non-negative number, most significant first.
template <std::size_t Capacity>
void AppendDecimal(FixedText<Capacity>& text, std::int32_t value)
{
    // Ten digits hold any non-negative 32-bit value, so 12 chars leave room; digits fill from the
    // end backwards.
    char digits[12];
    char* first = std::end(digits);
    // A do-while so that 0 still writes one digit, "0".
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    text.Append(std::string_view(first, static_cast<std::size_t>(std::end(digits) - first)));
}

CardText BuildCardLabel(Rank rank, Suit suit)
{
    CardText label;
    label.Append(" ");  // the place of the sign
    AppendDecimal(label, rank);
    label.Append(" de ");
    label.Append(SuitName(suit));
    return label;
}

// Labels are asked for at every card played: the 48 that can occur are built once.
struct LabelTable {
    LabelTable()
    {
        // Suits and ranks count from 1, so row and column 0 of the table stay unused.
        for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
            for (Rank rank = 1; rank <= RANKS_PER_SUIT; ++rank) {
                labels[suit][rank] = BuildCardLabel(rank, suit);
            }
        }
    }
    CardText labels[SUIT_COUNT + 1][RANKS_PER_SUIT + 1];
};

// Built during static initialisation, before any CardLabel call made from main.
const LabelTable labelTable;

}  // namespace

CardText CardLabel(Rank rank, Suit suit)
{
    // Only in-range pairs index the table; anything else would read outside it.
    if (suit >= 1 && suit <= SUIT_COUNT && rank >= 1 && rank <= RANKS_PER_SUIT) {
        return labelTable.labels[suit][rank];
    }
    return BuildCardLabel(rank, suit);
}

ResourceName CardResourceName(CardCode code)
{
    ResourceName name;
    name.Append("#");
    AppendDecimal(name, code);
    return name;
}

void BuildOrderedDeck(OrderedDeck& deck)
{
    // The deck is filled from index 1 to DECK_SIZE, suit by suit: i = RANKS_PER_SUIT + 1 gives
    // suit 2, rank 1.
    for (std::int16_t i = 1; i <= DECK_SIZE; ++i) {
        const auto suit = static_cast<Suit>((i - 1) / RANKS_PER_SUIT + 1);
        const auto rank = static_cast<Rank>((i - 1) % RANKS_PER_SUIT + 1);
        deck[i] = MakeCardCode(suit, rank);
    }
}

}  // namespace solitario
