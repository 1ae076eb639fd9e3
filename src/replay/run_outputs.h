#pragma once
// The files a run of the game writes, its recording and its trace, for the game in
// its window and the game over the network alike. Both are opened before anything
// else and emptied only once every check has passed: a refused run leaves every
// file as it was.
#include "io/log_file.h"
#include "replay/recording_file.h"

#include <cstdint>
#include <string>

class RunOutputs {
public:
    // The files to write; a null one is not wanted.
    RunOutputs(RecordingFile* recordingFile, LogFile* traceFile) : recording(recordingFile), trace(traceFile) {}

    // Opens the recording at recordPath and the trace at tracePath without emptying
    // them, and checks that neither overwrites readPath (the file the run reads: a
    // recording played or a key script) nor the other. On failure abandons both and
    // sets error to one line.
    bool open(const std::string& recordPath, const std::string& tracePath, const std::string& readPath,
              std::string& error);
    // Empties the opened files and writes the recording's first lines; on failure
    // abandons what is not yet written and sets error to one line.
    bool start(uint32_t seed, std::string& error);
    // Closes the opened files unwritten, removing those that open created.
    void abandon();
    // Closes the trace and ends the recording with the run's last frame; false with error
    // set to the first failure of either since they were opened.
    bool finish(int32_t lastFrame, std::string& error);

private:
    RecordingFile* const recording;
    LogFile* const trace;
};
