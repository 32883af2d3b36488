// Reads the game's table from a picture of its client area as the screen shows it, at any
// display scale from 100 % to 200 %, into what the table shows. Every field is read by comparing
// with the game's own pictures; a field whose place shows anything else is not recognised, with
// the reason, and is never guessed. When the picture is not the game's table at all (another
// window over it, another program's window, the wrong size), nothing is read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pista/screen/picture.h"
#include "pista/screen/table_art.h"

namespace solitario::pista {

struct Reading {
    bool recognised = false;
    std::int32_t value = 0;  // what the field says; see each field
    std::string reason;      // why it was not recognised
};

struct TableReading {
    // The picture shows the game's table; the fields are read only then.
    bool recognised = false;
    std::string reason;
    double scaleX = 0;  // screen pixels per table pixel
    double scaleY = 0;
    // The picture has the table's shape at a scale outside 100 % to 200 %: nothing covers the
    // game, it is stretched past what the reader knows.
    bool outOfScale = false;

    // The card codes on top, 0 for an empty pile: bastos, copas, espadas, oros.
    std::array<Reading, SUIT_COUNT> foundations;
    Reading waste;         // card code or 0
    Reading stock;         // 1: face down, 0: empty
    Reading previousCard;  // the panel's small picture: card code or 0 when there is none
    Reading savedPass;     // 1: "Si", 0: "No"
    Reading cardsLeft;
    Reading score;
    Reading cardsTurned;
    Reading passes;
    Reading lastPlayed;  // the card code the "Ultima Carta Cogida" label names, 0 when empty

    // Every field recognised.
    bool Whole() const;
};

class TableReader {
public:
    explicit TableReader(TableArt art);

    // `client` is the game window's client area as the screen shows it.
    TableReading Read(const Picture& client) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
};

}  // namespace solitario::pista
