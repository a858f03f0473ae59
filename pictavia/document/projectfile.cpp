#include "document/projectfile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "document/filecommit.h"
#include "document/projecttext.h"
#include "lumaro/cfile.h"
#include "lumaro/system.h"
#include "lumaro/tempname.h"

namespace pictavia {

namespace {

constexpr int64_t kSettingsBytes = 35;
constexpr int64_t kMinPictureBytes = 8;
constexpr int64_t kMinExtendedPictureBytes = 9;
constexpr uint8_t kKeepPhotosBit = 1;
constexpr const char* kSavingTag = ".saving";

void PutInt32(std::string& bytes, int32_t value) {
    const auto u = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += char(uint8_t(u >> shift));
    }
}

void PutString(std::string& bytes, std::string_view text) {
    PutInt32(bytes, int32_t(text.size()));
    bytes.append(text);
}

std::string_view TextOf(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// The picture's name and caption as today's form keeps them; false when one
// of them does not fit its code page.
bool TodaysTexts(const TPictureEntry& entry, std::string& name, std::string& caption) {
    return Utf8ToStoredPath(TextOf(entry.FileName), name) &&
           Utf8ToAnsi(TextOf(entry.Caption), caption);
}

// Today's form can hold the document: no picture turned, every text fits,
// no setting beyond today's.
bool FitsTodaysForm(const TSlideshow& doc) {
    if (doc.Settings.KeepPhotos) {
        return false;
    }
    std::string name, caption;
    for (const TPictureEntry& entry : doc.Pictures()) {
        if (entry.Turn != 0 || !TodaysTexts(entry, name, caption)) {
            return false;
        }
    }
    return true;
}

// Text that is not UTF-8 comes back as other text from today's form and makes
// the extended form unreadable.
bool KeepsEveryText(const TSlideshow& doc) {
    for (const TPictureEntry& entry : doc.Pictures()) {
        if (!IsUtf8(TextOf(entry.FileName)) || !IsUtf8(TextOf(entry.Caption))) {
            return false;
        }
    }
    return true;
}

void PutSettings(std::string& bytes, const TShowSettings& s) {
    bytes += char(s.ShowPdfAfterCreation ? 1 : 0);
    PutInt32(bytes, s.FadeDuration);
    PutInt32(bytes, s.StopTime);
    PutInt32(bytes, int32_t(s.BackgroundColor));
    PutInt32(bytes, int32_t(s.TextBorderColor));
    PutInt32(bytes, int32_t(s.TextColor));
    PutInt32(bytes, s.TextPosX);
    PutInt32(bytes, s.TextPosY);
    PutInt32(bytes, s.FontSize);
    bytes += char(s.Bleeding ? 1 : 0);
    bytes += char(s.FullScreen ? 1 : 0);
}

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

// The number of pictures, at most as many as the bytes left can hold.
bool ReadCount(BoundedReader& in, int64_t minPictureBytes, int32_t& count) {
    return in.Int32(count) &&
           (count <= 0 || count <= (in.Left() - kSettingsBytes) / minPictureBytes);
}

bool ReadPictures(BoundedReader& in, TSlideshow& doc) {
    int32_t count = 0;
    if (!ReadCount(in, kMinPictureBytes, count)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        std::string caption;
        if (!in.String(name) || !in.String(caption)) {
            return false;
        }
        // Stored strings end at their first NUL, as the original texts did.
        doc.AppendEntry(StoredPathToUtf8(name.c_str()).c_str(),
                        AnsiToUtf8(caption.c_str()).c_str());
    }
    return true;
}

// The extended form's pictures: UTF-8 name and caption, then the turn.
const char* ReadExtendedPictures(BoundedReader& in, TSlideshow& doc) {
    int32_t count = 0;
    if (!ReadCount(in, kMinExtendedPictureBytes, count)) {
        return kDamagedFileText;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string name, caption;
        uint8_t turn = 0;
        if (!in.String(name) || !in.String(caption) || !in.Byte(turn) || turn > 3 ||
            !IsUtf8(name) || !IsUtf8(caption)) {
            return kDamagedFileText;
        }
        doc.AppendEntry(name.c_str(), caption.c_str())->Turn = turn;
    }
    return nullptr;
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

// The byte of settings beyond today's; bits it does not know make the file damaged.
bool ReadFurtherSettings(BoundedReader& in, TShowSettings& s) {
    uint8_t flags = 0;
    if (!in.Byte(flags) || (flags & ~kKeepPhotosBit) != 0) {
        return false;
    }
    s.KeepPhotos = (flags & kKeepPhotosBit) != 0;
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
    if (!in.Int32(identifier) ||
        (identifier != kProjectIdentifier && identifier != kExtendedProjectIdentifier)) {
        return kInvalidFileText;
    }
    const char* failure = nullptr;
    bool furtherSettings = false;
    if (identifier == kProjectIdentifier) {
        failure = ReadPictures(in, doc) ? nullptr : kDamagedFileText;
    } else {
        int32_t version = 0;
        if (!in.Int32(version)) {
            return kDamagedFileText;
        }
        if (version != kExtendedFormVersion && version != kSettingsFormVersion) {
            return version > kSettingsFormVersion ? kNewerFileText : kInvalidFileText;
        }
        furtherSettings = version == kSettingsFormVersion;
        failure = ReadExtendedPictures(in, doc);
    }
    TShowSettings settings = doc.Settings;
    settings.KeepPhotos = false;
    if (failure == nullptr &&
        (!ReadSettings(in, settings) || (furtherSettings && !ReadFurtherSettings(in, settings)))) {
        failure = kDamagedFileText;
    }
    if (failure != nullptr) {
        doc.FreeAllPics();
        return failure;
    }
    doc.Settings = settings;
    return nullptr;
}

}  // namespace

bool ProjectKeepsName(std::string_view name) {
    return name.find('\0') == std::string_view::npos && IsUtf8(name);
}

std::string ProjectFileBytes(TSlideshow& doc) {
    const bool extended = !FitsTodaysForm(doc);
    std::string bytes;
    PutInt32(bytes, extended ? kExtendedProjectIdentifier : kProjectIdentifier);
    const bool further = doc.Settings.KeepPhotos;
    if (extended) {
        PutInt32(bytes, further ? kSettingsFormVersion : kExtendedFormVersion);
    }
    PutInt32(bytes, doc.Count());
    std::string name, caption;
    for (const TPictureEntry& entry : doc.Pictures()) {
        if (extended) {
            PutString(bytes, TextOf(entry.FileName));
            PutString(bytes, TextOf(entry.Caption));
            bytes += char(entry.Turn);
        } else {
            TodaysTexts(entry, name, caption);
            PutString(bytes, name);
            PutString(bytes, caption);
        }
    }
    PutSettings(bytes, doc.Settings);
    if (further) {
        bytes += char(doc.Settings.KeepPhotos ? kKeepPhotosBit : 0);
    }
    return bytes;
}

const char* WriteAndReplace(const std::string& bytes, const std::string& path) {
    const std::string target = lumaro::FollowLinks(path);
    if (lumaro::IsDeviceOrPipe(target)) {
        return kNotAFileText;
    }
    if (!lumaro::MayReplace(target)) {
        return kCreateErrorText;
    }
    lumaro::RemoveAbandonedSideFiles(target, kSavingTag);
    // A new file for this save alone, so a failed save cannot touch the old one;
    // it is as private as the old one from its first byte.
    std::string side;
    lumaro::FilePtr file(
        lumaro::CreateSideFile(target, kSavingTag, side, lumaro::SideAccess::AsOriginal));
    if (file == nullptr) {
        return kCreateErrorText;
    }
    lumaro::HoldSideFile(file.get());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         FlushToDisk(file.get());
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed || !ReplaceFileWith(side, target)) {
        lumaro::RemoveFile(side);
        return kSaveFailedText;
    }
    return nullptr;
}

bool WriteProjectFile(TSlideshow& doc, const std::string& path, MessageSink& sink) {
    // A file the reader would refuse or read as another project is never written.
    if (!KeepsEveryText(doc)) {
        sink.ShowError(kUnkeepableTextText);
        return false;
    }
    const std::string bytes = ProjectFileBytes(doc);
    if (bytes.size() > kMaxProjectFileBytes) {
        sink.ShowError(kTooLargeText);
        return false;
    }
    if (const char* failure = WriteAndReplace(bytes, path)) {
        sink.ShowError(failure);
        return false;
    }
    return true;
}

bool OpenFileNow(TSlideshow& doc, const std::string& path, MessageSink& sink) {
    if (lumaro::IsDeviceOrPipe(path)) {
        sink.ShowError(kNotAFileText);
        return false;
    }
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
