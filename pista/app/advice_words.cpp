#include "pista/app/advice_words.h"

#include <algorithm>
#include <cstdio>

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
    for (int row = 1; row <= DECK_SIZE; ++row) line += " " + std::to_string(deal.stock[row].code);
    return line;
}

}  // namespace

std::string TimeOfDayText(int ms)
{
    const TimeOfDay time = TimeOfMillisecond(ms);
    char text[sizeof "HH:MM:SS.mmm"];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", time.hour % 100, time.minute % 100,
                  time.second % 100, time.millisecond % 1000);
    return text;
}

Words SayAdvice(const Seen& seen, MindState mind, const Advice& advice)
{
    Words words;
    words.lines = seen.readingLines;
    const bool won = Has(seen.readingLines, "state won");
    const bool lost = Has(seen.readingLines, "state lost");
    const bool prompt = Has(seen.readingLines, "state prompt");
    if (!seen.seen) {
        words.sentences.push_back(L"No veo la mesa: " + seen.notSeenWhy + L".");
        words.sentences.push_back(prompt ? L"El juego espera una respuesta." : L"No doy consejos sin verla.");
        return words;
    }
    if (won || lost) {
        words.sentences.push_back(won ? L"Partida ganada." : L"Partida perdida.");
        return words;
    }
    if (mind == MindState::Idle) return words;
    if (mind == MindState::Searching) {
        words.sentences.push_back(L"buscando la partida...");
        return words;
    }
    if (advice.verdict == Verdict::Rejected) {
        words.sentences.push_back(L"No reconozco esta mesa: ninguna partida del d\u00EDa la muestra.");
        words.sentences.push_back(L"No doy consejos sobre ella.");
        return words;
    }
    if (advice.verdict == Verdict::Won || advice.verdict == Verdict::Lost) {
        words.sentences.push_back(advice.verdict == Verdict::Won ? L"Partida ganada." : L"Partida perdida.");
        return words;
    }
    words.lines.push_back("candidates " + std::to_string(advice.fittingDeals));
    if (advice.hintMs) words.lines.push_back("hint " + TimeOfDayText(*advice.hintMs));
    const bool identified = advice.narrowed && advice.fittingDeals == 1 && advice.firstMs >= 0;
    if (identified) {
        words.lines.push_back(DealLine(advice.seed));
        words.lines.push_back("time " + TimeOfDayText(advice.firstMs));
        words.sentences.push_back(L"Partida identificada: la de las " + Wide(TimeOfDayText(advice.firstMs)) +
                                  L".");
    } else {
        words.sentences.push_back(L"Partida a\u00FAn no identificada (" + std::to_wstring(advice.fittingDeals) +
                                  L" posibles).");
    }
    if (advice.verdict == Verdict::Winnable) {
        words.lines.push_back("winnable 1");
        words.sentences.push_back(L"Se puede ganar.");
    } else if (advice.verdict == Verdict::Unwinnable) {
        words.lines.push_back("winnable 0");
        words.sentences.push_back(L"Ya no se puede ganar.");
        words.counsel = Counsel::NoWin;
    } else {
        words.sentences.push_back(L"Se pueden ganar " + std::to_wstring(advice.winnable) + L" de las " +
                                  std::to_wstring(advice.decided) + L" estudiadas.");
    }
    if (advice.next) {
        const bool stock = *advice.next == Click::Stock;
        words.lines.push_back(stock ? "next stock" : "next waste");
        words.sentences.push_back(stock ? L"Siguiente: Mazo." : L"Siguiente: Descarte.");
        words.counsel = stock ? Counsel::Stock : Counsel::Waste;
    }
    words.certain = identified;
    if (advice.shortestClicks >= 0) {
        words.lines.push_back("shortest " + std::to_string(advice.shortestClicks));
        words.sentences.push_back(L"La victoria m\u00E1s corta: " + std::to_wstring(advice.shortestClicks) +
                                  L" clics.");
    }
    return words;
}

}  // namespace solitario::pista
