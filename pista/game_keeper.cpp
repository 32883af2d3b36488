/*
 * Turns the records and prompts reported for each game window into PlayedGame entries. games_
 * holds each window's game in play, with its last record, its click count and whether every click
 * matched the advice. atPrompt_ marks windows whose game ended on a prompt, so the same prompt
 * seen again ends nothing. Handed and PromptUp count clicks with ClicksFromTo, from the last
 * record to the new one. End builds the PlayedGame and erases the game; a window gone (Listed) or
 * a fresh table ends the game abandoned through Abandon.
 */
#include "pista/game_keeper.h"

#include <algorithm>
#include <iterator>

namespace solitario::pista {
namespace {

constexpr long long MS_PER_SECOND = 1000;

bool IsFresh(const ScreenRecord& record) { return record == ScreenRecord{}; }

// Rounds up and treats a negative count as none: if CARDS_PER_TURN were 2, three cards turned
// would give (3 + 1) / 2 = 2 clicks.
int TurnClicks(int cardsTurned) { return (std::max(cardsTurned, 0) + CARDS_PER_TURN - 1) / CARDS_PER_TURN; }

// The click that raises a prompt: the last card played from the waste wins, a stock click that
// ends a pass which played nothing loses.
Click PromptClick(Outcome outcome) { return outcome == Outcome::Won ? Click::Waste : Click::Stock; }

}  // namespace

ClicksBetween ClicksFromTo(const ScreenRecord& before, const ScreenRecord& after)
{
    const int played = std::max(before.cardsLeft - after.cardsLeft, 0);
    // At a pass's end the stock does nothing: the next pass is begun by a waste click that plays
    // nothing.
    const int newPasses = std::max(after.passes - before.passes, 0);
    // In a new pass the cards turned are counted from zero, so only the later record's count
    // matters.
    const int turns = after.passes == before.passes ? TurnClicks(after.cardsTurned - before.cardsTurned)
                                                    : TurnClicks(after.cardsTurned);
    ClicksBetween between;
    // Example: 30 cards left in pass 1 with 4 turned, then 29 left in the same pass with 4 turned,
    // gives played 1, no new pass and no turns: count 1. A record with no change is still one
    // click, taken as a stock click.
    between.count = std::max(played + newPasses + turns, 1);
    // The one click is the waste's only when it played a card or began a pass.
    if (between.count == 1) between.only = played + newPasses == 1 ? Click::Waste : Click::Stock;
    return between;
}

std::vector<PlayedGame> GameKeeper::Handed(GameKey game, const ScreenRecord& record, std::optional<Click> advised,
                                           const KeeperClock& clock)
{
    std::vector<PlayedGame> ended;
    // A non-prompt record clears the mark. End already erased the game, so the record then starts
    // a new one below.
    if (atPrompt_.count(game) != 0) {
        if (record.prompt != Prompt::None) return ended;
        atPrompt_.erase(game);
    }
    const auto found = games_.find(game);
    if (found == games_.end()) {
        Start(game, record, clock);
        if (record.prompt != Prompt::None) {
            ended.push_back(End(game, record.prompt == Prompt::Won ? Outcome::Won : Outcome::Lost, clock));
        }
        return ended;
    }
    if (IsFresh(record)) {
        // Dealt anew with no prompt before: the game before was left.
        Abandon(game, clock, ended);
        Start(game, record, clock);
        return ended;
    }
    Followed& followed = found->second;
    if (record.prompt != Prompt::None) {
        const Outcome outcome = record.prompt == Prompt::Won ? Outcome::Won : Outcome::Lost;
        // Behind the prompt the panel may still show the table before the last click.
        const ClicksBetween between = ClicksFromTo(followed.last, record);
        // count - 1 clicks lead to the table shown behind the prompt, and the prompt's own click
        // adds one more. Several clicks cannot be matched to advice.
        followed.clicks += between.count - 1;
        if (between.count > 1) followed.followed = false;
        followed.last = record;
        ++followed.clicks;
        if (advised != PromptClick(outcome)) followed.followed = false;
        ended.push_back(End(game, outcome, clock));
        return ended;
    }
    CountClicks(followed, record, advised);
    return ended;
}

std::vector<PlayedGame> GameKeeper::PromptUp(GameKey game, Outcome outcome, const std::optional<ScreenRecord>& read,
                                             std::optional<Click> advised, const KeeperClock& clock)
{
    std::vector<PlayedGame> ended;
    if (atPrompt_.count(game) != 0) return ended;
    const auto found = games_.find(game);
    if (found == games_.end()) {
        // With no table read there is nothing to start the game from.
        if (!read) return ended;
        Start(game, *read, clock);
        // Set after Start, which derives metMidGame from the record and would call a fresh table
        // read here a game's start.
        games_[game].metMidGame = true;
        ended.push_back(End(game, outcome, clock));
        return ended;
    }
    Followed& followed = found->second;
    if (read) {
        const ClicksBetween between = ClicksFromTo(followed.last, *read);
        followed.clicks += between.count - 1;
        if (between.count > 1) followed.followed = false;
        followed.last = *read;
    }
    ++followed.clicks;
    if (advised != PromptClick(outcome)) followed.followed = false;
    ended.push_back(End(game, outcome, clock));
    return ended;
}

std::vector<PlayedGame> GameKeeper::Listed(const std::vector<GameKey>& games, const KeeperClock& clock)
{
    std::vector<GameKey> gone;
    for (const auto& [key, followed] : games_) {
        if (std::find(games.begin(), games.end(), key) == games.end()) gone.push_back(key);
    }
    // Windows gone lose their prompt mark, so a new game in the same window is followed afresh.
    for (auto key = atPrompt_.begin(); key != atPrompt_.end();) {
        key = std::find(games.begin(), games.end(), *key) == games.end() ? atPrompt_.erase(key) : std::next(key);
    }
    std::vector<PlayedGame> ended;
    // Abandoned only after the loop over games_, since Abandon erases from it.
    for (const GameKey key : gone) Abandon(key, clock, ended);
    return ended;
}

void GameKeeper::DealFound(GameKey game, int firstMs, const KeeperClock& clock)
{
    const auto found = games_.find(game);
    // The deal's moment is set once per game, and a negative millisecond is ignored.
    if (found == games_.end() || found->second.dealt || firstMs < 0) return;
    found->second.dealt = DealMomentBefore(clock.today, clock.dayMs, firstMs);
}

bool GameKeeper::InPlay(GameKey game) const { return games_.count(game) != 0; }

void GameKeeper::Start(GameKey game, const ScreenRecord& record, const KeeperClock& clock)
{
    Followed followed;
    followed.startMs = clock.steadyMs;
    followed.metMidGame = !IsFresh(record);
    followed.last = record;
    games_[game] = followed;
}

void GameKeeper::CountClicks(Followed& game, const ScreenRecord& next, std::optional<Click> advised)
{
    const ScreenRecord& last = game.last;
    // A half-drawn stock click: same pass, same cards left, stock still up, and the cards turned
    // grew by a number that no whole count of turns gives.
    const bool half = next.passes == last.passes && next.cardsLeft == last.cardsLeft && next.stockShowsBack &&
                      next.cardsTurned > last.cardsTurned &&
                      (next.cardsTurned - last.cardsTurned) % CARDS_PER_TURN != 0;
    // Nothing is counted yet. The next record is counted from game.last, still the record before
    // the half draw, and judged against the advice kept here.
    if (half && !game.halfTurned) {
        game.halfTurned = true;
        game.advisedBeforeHalf = advised;
        return;
    }
    if (game.halfTurned) {
        game.halfTurned = false;
        advised = game.advisedBeforeHalf;
    }
    const ClicksBetween between = ClicksFromTo(game.last, next);
    game.clicks += between.count;
    if (!between.only || advised != between.only) game.followed = false;
    game.last = next;
}

PlayedGame GameKeeper::End(GameKey key, Outcome outcome, const KeeperClock& clock)
{
    const Followed& followed = games_.at(key);
    PlayedGame game;
    game.ended = clock.today;
    game.dealt = followed.dealt;
    game.outcome = outcome;
    game.clicks = followed.clicks;
    game.seconds = static_cast<int>(std::max(clock.steadyMs - followed.startMs, 0LL) / MS_PER_SECOND);
    // A game of which no click was seen is never "con Pista".
    game.followed = followed.followed && followed.clicks > 0;
    game.metMidGame = followed.metMidGame;
    game.endMark = EndMark(key, followed.last);
    games_.erase(key);
    if (outcome != Outcome::Abandoned) atPrompt_.insert(key);
    return game;
}

void GameKeeper::Abandon(GameKey key, const KeeperClock& clock, std::vector<PlayedGame>& ended)
{
    const auto found = games_.find(key);
    if (found == games_.end()) return;
    if (found->second.clicks == 0) {
        games_.erase(found);
        return;
    }
    ended.push_back(End(key, Outcome::Abandoned, clock));
}

}  // namespace solitario::pista
