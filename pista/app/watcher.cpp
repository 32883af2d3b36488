/*
 * Takes one look at the game. It finds the game's windows, grabs the table's client area, reads it
 * with the TableReader, and fills a Sight with the lines to show, the prompt kind, the scale and,
 * when the table was read whole, the record. `why` keeps the first reason the table was not seen.
 */
#include "pista/app/watcher.h"

#include "pista/app/game_window.h"
#include "pista/app/screen_grab.h"
#include "pista/app/table_record.h"
#include "pista/screen/reading_lines.h"

namespace solitario::pista {

namespace {

constexpr int PERCENT = 100;

// A game stretched past the scales the reader knows is not covered: the player is told its scale.
std::wstring ScaleWords(double scale)
{
    // The scale is rounded to a whole percent: 1.254 gives 125.9, cut to 125.
    return L"el juego est\u00E1 a una escala que Pista no lee: " +
           std::to_wstring(static_cast<int>(scale * PERCENT + 0.5)) + L" %";
}

}  // namespace

Sight Look(const TableReader& reader, HWND lastFront)
{
    Sight sight;
    const GameWindows game = FindGame(lastFront);
    sight.table = game.table;
    sight.game = game;
    TableReading reading;
    std::wstring why;
    // With no table window the reading stays default-built and not recognised, so no record comes
    // of it.
    if (!game.table) {
        why = L"no encuentro la ventana del juego";
    } else {
        const Picture picture = GrabClient(game.table, why);
        // An empty picture keeps the reason GrabClient gave.
        if (!picture.Empty()) {
            reading = reader.Read(picture);
            if (!reading.recognised)
                why = reading.outOfScale ? ScaleWords(reading.scaleX)
                                         : L"algo tapa la mesa del juego, o esa ventana no es el juego";
            else if (!reading.Whole())
                why = L"algo tapa parte de la mesa del juego";
        }
    }
    // Lines are made even from an unread table, so the player always has something shown.
    sight.seen.readingLines = ReadingLines(reading, game.prompt);
    sight.seen.seen = reading.Whole();
    // The scales stay at 1 unless the table was recognised.
    if (reading.recognised) {
        sight.scaleX = reading.scaleX;
        sight.scaleY = reading.scaleY;
    }
    sight.seen.notSeenWhy = why;
    sight.seen.prompt = !game.prompt                                ? PromptKind::None
                        : game.promptText == PromptText::Won  ? PromptKind::Won
                        : game.promptText == PromptText::Lost ? PromptKind::Lost
                                                              : PromptKind::Unknown;
    sight.record = RecordOfReading(reading, game.prompt);
    return sight;
}

}  // namespace solitario::pista
