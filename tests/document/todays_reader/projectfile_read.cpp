// The project file reader of the releases before the extended form, frozen as
// they shipped it (its writing half left out), so that the tests show what such
// a release makes of a file in the extended form. Never change it.
#include "document/projectfile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "lumaro/cfile.h"

namespace pictavia {

namespace {

constexpr int64_t kSettingsBytes = 35;
constexpr int64_t kMinPictureBytes = 8;

// Reads little-endian fields from the file's bytes, never past their end.
class BoundedReader {
  public:
    explicit BoundedReader(const std::string& bytes) : bytes_(bytes) {}
    int64_t Left() const { return int64_t(bytes_.size() - at_); }

    bool Bytes(void* target, int64_t count) {
        if (count < 0 || count > Left()) {
            return false;
        }
        std::memcpy(target, bytes_.data() + at_, size_t(count));
        at_ += size_t(count);
        return true;
    }
    bool Int32(int32_t& value) {
        uint8_t b[4];
        if (!Bytes(b, 4)) {
            return false;
        }
        value = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                        uint32_t(b[3]) << 24);
        return true;
    }
    bool Byte(uint8_t& value) { return Bytes(&value, 1); }
    // A length-prefixed string; the length must fit in what is left of the file.
    bool String(std::string& text) {
        int32_t length = 0;
        if (!Int32(length) || length < 0 || length > Left()) {
            return false;
        }
        text.assign(bytes_.data() + at_, size_t(length));
        at_ += size_t(length);
        return true;
    }

  private:
    const std::string& bytes_;
    size_t at_ = 0;
};

bool ReadPictures(BoundedReader& in, TSlideshow& doc) {
    int32_t count = 0;
    if (!in.Int32(count)) {
        return false;
    }
    if (count > 0 && count > (in.Left() - kSettingsBytes) / kMinPictureBytes) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        std::string caption;
        if (!in.String(name) || !in.String(caption)) {
            return false;
        }
        // Stored strings end at their first NUL, as the original texts did.
        doc.AppendEntry(name.c_str(), caption.c_str());
    }
    return true;
}

bool ReadSettings(BoundedReader& in, TShowSettings& s) {
    uint8_t show = 0, bleeding = 0, fullScreen = 0;
    int32_t fade = 0, stop = 0, background = 0, border = 0, text = 0;
    if (!(in.Byte(show) && in.Int32(fade) && in.Int32(stop) && in.Int32(background) &&
          in.Int32(border) && in.Int32(text) && in.Int32(s.TextPosX) && in.Int32(s.TextPosY) &&
          in.Int32(s.FontSize) && in.Byte(bleeding) && in.Byte(fullScreen))) {
        return false;
    }
    s.ShowPdfAfterCreation = show != 0;
    s.FadeDuration = ClampDuration(fade);
    s.StopTime = ClampDuration(stop);
    s.BackgroundColor = uint32_t(background);
    s.TextBorderColor = uint32_t(border);
    s.TextColor = uint32_t(text);
    s.Bleeding = bleeding == 1;
    s.FullScreen = fullScreen != 0;
    return true;
}

// The whole file, read in pieces so no length is taken on trust. False when
// reading fails or the file is larger than any project file can sensibly be.
bool ReadWholeFile(std::FILE* file, std::string& bytes) {
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + got > kMaxProjectFileBytes) {
            return false;
        }
        bytes.append(chunk, got);
    }
    return std::ferror(file) == 0;
}

// Everything after the file was opened and the document emptied.
const char* ReadProject(std::FILE* file, TSlideshow& doc) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        return kDamagedFileText;
    }
    BoundedReader in(bytes);
    int32_t identifier = 0;
    if (!in.Int32(identifier) || identifier != kProjectIdentifier) {
        return kInvalidFileText;
    }
    TShowSettings settings = doc.Settings;
    if (!ReadPictures(in, doc) || !ReadSettings(in, settings)) {
        doc.FreeAllPics();
        return kDamagedFileText;
    }
    doc.Settings = settings;
    return nullptr;
}

}  // namespace

bool OpenFileNow(TSlideshow& doc, const std::string& path, MessageSink& sink) {
    // Reading only: a write-protected project opens as any other.
    lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    if (!file) {
        sink.ShowError(kOpenErrorText);
        return false;
    }
    doc.FreeAllPics();
    if (const char* failure = ReadProject(file.get(), doc)) {
        sink.ShowError(failure);
        return false;
    }
    return true;
}

}  // namespace pictavia
