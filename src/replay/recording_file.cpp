/*
 * Writes a recording as changes: a frame whose keys match the last ones written adds no line.
 */
#include "replay/recording_file.h"

#include "replay/key_script.h"

bool RecordingFile::start(uint32_t seed, std::string& error)
{
    if (file.startEmpty(error) && file.writeLine(recordingMarker) && file.writeLine(seedLine(seed)))
        return true;
    error = file.error();
    return false;
}

bool RecordingFile::addFrame(int32_t frame, const FrameInput& input)
{
    // A close request's frame does no play work and uses no keys: they stay as recorded.
    FrameInput used = input.closeRequested ? recorded : input;
    used.closeRequested = input.closeRequested;
    if (!used.closeRequested && used.sameKeys(recorded))
        return true;
    // With '1' held, a close request at frame 50 writes "50 1Q". The request is then cleared from
    // the remembered state because it belongs to that frame alone.
    if (!file.writeLine(keyEntryLine(KeyEntry{frame, used})))
        return false;
    recorded = used;
    recorded.closeRequested = false;
    return true;
}

bool RecordingFile::finish(int32_t lastFrame)
{
    file.writeLine(lastFrameLine(lastFrame));
    return file.close();
}
