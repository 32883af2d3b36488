#include "pista/app/watcher.h"

#include "pista/app/game_window.h"
#include "pista/app/screen_grab.h"
#include "pista/screen/reading_lines.h"

namespace solitario::pista {

namespace {

std::wstring Number(const Reading& reading)
{
    return std::to_wstring(reading.value);
}

}  // namespace

Sight Look(const TableReader& reader)
{
    Sight sight;
    const GameWindows game = FindGame();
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
    sight.lines = ReadingLines(reading, game.prompt);
    if (reading.Whole()) {
        sight.sentences.push_back(L"Veo la mesa del juego.");
        sight.sentences.push_back(L"Cartas " + Number(reading.cardsLeft) + L", puntos " +
                                  Number(reading.score) + L", posici\u00F3n " + Number(reading.cardsTurned) +
                                  L", tandas " + Number(reading.passes) + L".");
    } else {
        sight.sentences.push_back(L"No veo la mesa: " + why + L".");
        sight.sentences.push_back(L"No doy consejos sin verla.");
    }
    for (const std::string& line : sight.lines) {
        if (line == "state won") sight.sentences.push_back(L"Partida ganada.");
        if (line == "state lost") sight.sentences.push_back(L"Partida perdida.");
        if (line == "state prompt") sight.sentences.push_back(L"El juego espera una respuesta.");
    }
    return sight;
}

}  // namespace solitario::pista
