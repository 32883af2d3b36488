#include "analysis/deal_of_seed.h"

#include "core/shuffle.h"

namespace solitario {

StockTable DealOfSeed(std::uint32_t seed)
{
    // Built once: deals are made in the timed loops of the check and the benchmarks.
    static const OrderedDeck deck = [] {
        OrderedDeck ordered;
        BuildOrderedDeck(ordered);
        return ordered;
    }();
    StockTable stock;
    DealFromSeed(seed, deck, stock);
    return stock;
}

}  // namespace solitario
