#pragma once
// The snapshots a playback keeps as it first plays forward, so that a jump back
// restores the nearest one before it (the game and the session's score as they
// stood) and replays only the frames after it.
// Memory is bounded: at most `capacity` snapshots (3 MiB of screen each). They
// start `firstSpacing` frames apart; when the shelf is full every other one goes
// and the spacing doubles, so a long recording is covered end to end.
#include "hud/session_score.h"
#include "loop/snapshot.h"
#include "match/game_state.h"

#include <cstdint>
#include <vector>

class SnapshotShelf {
public:
    static constexpr int capacity = 32;
    static constexpr int64_t firstSpacing = 150;

    // Keeps the game as it stands after `frame` if that frame is due a snapshot
    // (frame 0, the start, always is) and is later than every one kept.
    void offer(const GameState& game, const SessionScore& score, int64_t frame);

    struct Entry {
        int64_t frame = 0;
        GameSnapshot snapshot;
        SessionScore score;
    };
    // The latest snapshot at or before `frame`; the shelf must hold frame 0's.
    const Entry& latestAtOrBefore(int64_t frame) const;

    int size() const { return static_cast<int>(entries.size()); }
    int64_t spacing() const { return every; }

private:
    void thinOut();

    std::vector<Entry> entries;  // frames rising
    int64_t every = firstSpacing;
};
