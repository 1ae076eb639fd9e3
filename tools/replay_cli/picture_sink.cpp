#include "replay_cli/picture_sink.h"

#include "io/output_file.h"
#include "media/png_writer.h"

FrameSink PictureSink::sink()
{
    return FrameSink{
        .context = this,
        // A bad path is refused before the run, leaving nothing behind.
        .open = [](void* self,
                   std::string& error) { return OutputFile::canWrite(static_cast<PictureSink*>(self)->path, error); },
        .frameShown = [](void*, const GameState&, uint64_t, bool) { return true; },
        // The screen still shows the run's last frame.
        .finish =
            [](void* self, std::string& error) {
                OutputFile out;
                if (!out.open(static_cast<PictureSink*>(self)->path, error))
                    return false;
                writeScreenPng(out);  // a failure is reported by the commit
                return out.commit(error);
            },
    };
}
