/*
 * Lets FFmpeg read and write through C file handles or a block of memory. Each Open*Io function
 * wraps its file or bytes in an IoSource, and OpenIo hangs that source on an AVIOContext as its
 * opaque pointer. FFmpeg then calls ReadPacket, WritePacket and SeekTo, which forward to the
 * source. IoFree later takes the source, the buffer and the context apart together.
 */
#include "videoexport/ffmpegio.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "lumaro/cfile.h"

namespace videoexport {
namespace {

// FFmpeg's own buffer size for file input and output.
constexpr int kIoBufferSize = 32768;

// What an AVIOContext reads from or writes to; owned by the context's opaque.
class IoSource {
  public:
    virtual ~IoSource() = default;
    virtual int Read(uint8_t* buffer, int size) = 0;
    virtual int Write(const uint8_t* buffer, int size) = 0;
    virtual int64_t Seek(int64_t offset, int whence) = 0;
};

// All access goes through file_; owned_ is filled only when the source is to close the file
// itself.
class FileSource final : public IoSource {
  public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    explicit FileSource(lumaro::FilePtr owned) : file_(owned.get()), owned_(std::move(owned)) {}

    int Read(uint8_t* buffer, int size) override {
        const size_t got = std::fread(buffer, 1, size_t(size), file_);
        // A short read is passed on as it is; an error or the end is reported only once a call
        // yields no bytes at all.
        if (got == 0) {
            return std::ferror(file_) ? AVERROR(EIO) : AVERROR_EOF;
        }
        return int(got);
    }
    int Write(const uint8_t* buffer, int size) override {
        return std::fwrite(buffer, 1, size_t(size), file_) == size_t(size) ? size : AVERROR(EIO);
    }
    int64_t Seek(int64_t offset, int whence) override {
        // With AVSEEK_SIZE FFmpeg asks for the length and expects the position to stay where it
        // was.
        if (whence == AVSEEK_SIZE) {
            return Size();
        }
        if (!lumaro::SeekFile(file_, offset, whence)) {
            return AVERROR(EIO);
        }
        return lumaro::FilePosition(file_);
    }

  private:
    // Measures by seeking to the end and back; failing to return counts as an error, since later
    // reads would start at the wrong place.
    int64_t Size() {
        const int64_t here = lumaro::FilePosition(file_);
        if (here < 0 || !lumaro::SeekFile(file_, 0, SEEK_END)) {
            return AVERROR(EIO);
        }
        const int64_t size = lumaro::FilePosition(file_);
        return lumaro::SeekFile(file_, here, SEEK_SET) ? size : AVERROR(EIO);
    }

    // Must stay declared before owned_: members are initialised in this order, and the owning
    // constructor reads the pointer before moving it away.
    std::FILE* file_;
    lumaro::FilePtr owned_;
};

// Borrows the bytes. position_ stays between 0 and the size, so the subtraction in Read cannot
// wrap.
class MemorySource final : public IoSource {
  public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    int Read(uint8_t* buffer, int size) override {
        const size_t left = bytes_.size() - position_;
        const size_t count = std::min(left, size_t(size));
        if (count == 0) {
            return AVERROR_EOF;
        }
        std::copy_n(bytes_.begin() + ptrdiff_t(position_), count, buffer);
        position_ += count;
        return int(count);
    }
    int Write(const uint8_t*, int) override { return AVERROR(EINVAL); }
    int64_t Seek(int64_t offset, int whence) override {
        const auto size = int64_t(bytes_.size());
        int64_t target = offset;
        switch (whence) {
            case AVSEEK_SIZE:
                return size;
            case SEEK_CUR:
                target += int64_t(position_);
                break;
            case SEEK_END:
                target += size;
                break;
            case SEEK_SET:
                break;
            default:
                return AVERROR(EINVAL);
        }
        // The end itself is a valid target, where the next Read reports the end. With 100 bytes,
        // SEEK_END and -10 lead to 90, while SEEK_END and 1 are refused and leave the position
        // unchanged.
        if (target < 0 || target > size) {
            return AVERROR(EINVAL);
        }
        position_ = size_t(target);
        return target;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

IoSource* SourceOf(void* opaque) {
    return static_cast<IoSource*>(opaque);
}

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
    return SourceOf(opaque)->Read(buffer, size);
}
int WritePacket(void* opaque, uint8_t* buffer, int size) {
    return SourceOf(opaque)->Write(buffer, size);
}
int64_t SeekTo(void* opaque, int64_t offset, int whence) {
    // FFmpeg may add the AVSEEK_FORCE flag to whence; it is removed so that Seek can compare plain
    // values.
    return SourceOf(opaque)->Seek(offset, whence & ~AVSEEK_FORCE);
}

IoPtr OpenIo(std::unique_ptr<IoSource> source, bool writing) {
    // Has to come from av_malloc, because FFmpeg may free or replace the buffer.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (buffer == nullptr) {
        return nullptr;
    }
    AVIOContext* io =
        avio_alloc_context(buffer, kIoBufferSize, writing ? 1 : 0, source.get(),
                           writing ? nullptr : ReadPacket, writing ? WritePacket : nullptr, SeekTo);
    if (io == nullptr) {
        av_free(buffer);
        return nullptr;
    }
    // From here on the context owns the source; on the earlier returns the unique_ptr still
    // deletes it.
    source.release();
    return IoPtr(io);
}

}  // namespace

// Does not flush: output still in the buffer is lost unless it was flushed before. The buffer is
// taken from the context, not remembered from OpenIo, as FFmpeg may have exchanged it.
void IoFree::operator()(AVIOContext* io) const {
    delete SourceOf(io->opaque);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

IoPtr OpenFileReadIo(std::FILE* file) {
    return OpenIo(std::make_unique<FileSource>(file), false);
}

IoPtr OpenOwnedFileReadIo(lumaro::FilePtr file) {
    return OpenIo(std::make_unique<FileSource>(std::move(file)), false);
}

IoPtr OpenMemoryReadIo(std::span<const uint8_t> bytes) {
    return OpenIo(std::make_unique<MemorySource>(bytes), false);
}

IoPtr OpenFileWriteIo(std::FILE* file) {
    return OpenIo(std::make_unique<FileSource>(file), true);
}

}  // namespace videoexport
