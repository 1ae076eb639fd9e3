/*
 * Steps a recording's game forward one frame at a time, and seeks back by restoring a shelved
 * snapshot and replaying from it. begin() must come first, as it shelves the frame 0 that such a
 * seek may need.
 */
#include "watch/recording_cursor.h"

#include "core/frame_counter.h"
#include "loop/game_loop.h"

void RecordingCursor::begin()
{
    shelf.offer(state, wins, 0);
}

bool RecordingCursor::atEnd() const
{
    return exited() || (script.lastFrame && played >= *script.lastFrame);
}

void RecordingCursor::stepForward()
{
    if (atEnd())
        return;
    // The next frame's number as frameCounter will have it, wrapping as it does.
    const auto next = static_cast<int32_t>(static_cast<uint32_t>(frameCounter) + 1u);
    stepFrame(state, input.inputAt(next));
    wins.note(state);
    ++played;
    shelf.offer(state, wins, played);
    // After a seek back, played is below traced, so replayed frames are not written again.
    if (log != nullptr && played > traced) {
        traced = played;
        // writeFrame stands first so that it still runs after an earlier failure.
        traceWritten = log->writeFrame(state) && traceWritten;
    }
}

void RecordingCursor::seekTo(int64_t frame)
{
    if (frame < played) {
        const SnapshotShelf::Entry& from = shelf.latestAtOrBefore(frame);
        restoreSnapshot(from.snapshot, state);
        wins = from.score;
        played = from.frame;
    }
    while (played < frame && !atEnd())
        stepForward();
}
