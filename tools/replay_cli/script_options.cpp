/*
 * Settles the seed, then the frame count, and stops at the first one that neither source gives, so
 * one error names one option.
 */
#include "replay_cli/script_options.h"

bool completeFromScript(ReplayOptions& options, const KeyScript& script, std::string& error)
{
    if (!options.seedGiven) {
        if (!script.seed) {
            error =
                script.isRecording ? "--seed is required: the recording has no '# seed' line" : "--seed is required";
            return false;
        }
        options.seed = *script.seed;
    }
    // A failure from here on leaves the script's seed already stored in options.
    if (!options.framesGiven) {
        if (!script.lastFrame) {
            error = script.isRecording
                        ? "--frames is required: the recording has no '# frames' line (its run was killed)"
                        : "--frames is required";
            return false;
        }
        options.frames = static_cast<uint64_t>(*script.lastFrame);
    }
    return true;
}
