/*
 * Decides which tables read from the screen reach the mind. Listed keeps one Game per window in
 * step with the window list, forgetting windows that went and marking new ones as seen to appear
 * when the list before was at most SEEN_APPEAR_GAP_MS earlier. Look marks every other window
 * interrupted, sorts the front game's record as fresh, in play or prompt, updates its hint, then
 * holds a new record as pending until a second identical read. DealKnown and TakenAsNextClick feed
 * the mind's answers back into that state.
 */
#include "pista/record_gate.h"

#include <algorithm>

#include "pista/deal_tracker.h"

namespace solitario::pista {

std::vector<GameKey> RecordGate::Listed(const std::vector<GameKey>& games, GameKey front, bool prompt,
                                        long long atMs)
{
    std::vector<GameKey> gone;
    for (auto it = games_.begin(); it != games_.end();) {
        // A window missing from the new list is returned and dropped, with its hint and records.
        if (std::find(games.begin(), games.end(), it->first) == games.end()) {
            gone.push_back(it->first);
            it = games_.erase(it);
        } else {
            ++it;
        }
    }
    // The very first list has no look before it, so the games in it count as already up, never as
    // seen to appear.
    const bool watching = listedBefore_ && atMs - lastListedAtMs_ <= SEEN_APPEAR_GAP_MS;
    for (const GameKey key : games) {
        // A game already known keeps its first-listed time and appearedInSight.
        if (games_.count(key) != 0) continue;
        Game& game = games_[key];
        game.firstListedAtMs = atMs;
        game.appearedInSight = watching;
    }
    listedBefore_ = true;
    lastListedAtMs_ = atMs;
    // Only a front game that is in the map gets its prompt time; an unlisted front is not added
    // here.
    if (prompt && games_.count(front) != 0) games_[front].promptUpAtMs = atMs;
    return gone;
}

void RecordGate::UpdateHint(Game& game, const Glance& glance, Shown shown)
{
    // How long since this game's table was last read.
    const long long sinceShown = glance.atMs - game.lastShownAtMs;
    // Seen without a break, or the break too short for a game to have been played and dealt anew.
    const bool continuous = !game.interrupted || sinceShown <= SEEN_APPEAR_GAP_MS;
    switch (shown) {
        case Shown::Fresh:
            if (game.lastShown == Shown::Nothing) {
                const bool appeared =
                    game.appearedInSight && glance.atMs - game.firstListedAtMs <= SEEN_APPEAR_GAP_MS;
                // Example: listed at 1000 ms as appeared in sight and first read fresh at 2500 ms,
                // 1500 is within 2000, so the hint is this look's time of day; read at 3500 ms, it
                // gets none.
                game.hintMs = appeared ? std::optional<int>(glance.dayMs) : std::nullopt;
            } else if (game.lastShown == Shown::Fresh) {
                // Fresh again: the hint stays unless a break too long came between the two reads.
                if (!continuous) game.hintMs.reset();
            } else {
                // In play a moment ago, or ended with its prompt still up a moment ago (a player
                // may read a prompt for a while): dealt anew in between.
                const bool restarted =
                    game.lastShown == Shown::Prompt
                        ? game.promptUpAtMs >= 0 && glance.atMs - game.promptUpAtMs <= SEEN_APPEAR_GAP_MS
                        : sinceShown <= SEEN_APPEAR_GAP_MS;
                game.hintMs = restarted ? std::optional<int>(glance.dayMs) : std::nullopt;
            }
            break;
        case Shown::Playing:
            // Met in its middle, after a prompt (its fresh table missed), after a break, or
            // showing a game that cannot follow the last table seen: a game whose deal was not
            // seen made.
            if (game.lastShown == Shown::Nothing || game.lastShown == Shown::Prompt || !continuous ||
                (game.lastRecord && !SameGameGoesOn(*game.lastRecord, *glance.read))) {
                game.hintMs.reset();
            }
            break;
        case Shown::Prompt:
        case Shown::Nothing:
            break;
    }
}

Handover RecordGate::Look(const Glance& glance)
{
    // Only the front window is read: every other game's run of looks is broken, and a record read
    // once there is dropped before it could be confirmed.
    for (auto& [key, game] : games_) {
        if (key != glance.front) {
            game.interrupted = true;
            game.pending.reset();
        }
    }
    Handover handover;
    // No front game: nothing handed, though every window is already marked interrupted.
    if (glance.front == 0) return handover;
    // operator[] makes a Game for a front window not yet listed.
    Game& game = games_[glance.front];
    // With no table read nothing can be confirmed, so the pending record goes.
    if (!glance.read) {
        game.pending.reset();
        if (glance.prompt) {
            // The prompt over the table: the game is over, its table still in sight.
            game.lastShown = Shown::Prompt;
            game.lastShownAtMs = glance.atMs;
            game.promptUpAtMs = glance.atMs;
        } else {
            game.interrupted = true;
        }
        return handover;
    }
    const ScreenRecord& record = *glance.read;
    // A prompt decides first; a record equal to a default ScreenRecord is a fresh table; anything
    // else is in play.
    const Shown shown = record.prompt != Prompt::None ? Shown::Prompt
                        : record == ScreenRecord{}    ? Shown::Fresh
                                                      : Shown::Playing;
    // Before lastShown, lastShownAtMs and lastRecord are overwritten, since UpdateHint compares
    // this look with the one before.
    UpdateHint(game, glance, shown);
    if (glance.prompt) game.promptUpAtMs = glance.atMs;
    game.lastShown = shown;
    game.lastShownAtMs = glance.atMs;
    game.lastRecord = record;
    game.interrupted = false;

    handover.game = glance.front;
    handover.record = record;
    // Already with the mind: the Kind stays Nothing.
    if (record == game.handed) {
        game.pending.reset();
        return handover;
    }
    if (record != game.pending) {
        game.pending = record;
        game.pendingAtMs = glance.atMs;
        // A new or changed record restarts the wait; it is offered as a next click only with the
        // deal known and no prompt on it.
        handover.kind = game.dealKnown && record.prompt == Prompt::None ? Handover::Kind::NextClick
                                                                         : Handover::Kind::SecondLook;
        return handover;
    }
    // Example: pending from 100 ms, read again at 120 ms: 20 is under 30, so another look; the
    // same read at 130 ms or later is handed over.
    if (glance.atMs - game.pendingAtMs < SECOND_LOOK_MS) {
        handover.kind = Handover::Kind::SecondLook;
        return handover;
    }
    game.pending.reset();
    // Kept as handed, so identical reads after this return Nothing.
    game.handed = record;
    handover.kind = Handover::Kind::Record;
    handover.hintMs = game.hintMs;
    return handover;
}

void RecordGate::DealKnown(GameKey key, bool known)
{
    const auto it = games_.find(key);
    // A key no longer in the map is ignored.
    if (it != games_.end()) it->second.dealKnown = known;
}

void RecordGate::TakenAsNextClick(GameKey key, const ScreenRecord& record)
{
    const auto it = games_.find(key);
    if (it == games_.end()) return;
    it->second.handed = record;
    // Pending is cleared only when it is this very record.
    if (it->second.pending == record) it->second.pending.reset();
}

std::optional<int> RecordGate::HintOf(GameKey key) const
{
    const auto it = games_.find(key);
    return it == games_.end() ? std::nullopt : it->second.hintMs;
}

const std::optional<ScreenRecord>& RecordGate::Handed(GameKey key) const
{
    // An empty optional that outlives the call, so a reference can be returned for an unknown key.
    static const std::optional<ScreenRecord> none;
    const auto it = games_.find(key);
    return it == games_.end() ? none : it->second.handed;
}

}  // namespace solitario::pista
