/*
 * Runs a libavformat muxer whose output goes through callbacks into an OutputFile the caller owns.
 * The order is open, addStream for each stream, writeHeader, write for each packet, then finish,
 * which releases everything but the file. The muxer writes and seeks through the file's stdio
 * stream; when it wants to read its own output back, a second reader works on the same descriptor
 * without moving that stream. Both sides report failed input or output to the OutputFile, so an
 * error the muxer ignores is still noted.
 */
#include "media/media_container.h"

#include "media/media_failure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int ioBufferBytes = 1 << 16;

// The container writes through the output file, which notes the first failure for its commit.
int writeBytes(void* opaque, uint8_t* bytes, int size)
{
    auto* out = static_cast<OutputFile*>(opaque);
    return out->write(bytes, static_cast<size_t>(size)) ? size : AVERROR(EIO);
}

// MP4 goes back to fill in sizes once the media data is written.
int64_t seekBytes(void* opaque, int64_t offset, int whence)
{
    auto* out = static_cast<OutputFile*>(opaque);
    std::FILE* file = out->stream();
    if (file == nullptr)
        return AVERROR(EBADF);
    // A question about the size, not a move: the place is put back after the end is measured, or
    // the next write would land there.
    if (whence == AVSEEK_SIZE) {
        const off_t here = ftello(file);
        if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
            return AVERROR(errno);
        const off_t size = ftello(file);
        if (size < 0 || fseeko(file, here, SEEK_SET) != 0)
            return AVERROR(errno);
        return size;
    }
    // AVSEEK_FORCE is a flag libavformat may add to whence; fseeko knows only the plain values, so
    // it is masked off.
    if (fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) {
        out->fail(std::strerror(errno));
        return AVERROR(errno);
    }
    return ftello(file);
}

// The muxer's reader of the file it is writing, with a place of its own: it reads
// with pread, which leaves the writer's place where it is. A failed read fails the
// output file, as the muxer itself goes on as though the file had ended there.
struct ReadBack {
    OutputFile* out;
    int descriptor;
    int64_t offset;
};

int failedRead(OutputFile* out)
{
    // Saved first, since the calls that follow may change errno.
    const int code = errno;
    out->fail(std::strerror(code));
    return AVERROR(code);
}

int readBytes(void* opaque, uint8_t* bytes, int size)
{
    auto* back = static_cast<ReadBack*>(opaque);
    const ssize_t got = ::pread(back->descriptor, bytes, static_cast<size_t>(size), back->offset);
    if (got < 0)
        return failedRead(back->out);
    // libavformat expects AVERROR_EOF at the end, not 0. With 100000 bytes in the file and the
    // offset at 65536, a request for 65536 gets 34464, and the next one gets the end.
    if (got == 0)
        return AVERROR_EOF;
    back->offset += got;
    return static_cast<int>(got);
}

int64_t seekRead(void* opaque, int64_t offset, int whence)
{
    auto* back = static_cast<ReadBack*>(opaque);
    struct stat info {};
    // Only a size request or a seek from the end needs the file's length, and it is asked afresh
    // because the file may have grown.
    if ((whence == AVSEEK_SIZE || (whence & ~AVSEEK_FORCE) == SEEK_END) && ::fstat(back->descriptor, &info) != 0)
        return failedRead(back->out);
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return info.st_size;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += back->offset;
            break;
        case SEEK_END:
            offset += info.st_size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // Refused before the offset is stored, so a failed seek leaves the reader where it was.
    if (offset < 0)
        return AVERROR(EINVAL);
    back->offset = offset;
    return offset;
}

// The muxer asks for its own file again, to read: everything written so far is
// flushed to it first, so that the reader sees it.
int openReadBack(AVFormatContext* container, AVIOContext** reader, const char*, int flags, AVDictionary**)
{
    auto* out = static_cast<OutputFile*>(container->opaque);
    if ((flags & AVIO_FLAG_WRITE) != 0 || out->stream() == nullptr)
        return AVERROR(EINVAL);
    if (std::fflush(out->stream()) != 0)
        return failedRead(out);
    *reader = nullptr;
    auto* back = static_cast<ReadBack*>(av_mallocz(sizeof(ReadBack)));
    auto* buffer = static_cast<uint8_t*>(av_malloc(ioBufferBytes));
    if (back != nullptr && buffer != nullptr) {
        *back = ReadBack{out, fileno(out->stream()), 0};
        *reader = avio_alloc_context(buffer, ioBufferBytes, 0, back, readBytes, nullptr, seekRead);
    }
    // Reached when any of the three allocations failed; av_free accepts null, so both can be freed
    // without asking which.
    if (*reader == nullptr) {
        av_free(buffer);
        av_free(back);
        return AVERROR(ENOMEM);
    }
    return 0;
}

// Frees the reader's memory only: the descriptor belongs to the output file, which is still being
// written. The buffer is taken from the context, as libavformat may have replaced the one it was
// given.
void closeReadBack(AVFormatContext*, AVIOContext* reader)
{
    av_free(reader->opaque);
    av_freep(&reader->buffer);
    avio_context_free(&reader);
}

}  // namespace

// avformat_free_context leaves a custom pb alone, so its buffer and context go first. The streams
// addStream returned are freed with the container, and their pointers must not be used afterwards.
void MediaContainer::release()
{
    if (container != nullptr) {
        if (container->pb != nullptr) {
            av_freep(&container->pb->buffer);
            avio_context_free(&container->pb);
        }
        avformat_free_context(container);
        container = nullptr;
    }
    output = nullptr;
    headerWritten = false;
}

bool MediaContainer::open(const char* muxer, OutputFile& out, std::string& error)
{
    release();
    int status = avformat_alloc_output_context2(&container, nullptr, muxer, nullptr);
    if (status < 0 || container == nullptr)
        return fail(error, "cannot start the video container: " + avError(status));
    auto* buffer = static_cast<uint8_t*>(av_malloc(ioBufferBytes));
    if (buffer == nullptr)
        return fail(error, "out of memory for the video output");
    container->pb = avio_alloc_context(buffer, ioBufferBytes, 1, &out, nullptr, writeBytes, seekBytes);
    // Until the context exists nothing else owns the buffer. The container itself is left for
    // release, which copes with a null pb.
    if (container->pb == nullptr) {
        av_free(buffer);
        return fail(error, "out of memory for the video output");
    }
    container->opaque = &out;
    container->io_open = openReadBack;
    container->io_close = closeReadBack;
    output = &out;
    return true;
}

// When true, the muxer wants the codec's set-up data in its header rather than in the packets,
// which an encoder must be told before it is opened.
bool MediaContainer::wantsGlobalHeaders() const
{
    return container != nullptr && (container->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

AVStream* MediaContainer::addStream(const AVCodecContext* encoder, std::string& error)
{
    AVStream* stream = avformat_new_stream(container, nullptr);
    if (stream == nullptr) {
        fail(error, "out of memory for the video stream");
        return nullptr;
    }
    // Only a hint: avformat_write_header may choose another time base, which is why write rescales
    // each packet.
    stream->time_base = encoder->time_base;
    const int status = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (status < 0) {
        fail(error, "cannot describe the video stream: " + avError(status));
        return nullptr;
    }
    return stream;
}

bool MediaContainer::writeHeader(std::string& error)
{
    // With faststart the muxer shifts the media data while writing the trailer, and that is when
    // it reads back through openReadBack.
    AVDictionary* options = nullptr;
    const std::string muxer = container->oformat->name;
    // An MP4's index goes in front of its media data; a WebM holds a cluster in memory until it is closed:
    // a second at most.
    if (muxer == "mp4")
        av_dict_set(&options, "movflags", "+faststart", 0);
    else if (muxer == "webm")
        av_dict_set(&options, "cluster_time_limit", "1000", 0);
    const int status = avformat_write_header(container, &options);
    av_dict_free(&options);
    if (status < 0)
        return fail(error, "cannot write the video header: " + avError(status));
    headerWritten = true;
    return true;
}

bool MediaContainer::write(AVPacket* packet, const AVCodecContext* encoder, AVStream* stream, std::string& error)
{
    // From the encoder's ticks to the stream's: time 960 at 1/48000 becomes 20 where the stream
    // counts milliseconds.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The muxer may hold packets back to order the streams by time, and it takes over the packet's
    // reference even on failure.
    const int status = av_interleaved_write_frame(container, packet);
    if (status < 0)
        return fail(error, "writing the video failed: " + avError(status));
    return true;
}

bool MediaContainer::finish(std::string& error)
{
    if (!headerWritten)
        return fail(error, "the video was not started");
    const int status = av_write_trailer(container);
    if (status < 0)
        return fail(error, "finishing the video failed: " + avError(status));
    // Pushes the last buffered bytes through writeBytes before the error is read, so that a
    // failure there is caught too.
    avio_flush(container->pb);
    if (container->pb->error < 0)
        return fail(error, "writing the video failed: " + avError(container->pb->error));
    release();
    return true;
}
