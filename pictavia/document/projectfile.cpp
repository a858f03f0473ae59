#include "document/projectfile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "document/filecommit.h"
#include "document/projecttext.h"
#include "lumaro/bytereader.h"
#include "lumaro/cfile.h"
#include "lumaro/system.h"
#include "lumaro/tempname.h"
#include "lumaro/wholefile.h"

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
    if (doc.Settings.KeepPhotos || !doc.Settings.MusicFile.empty()) {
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

}  // namespace

ProjectProblem WriteAndReplace(const std::string& bytes, const std::string& path) {
    const std::string target = lumaro::FollowLinks(path);
    if (lumaro::IsDeviceOrPipe(target)) {
        return ProjectProblem::NotAFile;
    }
    if (!lumaro::MayReplace(target)) {
        return ProjectProblem::CannotCreate;
    }
    lumaro::RemoveAbandonedSideFiles(target, kSavingTag);
    // A new file for this save alone, so a failed save cannot touch the old one;
    // it is as private as the old one from its first byte.
    std::string side;
    lumaro::FilePtr file(
        lumaro::CreateSideFile(target, kSavingTag, side, lumaro::SideAccess::AsOriginal));
    if (file == nullptr) {
        return ProjectProblem::CannotCreate;
    }
    lumaro::HoldSideFile(file.get());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         FlushToDisk(file.get());
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed || !ReplaceFileWith(side, target)) {
        lumaro::RemoveFile(side);
        return ProjectProblem::SaveFailed;
    }
    return ProjectProblem::None;
}

namespace {

// A length-prefixed string; the length must fit in what is left of the file.
bool ReadString(lumaro::ByteReader& in, std::string& text) {
    const int32_t length = in.I32le();
    if (!in.Ok() || length < 0 || size_t(length) > in.Remaining()) {
        return false;
    }
    const std::span<const uint8_t> bytes = in.Take(size_t(length));
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

// The number of pictures, at most as many as the bytes left can hold.
bool ReadCount(lumaro::ByteReader& in, int64_t minPictureBytes, int32_t& count) {
    count = in.I32le();
    return in.Ok() &&
           (count <= 0 || count <= (int64_t(in.Remaining()) - kSettingsBytes) / minPictureBytes);
}

bool ReadPictures(lumaro::ByteReader& in, TSlideshow& doc) {
    int32_t count = 0;
    if (!ReadCount(in, kMinPictureBytes, count)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        std::string caption;
        if (!ReadString(in, name) || !ReadString(in, caption)) {
            return false;
        }
        // Stored strings end at their first NUL, as the original texts did.
        doc.AppendEntry(StoredPathToUtf8(name.c_str()).c_str(),
                        AnsiToUtf8(caption.c_str()).c_str());
    }
    return true;
}

// The extended form's pictures: UTF-8 name and caption, then the turn.
bool ReadExtendedPictures(lumaro::ByteReader& in, TSlideshow& doc) {
    int32_t count = 0;
    if (!ReadCount(in, kMinExtendedPictureBytes, count)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string name, caption;
        if (!ReadString(in, name) || !ReadString(in, caption)) {
            return false;
        }
        const uint8_t turn = in.U8();
        if (!in.Ok() || turn > 3 || !IsUtf8(name) || !IsUtf8(caption)) {
            return false;
        }
        doc.AppendEntry(name.c_str(), caption.c_str())->Turn = turn;
    }
    return true;
}

bool ReadSettings(lumaro::ByteReader& in, TShowSettings& s) {
    const uint8_t show = in.U8();
    const int32_t fade = in.I32le();
    const int32_t stop = in.I32le();
    const int32_t background = in.I32le();
    const int32_t border = in.I32le();
    const int32_t text = in.I32le();
    s.TextPosX = in.I32le();
    s.TextPosY = in.I32le();
    s.FontSize = in.I32le();
    const uint8_t bleeding = in.U8();
    const uint8_t fullScreen = in.U8();
    if (!in.Ok()) {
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
bool ReadFurtherSettings(lumaro::ByteReader& in, TShowSettings& s) {
    const uint8_t flags = in.U8();
    if (!in.Ok() || (flags & ~kKeepPhotosBit) != 0) {
        return false;
    }
    s.KeepPhotos = (flags & kKeepPhotosBit) != 0;
    return true;
}

// The music file's path, which must be a name the project could have written.
bool ReadMusic(lumaro::ByteReader& in, TShowSettings& s) {
    return ReadString(in, s.MusicFile) && ProjectKeepsName(s.MusicFile);
}

// The settings after today's, as far as the extended form's version holds them.
bool ReadSettingsOfVersion(lumaro::ByteReader& in, int32_t version, TShowSettings& s) {
    return ReadSettings(in, s) && (version < kSettingsFormVersion || ReadFurtherSettings(in, s)) &&
           (version < kMusicFormVersion || ReadMusic(in, s));
}

// The version of the extended form that holds the settings beyond today's.
int32_t ExtendedVersionFor(const TShowSettings& s) {
    if (!s.MusicFile.empty()) {
        return kMusicFormVersion;
    }
    return s.KeepPhotos ? kSettingsFormVersion : kExtendedFormVersion;
}

// Everything after the file was opened and the document emptied.
ProjectProblem ReadProject(std::FILE* file, TSlideshow& doc) {
    std::vector<uint8_t> bytes;
    if (!lumaro::ReadWholeFile(file, kMaxProjectFileBytes, bytes)) {
        return ProjectProblem::Damaged;
    }
    lumaro::ByteReader in(bytes);
    const int32_t identifier = in.I32le();
    if (!in.Ok() ||
        (identifier != kProjectIdentifier && identifier != kExtendedProjectIdentifier)) {
        return ProjectProblem::NotAProject;
    }
    bool read = false;
    // Today's form reads as the extended form's first version.
    int32_t version = kExtendedFormVersion;
    if (identifier == kProjectIdentifier) {
        read = ReadPictures(in, doc);
    } else {
        version = in.I32le();
        if (!in.Ok()) {
            return ProjectProblem::Damaged;
        }
        if (version < kExtendedFormVersion || version > kMusicFormVersion) {
            return version > kMusicFormVersion ? ProjectProblem::Newer
                                               : ProjectProblem::NotAProject;
        }
        read = ReadExtendedPictures(in, doc);
    }
    TShowSettings settings = doc.Settings;
    settings.KeepPhotos = false;
    settings.MusicFile.clear();
    if (!read || !ReadSettingsOfVersion(in, version, settings)) {
        doc.FreeAllPics();
        return ProjectProblem::Damaged;
    }
    doc.Settings = settings;
    return ProjectProblem::None;
}

}  // namespace

bool ProjectKeepsName(std::string_view name) {
    return name.find('\0') == std::string_view::npos && IsUtf8(name);
}

std::string ProjectFileBytes(TSlideshow& doc) {
    const bool extended = !FitsTodaysForm(doc);
    std::string bytes;
    PutInt32(bytes, extended ? kExtendedProjectIdentifier : kProjectIdentifier);
    const int32_t version = ExtendedVersionFor(doc.Settings);
    if (extended) {
        PutInt32(bytes, version);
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
    if (version >= kSettingsFormVersion) {
        bytes += char(doc.Settings.KeepPhotos ? kKeepPhotosBit : 0);
    }
    if (version >= kMusicFormVersion) {
        PutString(bytes, doc.Settings.MusicFile);
    }
    return bytes;
}

const char* ProjectProblemText(ProjectProblem problem) {
    switch (problem) {
        case ProjectProblem::None:
            return "";
        case ProjectProblem::CannotCreate:
            return kCreateErrorText;
        case ProjectProblem::CannotOpen:
            return kOpenErrorText;
        case ProjectProblem::NotAProject:
            return kInvalidFileText;
        case ProjectProblem::Damaged:
            return kDamagedFileText;
        case ProjectProblem::Newer:
            return kNewerFileText;
        case ProjectProblem::SaveFailed:
            return kSaveFailedText;
        case ProjectProblem::NotAFile:
            return kNotAFileText;
        case ProjectProblem::UnkeepableText:
            return kUnkeepableTextText;
        case ProjectProblem::UnkeepableMusic:
            return kUnkeepableMusicText;
        case ProjectProblem::TooLarge:
            return kTooLargeText;
    }
    return kDamagedFileText;
}

ProjectProblem WriteProjectFile(TSlideshow& doc, const std::string& path) {
    // A file the reader would refuse or read as another project is never written.
    if (!KeepsEveryText(doc)) {
        return ProjectProblem::UnkeepableText;
    }
    if (!ProjectKeepsName(doc.Settings.MusicFile)) {
        return ProjectProblem::UnkeepableMusic;
    }
    const std::string bytes = ProjectFileBytes(doc);
    if (bytes.size() > kMaxProjectFileBytes) {
        return ProjectProblem::TooLarge;
    }
    return WriteAndReplace(bytes, path);
}

ProjectProblem OpenProjectFile(TSlideshow& doc, const std::string& path) {
    if (lumaro::IsDeviceOrPipe(path)) {
        return ProjectProblem::NotAFile;
    }
    // Reading only: a write-protected project opens as any other.
    lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    if (!file) {
        return ProjectProblem::CannotOpen;
    }
    doc.FreeAllPics();
    return ReadProject(file.get(), doc);
}

namespace {

// The problem shown through sink; true when there was none.
bool Shown(ProjectProblem problem, MessageSink& sink) {
    if (problem != ProjectProblem::None) {
        sink.ShowError(ProjectProblemText(problem));
    }
    return problem == ProjectProblem::None;
}

}  // namespace

bool WriteProjectFile(TSlideshow& doc, const std::string& path, MessageSink& sink) {
    return Shown(WriteProjectFile(doc, path), sink);
}

bool OpenFileNow(TSlideshow& doc, const std::string& path, MessageSink& sink) {
    return Shown(OpenProjectFile(doc, path), sink);
}

}  // namespace pictavia
