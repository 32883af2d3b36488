// Writes the table of twin_decks.inc on standard output: the seeds of the day that deal the same
// deck as an earlier seed, each with the earliest seed of its deck.
//
//   twin_decks_table > pista/twin_decks.inc
#include <cstdio>
#include <cstring>

#include "pista/twin_decks.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: twin_decks_table\nWrites the day's twin seeds, one \"{seed, earliest},\" a line.");
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "twin_decks_table: takes no arguments, not '%s'\n", argv[1]);
        return 2;
    }
    std::puts("// Written by twin_decks_table: a seed, and the earliest seed that deals the same deck.");
    for (const solitario::pista::TwinSeed& twin : solitario::pista::FindTwinSeeds()) {
        std::printf("{%uu, %uu},\n", twin.seed, twin.earliest);
    }
    return 0;
}
