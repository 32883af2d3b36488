/*
 * Turns what was seen of the game, the mind's state and the Advice into Words: "key value" lines
 * and Spanish text for the player. SayAdvice tries its cases in order, returning at the first that
 * applies. The order is a game over, an unread prompt, an unseen table, a mind not yet advised, a
 * rejected record, and the advisor's own Won or Lost. Only then does it add the candidate, hint,
 * deal, time, winnable, next and shortest lines and build the headline, where a later step's
 * headline replaces an earlier one.
 */
#include "pista/app/advice_words.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "core/time_of_day.h"
#include "pista/deal_rows.h"

namespace solitario::pista {

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::string DealLine(std::uint32_t seed)
{
    const DealRows deal = DealRowsOfSeed(seed);
    std::string line = "deal";
    // The stock is read from row 1 to DECK_SIZE, each card's code written after a space.
    for (int row = 1; row <= DECK_SIZE; ++row) line += " " + std::to_string(deal.stock[row].code);
    return line;
}

}  // namespace

std::string TimeOfDayText(int ms)
{
    const TimeOfDay time = TimeOfMillisecond(ms);
    // The buffer is the pattern's length plus its terminating null. The modulo on each field keeps
    // it to its width, so the text is never cut short.
    char text[sizeof "HH:MM:SS.mmm"];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", time.hour % 100, time.minute % 100,
                  time.second % 100, time.millisecond % 1000);
    return text;
}

namespace {

const wchar_t* ClickWord(Click click) { return click == Click::Stock ? L"Mazo" : L"Descarte"; }

// The game over, in the player's words, while its prompt asks for another.
void SayGameOver(Words& words, bool won)
{
    words.headline = won ? L"\u00A1Partida ganada!" : L"Partida perdida";
    words.sentences.push_back(L"El juego pregunta si quieres jugar otra.");
}

}  // namespace

Words SayAdvice(const Seen& seen, MindState mind, const Advice& advice)
{
    Words words;
    words.lines = seen.readingLines;
    // A game over read from the screen wins over every other case, whatever the mind has advised.
    const bool won = Has(seen.readingLines, "state won") || seen.prompt == PromptKind::Won;
    const bool lost = Has(seen.readingLines, "state lost") || seen.prompt == PromptKind::Lost;
    if (won || lost) {
        SayGameOver(words, won);
        return words;
    }
    if (seen.prompt == PromptKind::Unknown) {
        words.headline = L"El juego espera una respuesta";
        return words;
    }
    if (!seen.seen) {
        words.headline = L"No veo la mesa";
        std::wstring why = seen.notSeenWhy;
        // The reason becomes a sentence: its first letter is raised to upper case and a full stop
        // is added.
        if (!why.empty()) why[0] = static_cast<wchar_t>(std::towupper(why[0]));
        words.sentences.push_back(why + L".");
        return words;
    }
    // Idle leaves only the reading's lines; PaintWords then shows its searching title.
    if (mind == MindState::Idle) return words;
    if (mind == MindState::Searching) {
        words.headline = L"Buscando tu partida\u2026";
        return words;
    }
    if (advice.verdict == Verdict::Rejected) {
        words.headline = L"No reconozco esta mesa";
        words.sentences.push_back(L"Ninguna partida del d\u00EDa la muestra: no doy consejos sobre ella.");
        return words;
    }
    if (advice.verdict == Verdict::Won || advice.verdict == Verdict::Lost) {
        SayGameOver(words, advice.verdict == Verdict::Won);
        return words;
    }
    words.lines.push_back("candidates " + std::to_string(advice.fittingDeals));
    if (advice.hintMs) words.lines.push_back("hint " + TimeOfDayText(*advice.hintMs));
    // Advisor sets firstMs only with a single candidate left, so a value of 0 or more means that
    // deal was named.
    const bool identified = advice.narrowed && advice.fittingDeals == 1 && advice.firstMs >= 0;
    words.certain = identified;
    if (identified) {
        words.lines.push_back(DealLine(advice.seed));
        words.lines.push_back("time " + TimeOfDayText(advice.firstMs));
    }
    // Appended to a headline, with 14 fitting deals: "Probablemente Descarte · 14 partidas
    // posibles".
    const std::wstring possible =
        L" \u00B7 " + std::to_wstring(advice.fittingDeals) + L" partidas posibles";
    if (advice.verdict == Verdict::Winnable) {
        words.lines.push_back("winnable 1");
    } else if (advice.verdict == Verdict::Unwinnable) {
        words.lines.push_back("winnable 0");
        words.counsel = Counsel::NoWin;
        words.headline = identified ? L"Esta partida ya no se puede ganar" : L"Ya no se puede ganar" + possible;
        if (!identified) words.sentences.push_back(L"Ninguna de las partidas que encajan se puede ganar.");
    }
    // A named deal gets the bare click word. A table nothing has narrowed gets the word and a note
    // that the first cards will tell. Otherwise the click is a likeliness over the fitting deals.
    if (advice.next) {
        const bool stock = *advice.next == Click::Stock;
        words.lines.push_back(stock ? "next stock" : "next waste");
        words.counsel = stock ? Counsel::Stock : Counsel::Waste;
        if (identified) {
            words.headline = ClickWord(*advice.next);
        } else if (!advice.narrowed) {
            words.headline = ClickWord(*advice.next);
            words.sentences.push_back(L"Buscando tu partida: las primeras cartas que salgan la dir\u00E1n.");
        } else {
            words.headline = L"Probablemente " + std::wstring(ClickWord(*advice.next)) + possible;
        }
    }
    if (advice.verdict == Verdict::Winnable) {
        words.sentences.push_back(identified ? L"Esta partida se puede ganar."
                                             : L"Se puede ganar, sea cual sea de ellas.");
    } else if (advice.verdict == Verdict::Uncertain && advice.narrowed && advice.decided > 0) {
        words.sentences.push_back(L"Se pueden ganar " + std::to_wstring(advice.winnable) + L" de cada " +
                                  std::to_wstring(advice.decided) + L" de las que encajan.");
    }
    if (identified) {
        words.details.push_back(L"Partida repartida a las " + Wide(TimeOfDayText(advice.firstMs)) + L".");
    }
    // A value of -1 means the shortest win was not searched for or not found within its budget.
    if (advice.shortestClicks >= 0) {
        words.lines.push_back("shortest " + std::to_string(advice.shortestClicks));
        words.details.push_back(L"La victoria m\u00E1s corta: " + std::to_wstring(advice.shortestClicks) +
                                L" clics.");
    }
    return words;
}

}  // namespace solitario::pista
