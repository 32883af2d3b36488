// The states a search has taken up, a bit per state key: small enough to stay in the cache. A
// search touches a small part of the table, so clearing it for the next search clears only the
// words this one set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace solitario {

constexpr std::size_t CACHE_LINE_BYTES = 64;

// A searcher holding one is often one of an array, one a thread, and writes its own fields at
// every state: aligned to a cache line, the table makes its owner start and end on one, so that
// neighbours in the array never share a line.
class alignas(CACHE_LINE_BYTES) VisitedStates {
public:
    explicit VisitedStates(std::uint32_t keys) : keys_(keys) {}

    // Forgets every state, for the next search; the first call makes the table.
    void Clear()
    {
        if (bits_.empty()) bits_.assign(keys_ / WORD_BITS + 1, 0);
        for (const std::uint32_t word : setWords_) bits_[word] = 0;
        setWords_.clear();
    }

    bool Visited(std::uint32_t key) const
    {
        return (bits_[key / WORD_BITS] >> (key % WORD_BITS) & 1) != 0;
    }

    // Marks the state taken up; false if it was already.
    bool FirstVisit(std::uint32_t key)
    {
        std::uint64_t& word = bits_[key / WORD_BITS];
        const std::uint64_t bit = std::uint64_t{1} << (key % WORD_BITS);
        if ((word & bit) != 0) return false;
        if (word == 0) setWords_.push_back(key / WORD_BITS);
        word |= bit;
        return true;
    }

private:
    static constexpr std::uint32_t WORD_BITS = 64;

    std::uint32_t keys_;
    std::vector<std::uint64_t> bits_;
    std::vector<std::uint32_t> setWords_;  // the words of bits_ set since the last Clear
};

}  // namespace solitario
