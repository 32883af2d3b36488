// What a player can see of the game's window after any click, as a plain record: the six piles,
// the information panel, and whether one of the two end-of-game prompts is up. Everything the
// companion knows of a game comes through this record; the program around it fills it from the
// screen, and the tests from the rules' state (RecordOf).
//
// Cards are card codes (suit * 100 + rank), as the pictures and the label name them; 0 stands
// for an empty slot, an empty label or no picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/game.h"

namespace solitario::pista {

enum class Prompt : std::uint8_t {
    None,
    Won,   // "Solitario finalizado con exito ..."
    Lost,  // "Solitario Incompleto ..."
};

struct ScreenRecord {
    // The table.
    std::array<CardCode, SUIT_COUNT + 1> foundation{};  // the top card by suit 1..4; slot 0 unused
    CardCode waste = 0;                                 // the card face on the waste
    bool stockShowsBack = true;                         // false: the stock's slot is empty

    // The panel, top to bottom.
    bool passSaved = false;        // "Salva Juego": Si (true) or No
    int cardsLeft = DECK_SIZE;     // "Cartas"
    int points = 0;                // "Puntos"
    int cardsTurned = 0;           // "Posicion": cards turned in this pass
    int passes = 0;                // "Tandas": passes started after the first
    CardCode lastPlayed = 0;       // "Ultima Carta Cogida": the card its label names
    CardCode previousTurned = 0;   // "Carta Tapada Anterior": the small picture's card

    // A prompt lies over the table. Its kind is all that is read of the record then: behind the
    // win prompt the panel still shows the moment before the last card was played.
    Prompt prompt = Prompt::None;

    bool operator==(const ScreenRecord& other) const;
    bool operator!=(const ScreenRecord& other) const { return !(*this == other); }
};

// The record of the window showing this state of the rules, as the game's controller leaves it
// after a click. A state with every card played shows the win prompt, a state whose stock ran out
// in a pass that played nothing shows the loss prompt.
ScreenRecord RecordOf(const GameState& state);

// The card that a "Ultima Carta Cogida" label names (" 5 de  copas "), 0 for an empty label or
// one no card has.
CardCode CardOfLabel(std::string_view label);

// Why no game can show this record, or an empty string when one may: a card code that is no
// card, a foundation holding another suit's card, panel figures that disagree with the
// foundations, a card shown on the waste that is on its foundation already, and the like. What
// only a deal can tell (where each card lies) is the identification's to find.
std::string ImpossibleRecordReason(const ScreenRecord& record);

// The ranks the foundations wait for, by suit 1..4 (slot 0 unused): one above each top card.
std::array<Rank, SUIT_COUNT + 1> NextRanks(const ScreenRecord& record);

// Whether the card is on its foundation in this record.
bool OnFoundation(const ScreenRecord& record, CardCode code);

}  // namespace solitario::pista
