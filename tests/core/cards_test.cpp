/*
 * Tests the card helpers. A card code holds its suit in the hundreds and its rank in the last two
 * digits (210 is suit 2, rank 10). From it the helpers derive suit names, labels such as " 10 de
 * espadas ", resource names like "#305", the deck in suit-then-rank order and each suit's
 * foundation id.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/cards.h"

namespace solitario {
namespace {

TEST(Cards, DecodeCardSplitsEveryValidCode)
{
    struct Case {
        CardCode code;
        Suit suit;
        Rank rank;
    };
    for (const Case& c : {Case{101, 1, 1}, Case{109, 1, 9}, Case{112, 1, 12}, Case{210, 2, 10},
                          Case{305, 3, 5}, Case{401, 4, 1}, Case{412, 4, 12}}) {
        const DecodedCard card = DecodeCard(c.code);
        EXPECT_EQ(card.suit, c.suit) << c.code;
        EXPECT_EQ(card.rank, c.rank) << c.code;
    }
}

TEST(Cards, SuitNamesAndLabels)
{
    // Each suit name carries a blank at both ends, which is why a label has two blanks between
    // "de" and the suit.
    EXPECT_EQ(SuitName(1), " bastos ");
    EXPECT_EQ(SuitName(2), " copas ");
    EXPECT_EQ(SuitName(3), " espadas ");
    EXPECT_EQ(SuitName(4), " oro ");

    struct Case {
        Rank rank;
        Suit suit;
        const char* label;
    };
    for (const Case& c : {Case{5, 2, " 5 de  copas "}, Case{1, 1, " 1 de  bastos "},
                          Case{12, 4, " 12 de  oro "}, Case{10, 3, " 10 de  espadas "},
                          Case{7, 4, " 7 de  oro "}}) {
        EXPECT_EQ(std::string(CardLabel(c.rank, c.suit).View()), c.label);
    }
}

TEST(Cards, ResourceNames)
{
    // The resource name is "#" followed by the three digits of the code.
    EXPECT_EQ(std::string(CardResourceName(305).View()), "#305");
    EXPECT_EQ(std::string(CardResourceName(101).View()), "#101");
    EXPECT_EQ(std::string(CardResourceName(412).View()), "#412");
}

TEST(Cards, OrderedDeckRunsBySuitThenRank)
{
    // Written out: bastos, copas, espadas, oros, each from the 1 to the rey.
    constexpr CardCode EXPECTED[DECK_SIZE] = {
        101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,  //
        201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212,  //
        301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312,  //
        401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412,
    };
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    // The deck is indexed from 1 to DECK_SIZE, and EXPECTED is indexed from 0, hence i - 1.
    for (std::int16_t i = 1; i <= DECK_SIZE; ++i) EXPECT_EQ(EXPECTED[i - 1], deck[i]) << "entry " << i;
}

TEST(Cards, FoundationIdsFollowSuits)
{
    // Only the first and the last suit are checked against their ids.
    EXPECT_EQ(FoundationId(SUIT_BASTOS), ID_FOUNDATION_BASTOS);
    EXPECT_EQ(FoundationId(SUIT_OROS), ID_FOUNDATION_OROS);
}

}  // namespace
}  // namespace solitario
