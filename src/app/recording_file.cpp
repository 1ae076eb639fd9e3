/*
 * Writes a recording line by line: marker, seed, entries only for frames that change the keys or
 * request a close, then the last frame.
 */
#include "app/recording_file.h"

#include "replay/key_script.h"

bool RecordingFile::create(const std::string& path, std::string& error)
{
    if (file.create(path, error) && file.writeLine(recordingMarker))
        return true;
    error = file.error();
    return false;
}

bool RecordingFile::writeSeed(uint32_t seed)
{
    return file.writeLine(seedLine(seed));
}

bool RecordingFile::addFrame(int32_t frame, const FrameInput& input)
{
    // A close request's frame does no play work and uses no keys: they stay as recorded.
    FrameInput used = input.closeRequested ? recorded : input;
    used.closeRequested = input.closeRequested;
    // One key held from frame 10 to 20 gives two entries, at 10 and 21.
    if (!used.closeRequested && used.sameKeys(recorded))
        return true;
    if (!file.writeLine(keyEntryLine(KeyEntry{frame, used})))
        return false;
    // Reached only after a successful write, so these keys match the last entry written.
    recorded = used;
    recorded.closeRequested = false;
    return true;
}

bool RecordingFile::finish(int32_t lastFrame)
{
    file.writeLine(lastFrameLine(lastFrame));
    return file.close();
}
