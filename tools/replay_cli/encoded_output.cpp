/*
 * Holds the screen reading and failure handling for an encoded output: frames pass through one
 * buffer, and the first failure decides how the commit ends.
 */
#include "replay_cli/encoded_output.h"

#include "core/geometry.h"
#include "platform/video.h"

size_t EncodedOutput::rgbStride()
{
    return static_cast<size_t>(screenWidth) * 3;
}

const uint8_t* EncodedOutput::screenRgb()
{
    // The size is the same on each call, so the buffer is reused and the next call overwrites the
    // pixels returned by this one.
    rgb.resize(rgbStride() * screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        readScreenRow(y, rgb.data() + static_cast<size_t>(y) * rgbStride());
    return rgb.data();
}

bool EncodedOutput::readyToFinish(int framesEncoded, const std::string& what)
{
    if (failure.empty() && framesEncoded == 0)
        failure = "no frame of the run falls in the " + what;
    return failure.empty();
}

bool EncodedOutput::commit(std::string& error)
{
    // A failed write of the encoder's own comes first, and is the one reported.
    if (!failure.empty())
        output.fail(failure);
    return output.commit(error);
}
