/*
 * Keeps snapshots in rising frame order at a spacing that doubles when the shelf fills, and finds
 * them by binary search.
 */
#include "watch/snapshot_shelf.h"

#include <algorithm>
#include <cassert>

void SnapshotShelf::offer(const GameState& game, const SessionScore& score, int64_t frame)
{
    if (frame % every != 0 || (!entries.empty() && frame <= entries.back().frame))
        return;
    // With 32 kept 150 apart, offering frame 4800 leaves 16 kept 300 apart, then adds 4800.
    if (entries.size() == capacity)
        thinOut();
    if (frame % every != 0)  // due under the old spacing only
        return;
    entries.emplace_back();
    entries.back().frame = frame;
    entries.back().score = score;
    saveSnapshot(game, entries.back().snapshot);
}

const SnapshotShelf::Entry& SnapshotShelf::latestAtOrBefore(int64_t frame) const
{
    assert(!entries.empty() && entries.front().frame == 0 && frame >= 0);
    const auto after = std::upper_bound(entries.begin(), entries.end(), frame,
                                        [](int64_t target, const Entry& entry) { return target < entry.frame; });
    // The entry before the first later one; frame 0 survives every thinning, so there is one.
    return *(after - 1);
}

void SnapshotShelf::thinOut()
{
    every *= 2;
    std::erase_if(entries, [this](const Entry& entry) { return entry.frame % every != 0; });
}
