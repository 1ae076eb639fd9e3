#pragma once
// How the video's parts report a failure: one line in `error`, FFmpeg's own
// words for its error codes.
extern "C" {
#include <libavutil/error.h>
}

#include <string>

inline bool fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

inline std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
