// What Pista says, as lines and sentences, for each thing it may see and advise: a table of
// cases. The deal's cards and its time come from the replay tool (`replay --solve --time
// 12:00:03.678`), not from the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pista/app/advice_words.h"
#include "pista/day_seeds.h"

namespace solitario::pista {
namespace {

using Lines = std::vector<std::string>;
using Sentences = std::vector<std::wstring>;

constexpr int NOON_DEAL_MS = ((12 * 60 + 0) * 60 + 3) * 1000 + 678;  // 12:00:03.678
const std::string NOON_DEAL =
    "deal 411 307 111 103 107 106 204 408 407 404 305 112 304 306 205 409 212 203 309 401 301 402 108 302 "
    "206 101 202 308 105 104 207 412 410 208 109 310 406 110 405 403 211 311 102 201 312 303 210 209";

const Lines PLAYING = {"seen 1", "panel 40 130 8 1", "state playing"};

Seen Playing()
{
    return {PLAYING, true, L""};
}

Advice Several(Verdict verdict, long fitting, std::optional<Click> next)
{
    Advice advice;
    advice.verdict = verdict;
    advice.fittingDeals = fitting;
    advice.narrowed = true;
    advice.next = next;
    advice.decided = std::min(fitting, MAX_DEALS_DECIDED);
    advice.winnable = advice.decided / 2;
    advice.winWithNext = advice.winnable;
    return advice;
}

Advice NoonDeal(Verdict verdict, std::optional<Click> next, int shortest)
{
    Advice advice = Several(verdict, 1, next);
    advice.seed = SeedOfMillisecond(NOON_DEAL_MS);
    advice.firstMs = NOON_DEAL_MS;
    advice.shortestClicks = shortest;
    return advice;
}

TEST(AdviceWords, SayWhatIsSeenAndAdvisedAndNoMore)
{
    Advice rejected;
    rejected.verdict = Verdict::Rejected;
    rejected.reason = "the waste shows a card on its foundation";
    // A scope of one deal that nothing seen has narrowed yet: not a deal found.
    Advice unnarrowed = NoonDeal(Verdict::Uncertain, Click::Stock, -1);
    unnarrowed.narrowed = false;
    unnarrowed.decided = MAX_DEALS_DECIDED;
    unnarrowed.winnable = MAX_DEALS_DECIDED / 2;
    struct Case {
        const char* what;
        Seen seen;
        MindState mind;
        Advice advice;
        Lines lines;
        Sentences sentences;
        Counsel counsel;
    };
    const Case cases[] = {
        {"no game window", {{"seen 0"}, false, L"no encuentro la ventana del juego"}, MindState::Idle,
         NoonDeal(Verdict::Winnable, Click::Stock, 140),  // an old advice is never said unseen
         {"seen 0"},
         {L"No veo la mesa: no encuentro la ventana del juego.", L"No doy consejos sin verla."},
         Counsel::None},
        {"a prompt over the table", {{"seen 0", "state prompt"}, false, L"la tapa otra ventana"}, MindState::Idle,
         {}, {"seen 0", "state prompt"},
         {L"No veo la mesa: la tapa otra ventana.", L"El juego espera una respuesta."}, Counsel::None},
        {"a won game beside its prompt", {{"seen 1", "panel 0 3120 5 5", "state won"}, true, L""},
         MindState::Advised, NoonDeal(Verdict::Won, std::nullopt, -1),
         {"seen 1", "panel 0 3120 5 5", "state won"}, {L"Partida ganada."}, Counsel::None},
        {"a lost game beside its prompt", {{"seen 1", "panel 20 900 0 3", "state lost"}, true, L""},
         MindState::Searching, {}, {"seen 1", "panel 20 900 0 3", "state lost"}, {L"Partida perdida."},
         Counsel::None},
        {"the mind searching", Playing(), MindState::Searching, {}, PLAYING, {L"buscando la partida..."},
         Counsel::None},
        {"a record the mind rejects", Playing(), MindState::Advised, rejected, PLAYING,
         {L"No reconozco esta mesa: ninguna partida del d\u00EDa la muestra.", L"No doy consejos sobre ella."},
         Counsel::None},
        {"many deals fit, the waste keeps most winnable", Playing(), MindState::Advised,
         Several(Verdict::Uncertain, 15900, Click::Waste),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 15900", "next waste"},
         {L"Partida a\u00FAn no identificada (15900 posibles).", L"Se pueden ganar 500 de las 1000 estudiadas.",
          L"Siguiente: Descarte."},
         Counsel::Waste},
        {"a fresh table: nothing narrows the deals", Playing(), MindState::Advised, unnarrowed,
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 1", "next stock"},
         {L"Partida a\u00FAn no identificada (1 posibles).", L"Se pueden ganar 500 de las 1000 estudiadas.",
          L"Siguiente: Mazo."},
         Counsel::Stock},
        {"three deals fit, every one winnable with the stock", Playing(), MindState::Advised,
         Several(Verdict::Winnable, 3, Click::Stock),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 3", "winnable 1", "next stock"},
         {L"Partida a\u00FAn no identificada (3 posibles).", L"Se puede ganar.", L"Siguiente: Mazo."},
         Counsel::Stock},
        {"three deals fit, none winnable", Playing(), MindState::Advised,
         Several(Verdict::Unwinnable, 3, std::nullopt),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 3", "winnable 0"},
         {L"Partida a\u00FAn no identificada (3 posibles).", L"Ya no se puede ganar."}, Counsel::NoWin},
        {"the deal found, winnable, its shortest win known", Playing(), MindState::Advised,
         NoonDeal(Verdict::Winnable, Click::Stock, 140),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 1", NOON_DEAL, "time 12:00:03.678",
          "winnable 1", "next stock", "shortest 140"},
         {L"Partida identificada: la de las 12:00:03.678.", L"Se puede ganar.", L"Siguiente: Mazo.",
          L"La victoria m\u00E1s corta: 140 clics."},
         Counsel::Stock},
        {"the deal found, winnable, the shortest win beyond the budget", Playing(), MindState::Advised,
         NoonDeal(Verdict::Winnable, Click::Waste, -1),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 1", NOON_DEAL, "time 12:00:03.678",
          "winnable 1", "next waste"},
         {L"Partida identificada: la de las 12:00:03.678.", L"Se puede ganar.", L"Siguiente: Descarte."},
         Counsel::Waste},
        {"the deal found, lost", Playing(), MindState::Advised, NoonDeal(Verdict::Unwinnable, std::nullopt, -1),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 1", NOON_DEAL, "time 12:00:03.678",
          "winnable 0"},
         {L"Partida identificada: la de las 12:00:03.678.", L"Ya no se puede ganar."}, Counsel::NoWin},
        {"seen, the mind idle", Playing(), MindState::Idle, NoonDeal(Verdict::Winnable, Click::Stock, 140),
         PLAYING, {}, Counsel::None},
    };
    for (const Case& c : cases) {
        const Words words = SayAdvice(c.seen, c.mind, c.advice);
        EXPECT_EQ(words.lines, c.lines) << c.what;
        EXPECT_TRUE(words.sentences == c.sentences) << c.what;
        EXPECT_EQ(words.counsel, c.counsel) << c.what;
    }
}

TEST(AdviceWords, TimeOfDayIsWrittenWithLeadingZeros)
{
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00.000"},
        {NOON_DEAL_MS, "12:00:03.678"},
        {((9 * 60 + 5) * 60 + 7) * 1000 + 9, "09:05:07.009"},
        {24 * 3600 * 1000 - 1, "23:59:59.999"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(TimeOfDayText(ms), text);
}

}  // namespace
}  // namespace solitario::pista
