#include "pista/app/watcher.h"

#include "pista/app/game_window.h"
#include "pista/app/screen_grab.h"
#include "pista/app/table_record.h"
#include "pista/screen/reading_lines.h"

namespace solitario::pista {

Sight Look(const TableReader& reader, HWND lastFront)
{
    Sight sight;
    const GameWindows game = FindGame(lastFront);
    sight.table = game.table;
    sight.game = game;
    TableReading reading;
    std::wstring why;
    if (!game.table) {
        why = L"no encuentro la ventana del juego";
    } else {
        const Picture picture = GrabClient(game.table, why);
        if (!picture.Empty()) {
            reading = reader.Read(picture);
            if (!reading.recognised)
                why = L"no reconozco la mesa del juego (tapada o no es el juego)";
            else if (!reading.Whole())
                why = L"parte de la mesa est\u00E1 tapada";
        }
    }
    sight.seen.readingLines = ReadingLines(reading, game.prompt);
    sight.seen.seen = reading.Whole();
    if (reading.recognised) {
        sight.scaleX = reading.scaleX;
        sight.scaleY = reading.scaleY;
    }
    sight.seen.notSeenWhy = why;
    sight.record = RecordOfReading(reading, game.prompt);
    return sight;
}

}  // namespace solitario::pista
