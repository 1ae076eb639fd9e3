/*
 * Records one match under a partial name and moves it into the list of kept matches once it is
 * whole. start opens the recording, addFrame feeds it, and finish or discard ends it; the active
 * flag tells whether a partial file is still being written. A failed write goes through drop,
 * after which addFrame may still be called but only counts wins. finish syncs the data before it
 * gives the file its final name and syncs the folder after, so that a crash does not leave a
 * listed name without its contents.
 */
#include "kept/kept_file.h"

#include "io/folders.h"
#include "io/quote.h"
#include "io/refusal.h"
#include "kept/kept_matches.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's bytes on the disk before its name goes into the list, and the new name after.
bool syncPath(const std::string& path, int flags)
{
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

}  // namespace

bool KeptFile::start(uint32_t seed, const std::string& mode, std::string& error)
{
    if (folder.empty()) {
        error = "nowhere to keep the match: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    if (!makeFolders(folder)) {
        error = "cannot keep the match: cannot make the folder " + quoted(folder) + ": " + std::strerror(errno);
        return false;
    }
    removeStalePartials(folder);
    partialPath = folder + "/" + partialName(static_cast<int>(::getpid()));
    if (!recording.open(partialPath, error) || !recording.start(seed, error) ||
        !recording.log().writeLine("# mode " + mode)) {
        if (error.empty())
            error = recording.error();
        error = "cannot keep the match: " + error;
        recording.log().abandon();
        ::unlink(partialPath.c_str());
        return false;
    }
    active = true;
    return true;
}

void KeptFile::addFrame(int32_t frame, const FrameInput& input, MatchState state, int winnerIndex)
{
    // Counts only the step into Winner: the states Playing, Winner, Winner add one win, however
    // long the winner screen stays. The index check keeps the write inside the two entries of
    // wins.
    if (state == MatchState::Winner && lastState != MatchState::Winner && winnerIndex >= 0 && winnerIndex < 2)
        ++wins[winnerIndex];
    lastState = state;
    if (active && !recording.addFrame(frame, input))
        drop(recording.error());
}

void KeptFile::discard()
{
    // Makes a second call, or one after finish, harmless: the partial file is no longer this
    // object's to remove.
    if (!active)
        return;
    active = false;
    recording.log().abandon();
    ::unlink(partialPath.c_str());
}

void KeptFile::drop(const std::string& why)
{
    discard();
    if (failure.empty()) {
        failure = "this match is not kept: " + why;
        reportLine("ringmote", failure);
    }
}

bool KeptFile::finish(int32_t lastFrame, std::string& error)
{
    if (!active) {
        error = failure.empty() ? "the match was not kept" : failure;
        return false;
    }
    // The score line has to go in before recording.finish ends the file, and the sync comes last
    // so that it can cover both.
    const bool written =
        recording.log().writeLine("# score " + std::to_string(wins[0]) + " " + std::to_string(wins[1]));
    if (!written || !recording.finish(lastFrame) || !syncPath(partialPath, O_RDONLY)) {
        drop(recording.error().empty() ? std::string("cannot write ") + quoted(partialPath) : recording.error());
        error = failure;
        return false;
    }
    // From here on discard does nothing, so the code below removes the partial name itself, on
    // success and on failure.
    active = false;
    // The name of the moment it ended; a second match kept within the same second takes a number.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Only a taken name moves on to the next number; a different error would just repeat, so it
    // ends the loop.
    for (int clash = 0; clash < 100; ++clash) {
        const std::string target = folder + "/" + keptName(now, clash);
        // link fails rather than replace a match already kept under that name.
        bool named = ::link(partialPath.c_str(), target.c_str()) == 0;
        bool taken = !named && errno == EEXIST;
        if (!named && !taken) {
            // A file system without hard links: renamed instead, after making sure the name is free.
            struct stat existing;
            if (::stat(target.c_str(), &existing) == 0)
                taken = true;
            else if (errno == ENOENT)
                named = std::rename(partialPath.c_str(), target.c_str()) == 0;
        }
        // After link, two names lead to the same file and the partial one is taken away. After
        // rename it is already gone, and the failing unlink does no harm.
        if (named) {
            ::unlink(partialPath.c_str());
            syncPath(folder, O_RDONLY | O_DIRECTORY);
            kept = target;
            pruneKeptMatches(folder);
            return true;
        }
        if (!taken)
            break;
    }
    failure = "this match is not kept: cannot name it in " + quoted(folder) + ": " + std::strerror(errno);
    reportLine("ringmote", failure);
    error = failure;
    ::unlink(partialPath.c_str());
    return false;
}
