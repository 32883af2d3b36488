#include <gtest/gtest.h>

#include <set>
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
    EXPECT_EQ(std::string(CardResourceName(305).View()), "#305");
    EXPECT_EQ(std::string(CardResourceName(101).View()), "#101");
    EXPECT_EQ(std::string(CardResourceName(412).View()), "#412");
}

TEST(Cards, OrderedDeckRunsBySuitThenRank)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    EXPECT_EQ(deck[1], 101);
    EXPECT_EQ(deck[12], 112);
    EXPECT_EQ(deck[13], 201);
    EXPECT_EQ(deck[37], 401);
    EXPECT_EQ(deck[48], 412);
    std::set<CardCode> codes;
    for (std::int16_t i = 1; i <= DECK_SIZE; ++i) {
        const DecodedCard card = DecodeCard(deck[i]);
        EXPECT_EQ(card.suit, (i - 1) / 12 + 1);
        EXPECT_EQ(card.rank, (i - 1) % 12 + 1);
        codes.insert(deck[i]);
    }
    EXPECT_EQ(codes.size(), 48u);
}

TEST(Cards, FoundationIdsFollowSuits)
{
    EXPECT_EQ(FoundationId(SUIT_BASTOS), ID_FOUNDATION_BASTOS);
    EXPECT_EQ(FoundationId(SUIT_OROS), ID_FOUNDATION_OROS);
}

}  // namespace
}  // namespace solitario
