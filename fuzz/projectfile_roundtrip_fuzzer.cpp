// A project built in memory from arbitrary names, captions, turns and
// settings, saved and read back: a save that succeeds must give back every
// name, caption and turn and every setting, the music's path among them, exactly and the same bytes
// when saved again; a document it cannot keep must be refused without touching the file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/projectfile.h"
#include "document/projecttext.h"
#include "lumaro/cfile.h"
#include "lumaro/tempname.h"

namespace {

struct CollectingSink : pictavia::MessageSink {
    int errors = 0;
    void ShowError(const std::string&) override { ++errors; }
};

// Takes the fuzzer's bytes in order; zeros once they run out.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t Int32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            value |= uint32_t(Byte()) << shift;
        }
        return int32_t(value);
    }
    // A text of up to 255 bytes; NUL bytes end it early, as in any C string.
    std::string Text() {
        std::string text;
        for (uint8_t length = Byte(); length > 0; --length) {
            text += char(Byte());
        }
        return text.substr(0, text.find('\0'));
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

std::string ScratchPath() {
    static const std::string path = lumaro::UniqueTempFileName("projectfile_roundtrip_", ".pdi");
    if (path.empty()) {
        std::abort();
    }
    return path;
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    const lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    char chunk[4096];
    size_t got = 0;
    while (file != nullptr && (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, got);
    }
    return bytes;
}

void BuildDocument(Bytes& in, pictavia::TSlideshow& doc) {
    const int count = in.Byte() % 9;
    for (int i = 0; i < count; ++i) {
        const std::string name = in.Text();
        const uint8_t flags = in.Byte();
        const std::string caption = in.Text();
        doc.AppendEntry(name.c_str(), (flags & 1) != 0 ? caption.c_str() : nullptr);
        doc.SetTurn(i + 1, int32_t(flags >> 1));
    }
    pictavia::TShowSettings& s = doc.Settings;
    s.FadeDuration = pictavia::ClampDuration(in.Int32());
    s.StopTime = pictavia::ClampDuration(in.Int32());
    s.BackgroundColor = uint32_t(in.Int32());
    s.TextColor = uint32_t(in.Int32());
    s.TextBorderColor = uint32_t(in.Int32());
    s.TextPosX = in.Int32();
    s.TextPosY = in.Int32();
    s.FontSize = in.Int32();
    const uint8_t flags = in.Byte();
    s.Bleeding = (flags & 1) != 0;
    s.FullScreen = (flags & 2) != 0;
    s.ShowPdfAfterCreation = (flags & 4) != 0;
    s.KeepPhotos = (flags & 8) != 0;
    // Only after the flags, so inputs made before music are read as before.
    if ((flags & 16) != 0) {
        s.MusicFile = in.Text();
    }
}

bool KeepsEveryText(const pictavia::TSlideshow& doc) {
    if (!pictavia::ProjectKeepsName(doc.Settings.MusicFile)) {
        return false;
    }
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        const char* caption = entry.Caption != nullptr ? entry.Caption : "";
        if (!pictavia::ProjectKeepsName(entry.FileName) || !pictavia::IsUtf8(caption)) {
            return false;
        }
    }
    return true;
}

bool SamePictures(const pictavia::TSlideshow& a, const pictavia::TSlideshow& b) {
    if (a.Pictures().size() != b.Pictures().size()) {
        return false;
    }
    for (size_t i = 0; i < a.Pictures().size(); ++i) {
        const pictavia::TPictureEntry& x = a.Pictures()[i];
        const pictavia::TPictureEntry& y = b.Pictures()[i];
        const char* caption = x.Caption != nullptr ? x.Caption : "";
        if (std::strcmp(x.FileName, y.FileName) != 0 || y.Caption == nullptr ||
            std::strcmp(caption, y.Caption) != 0 || x.Turn != y.Turn) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    pictavia::TSlideshow doc;
    BuildDocument(in, doc);
    const std::string path = ScratchPath();
    CollectingSink sink;
    const bool saved = pictavia::WriteProjectFile(doc, path, sink);
    if (saved != KeepsEveryText(doc) || saved != (sink.errors == 0)) {
        std::abort();
    }
    if (saved) {
        pictavia::TSlideshow again;
        again.Settings.FileNameAsDefaultText = doc.Settings.FileNameAsDefaultText;
        if (!pictavia::OpenFileNow(again, path, sink) || !SamePictures(doc, again) ||
            !(again.Settings == doc.Settings) ||
            pictavia::ProjectFileBytes(again) != ReadFile(path)) {
            std::abort();
        }
    }
    std::remove(path.c_str());
    return 0;
}
