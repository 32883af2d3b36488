// What Pista says, as lines for scripts and words for the player, for each thing it may see and
// advise: a table of cases. The deal's cards and its time come from the replay tool (`replay --solve --time
// 12:00:03.678`), not from the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "pista/app/advice_words.h"
#include "pista/day_seeds.h"

namespace solitario::pista {
namespace {

using Lines = std::vector<std::string>;

// The deal's millisecond of the day: ((12·60 + 0)·60 + 3)·1000 + 678 = 43203·1000 + 678 =
// 43203678.
constexpr int NOON_DEAL_MS = ((12 * 60 + 0) * 60 + 3) * 1000 + 678;  // 12:00:03.678
// The script line for the noon deal's cards, compared word for word with what SayAdvice writes
// once a single deal is found.
const std::string NOON_DEAL =
    "deal 411 307 111 103 107 106 204 408 407 404 305 112 304 306 205 409 212 203 309 401 301 402 108 302 "
    "206 101 202 308 105 104 207 412 410 208 109 310 406 110 405 403 211 311 102 201 312 303 210 209";

// The three lines every playing case expects first; a case only appends to them.
const Lines PLAYING = {"seen 1", "panel 40 130 8 1", "state playing"};

// A table seen with the game window found, no prompt text and no prompt kind, in the order of
// Seen's fields.
Seen Playing()
{
    return {PLAYING, true, L"", PromptKind::None};
}

// Builds a narrowed advice the way the test expects the advisor to give it. Fitting 3 gives 3
// decided and 3/2 = 1 winnable, all of them with the next click. The expected lines show "winnable
// 1" for a Winnable verdict and "winnable 0" for an Unwinnable one, whatever this count holds. For
// example, the Unwinnable three-deal case still carries winnable 1 here.
Advice Several(Verdict verdict, long fitting, std::optional<Click> next)
{
    Advice advice;
    advice.verdict = verdict;
    advice.fittingDeals = fitting;
    advice.narrowed = true;
    advice.next = next;
    // The decided count is capped, so fitting 15900 yields MAX_DEALS_DECIDED decided and not
    // 15900.
    advice.decided = std::min(fitting, MAX_DEALS_DECIDED);
    advice.winnable = advice.decided / 2;
    advice.winWithNext = advice.winnable;
    return advice;
}

// One fitting deal, named by the noon seed and its first millisecond. A shortest of -1 means no
// shortest win is known, and the expected lines then have no "shortest" line.
Advice NoonDeal(Verdict verdict, std::optional<Click> next, int shortest)
{
    Advice advice = Several(verdict, 1, next);
    advice.seed = SeedOfMillisecond(NOON_DEAL_MS);
    advice.firstMs = NOON_DEAL_MS;
    advice.shortestClicks = shortest;
    return advice;
}

// Everything the player reads, in one string, lower case.
std::wstring AllSaid(const Words& words)
{
    std::wstring all = words.headline;
    // Each sentence and detail follows a newline, so two pieces can never join into a match that
    // neither says.
    for (const auto& part : {words.sentences, words.details}) {
        for (const std::wstring& text : part) all += L"\n" + text;
    }
    // Lowered one wide character at a time, so the lower-case parts in saysNowhere match whatever
    // the case of the words.
    for (wchar_t& c : all) c = static_cast<wchar_t>(std::towlower(c));
    return all;
}

// Takes the text by value, so lowering the headline leaves the caller's Words as they were.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The lines are for scripts and stay word for word; the player's words are checked for what they
// must say and what they must never say, not for their spelling.
TEST(AdviceWords, SayWhatIsSeenAndAdvisedAndNoMore)
{
    // Only a verdict and a reason: the expected lines for this case are just PLAYING, so the
    // reason never reaches the script lines.
    Advice rejected;
    rejected.verdict = Verdict::Rejected;
    rejected.reason = "the waste shows a card on its foundation";
    // A scope of one deal that nothing seen has narrowed yet: not a deal found.
    Advice unnarrowed = NoonDeal(Verdict::Uncertain, Click::Stock, -1);
    // Still "candidates 1" and "next stock" in the lines, but with no narrowing there is no deal
    // line, no time and no certainty.
    unnarrowed.narrowed = false;
    unnarrowed.decided = 0;
    unnarrowed.winnable = 0;
    // The game window is not seen and a prompt covers it. The two copies below differ only in the
    // prompt's kind.
    Seen promptUp{{"seen 0", "state prompt"}, false, L"algo tapa la mesa del juego", PromptKind::Lost};
    Seen wonPromptUp = promptUp;
    wonPromptUp.prompt = PromptKind::Won;
    Seen otherPromptUp = promptUp;
    otherPromptUp.prompt = PromptKind::Unknown;
    // One row: what is seen, the mind's state and the advice go in; out come the exact lines, the
    // parts the headline must hold, the parts nothing may say, the counsel and whether it is
    // certain.
    struct Case {
        const char* what;
        Seen seen;
        MindState mind;
        Advice advice;
        Lines lines;
        std::vector<std::wstring> headlineSays;  // each in the headline, in any case
        std::vector<std::wstring> saysNowhere;   // none of them anywhere the player reads
        Counsel counsel;
        bool certain;
    };
    // Both click words. A row that must advise no click forbids the two.
    const std::vector<std::wstring> ADVICE = {L"mazo", L"descarte"};
    // Words about counts of studied deals, forbidden while nothing has narrowed the deals.
    const std::vector<std::wstring> COUNTS_STUDIED = {L"estudiad", L"de cada", L"0 de"};
    // The last row gives a full advice to an idle mind: only PLAYING comes out, with no counsel.
    const Case cases[] = {
        {"no game window", {{"seen 0"}, false, L"no encuentro la ventana del juego"}, MindState::Idle,
         NoonDeal(Verdict::Winnable, Click::Stock, 140),  // an old advice is never said unseen
         {"seen 0"}, {L"no veo"}, ADVICE, Counsel::None, false},
        {"the loss prompt over the table", promptUp, MindState::Idle, {}, {"seen 0", "state prompt"},
         {L"perdida"}, {L"no veo", L"tapa", L"ganada"}, Counsel::None, false},
        {"the win prompt over the table", wonPromptUp, MindState::Idle, {}, {"seen 0", "state prompt"},
         {L"ganada"}, {L"no veo", L"perdida"}, Counsel::None, false},
        {"a prompt Pista cannot tell", otherPromptUp, MindState::Idle, {}, {"seen 0", "state prompt"},
         {L"espera"}, {L"ganada", L"perdida"}, Counsel::None, false},
        {"a won game beside its prompt", {{"seen 1", "panel 0 3120 5 5", "state won"}, true, L""},
         MindState::Advised, NoonDeal(Verdict::Won, std::nullopt, -1),
         {"seen 1", "panel 0 3120 5 5", "state won"}, {L"ganada"}, ADVICE, Counsel::None, false},
        {"a lost game beside its prompt", {{"seen 1", "panel 20 900 0 3", "state lost"}, true, L""},
         MindState::Searching, {}, {"seen 1", "panel 20 900 0 3", "state lost"}, {L"perdida"}, ADVICE,
         Counsel::None, false},
        {"the mind searching", Playing(), MindState::Searching, {}, PLAYING, {L"buscando"}, ADVICE, Counsel::None,
         false},
        {"a record the mind rejects", Playing(), MindState::Advised, rejected, PLAYING, {L"no reconozco"}, ADVICE,
         Counsel::None, false},
        {"many deals fit, the waste keeps most winnable", Playing(), MindState::Advised,
         Several(Verdict::Uncertain, 15900, Click::Waste),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 15900", "next waste"},
         {L"probablemente", L"descarte", L"15900"}, {L"mazo", L"12:00"}, Counsel::Waste, false},
        {"a fresh table: nothing narrows the deals", Playing(), MindState::Advised, unnarrowed,
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 1", "next stock"}, {L"mazo"},
         COUNTS_STUDIED, Counsel::Stock, false},
        {"three deals fit, every one winnable with the stock", Playing(), MindState::Advised,
         Several(Verdict::Winnable, 3, Click::Stock),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 3", "winnable 1", "next stock"},
         {L"probablemente", L"mazo", L"3"}, {L"ya no", L"descarte"}, Counsel::Stock, false},
        {"three deals fit, none winnable", Playing(), MindState::Advised,
         Several(Verdict::Unwinnable, 3, std::nullopt),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 3", "winnable 0"},
         {L"no se puede ganar", L"3"}, ADVICE, Counsel::NoWin, false},
        {"the deal found, winnable, its shortest win known", Playing(), MindState::Advised,
         NoonDeal(Verdict::Winnable, Click::Stock, 140),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 1", NOON_DEAL, "time 12:00:03.678",
          "winnable 1", "next stock", "shortest 140"},
         {L"mazo"}, {L"probablemente", L"posibles", L"descarte"}, Counsel::Stock, true},
        {"the deal found, winnable, the shortest win beyond the budget", Playing(), MindState::Advised,
         NoonDeal(Verdict::Winnable, Click::Waste, -1),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 1", NOON_DEAL, "time 12:00:03.678",
          "winnable 1", "next waste"},
         {L"descarte"}, {L"probablemente", L"mazo", L"corta"}, Counsel::Waste, true},
        {"the deal found, lost", Playing(), MindState::Advised, NoonDeal(Verdict::Unwinnable, std::nullopt, -1),
         {"seen 1", "panel 40 130 8 1", "state playing", "candidates 1", NOON_DEAL, "time 12:00:03.678",
          "winnable 0"},
         {L"no se puede ganar"}, ADVICE, Counsel::NoWin, true},
        {"seen, the mind idle", Playing(), MindState::Idle, NoonDeal(Verdict::Winnable, Click::Stock, 140), PLAYING,
         {}, ADVICE, Counsel::None, false},
    };
    for (const Case& c : cases) {
        const Words words = SayAdvice(c.seen, c.mind, c.advice);
        EXPECT_EQ(words.lines, c.lines) << c.what;
        // Lowered once here, so each expected part is matched in any case.
        const std::wstring headline = Lower(words.headline);
        for (const std::wstring& part : c.headlineSays) {
            EXPECT_NE(headline.find(part), std::wstring::npos) << c.what << ": the headline does not say it";
        }
        for (const std::wstring& part : c.saysNowhere) {
            EXPECT_EQ(AllSaid(words).find(part), std::wstring::npos) << c.what << ": it is said";
        }
        EXPECT_EQ(words.counsel, c.counsel) << c.what;
        // Only the rows with a single narrowed deal expect certainty.
        EXPECT_EQ(words.certain, c.certain) << c.what;
    }
}

// The deal's time is a detail for those who want it, never the headline or the advice.
TEST(AdviceWords, TheDealsTimeOnlyAsADetail)
{
    const Words words = SayAdvice(Playing(), MindState::Advised, NoonDeal(Verdict::Winnable, Click::Stock, 140));
    EXPECT_EQ(words.headline.find(L"12:00:03.678"), std::wstring::npos);
    for (const std::wstring& sentence : words.sentences) EXPECT_EQ(sentence.find(L"12:00"), std::wstring::npos);
    bool inDetails = false;
    // It is enough that any one detail carries the full time.
    for (const std::wstring& detail : words.details) inDetails |= detail.find(L"12:00:03.678") != std::wstring::npos;
    EXPECT_TRUE(inDetails);
}

TEST(AdviceWords, TimeOfDayIsWrittenWithLeadingZeros)
{
    // The day's first and last milliseconds bound the range. For 09:05:07.009, ((9·60 + 5)·60 +
    // 7)·1000 + 9 = 32707009, and each field is padded with zeros to its width.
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
