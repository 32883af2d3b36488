#include "pista/app/watcher.h"

#include "pista/app/game_window.h"
#include "pista/app/screen_grab.h"
#include "pista/app/table_record.h"
#include "pista/screen/reading_lines.h"
#include "pista/screen/table_layout.h"

namespace solitario::pista {

namespace {

// The display scales the reader knows (TableReader): a game stretched further is not covered but
// out of reach, and the player is told its scale.
constexpr double SMALLEST_READ_SCALE = 0.98;
constexpr double LARGEST_READ_SCALE = 2.02;
constexpr int PERCENT = 100;

double ScaleOf(const Picture& picture) { return static_cast<double>(picture.width) / CLIENT_WIDTH; }

bool ScaleOutOfReach(const Picture& picture)
{
    const double scale = ScaleOf(picture);
    return scale < SMALLEST_READ_SCALE || scale > LARGEST_READ_SCALE;
}

std::wstring ScaleWords(const Picture& picture)
{
    return L"el juego est\u00E1 a una escala que Pista no lee: " +
           std::to_wstring(static_cast<int>(ScaleOf(picture) * PERCENT + 0.5)) + L" %";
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
    if (!game.table) {
        why = L"no encuentro la ventana del juego";
    } else {
        const Picture picture = GrabClient(game.table, why);
        if (!picture.Empty()) {
            reading = reader.Read(picture);
            if (!reading.recognised)
                why = ScaleOutOfReach(picture) ? ScaleWords(picture)
                                               : L"algo tapa la mesa del juego, o esa ventana no es el juego";
            else if (!reading.Whole())
                why = L"algo tapa parte de la mesa del juego";
        }
    }
    sight.seen.readingLines = ReadingLines(reading, game.prompt);
    sight.seen.seen = reading.Whole();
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
