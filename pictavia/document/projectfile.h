#pragma once
// The project file (.pdi): the picture paths, captions and the stored show
// settings. The document's text is UTF-8 whichever form the file has.
// Failures are reported through MessageSink, never thrown.

#include <cstddef>
#include <string>
#include <string_view>

#include "document/slideshow.h"

namespace pictavia {

// The editor shows each message in a modal box (error icon, OK, default title);
// the command-line tool prints it.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowError(const std::string& message) = 0;
};

inline constexpr int32_t kProjectIdentifier = 52653;
// The extended form, for what today's form cannot hold: text in UTF-8 and the
// user's turns. Its identifier shares its first two bytes with the one above;
// readers that know only that one refuse the file as no project file.
inline constexpr int32_t kExtendedProjectIdentifier = 0x3855CDAD;  // AD CD 55 38
inline constexpr int32_t kExtendedFormVersion = 1;
// The extended form with one byte of further settings after the settings
// (bit 0: keep photos as they are): written only for a show that uses one,
// so a show without them stays readable by every reader of the extended form.
inline constexpr int32_t kSettingsFormVersion = 2;
// The second version followed by the show's music file as a UTF-8 string:
// written only for a show with music, so every other project is written in
// the form it had before music could be kept.
inline constexpr int32_t kMusicFormVersion = 3;
// The largest project file that is written or read: far beyond any real
// project (paths and captions of many thousand pictures).
inline constexpr size_t kMaxProjectFileBytes = size_t{256} << 20;

inline constexpr const char* kCreateErrorText = "Can not create the file...";
inline constexpr const char* kOpenErrorText = "Can not open the file...";
inline constexpr const char* kInvalidFileText = "This is not an valid Pictavia file...";
// A file that ends early or holds an impossible length.
inline constexpr const char* kDamagedFileText =
    "This Pictavia file is damaged and could not be read completely...";
// An extended form of a later version than this reader knows.
inline constexpr const char* kNewerFileText =
    "This Pictavia file was made by a newer version of Pictavia and could not be read...";
// The new file could not be written completely or could not replace the old one.
inline constexpr const char* kSaveFailedText =
    "Can not save the file... The previous version of the file was left unchanged.";
// The project's name leads to a device or a pipe: reading it could wait for
// good, and replacing it would destroy something that is no project.
inline constexpr const char* kNotAFileText =
    "This is not a file but a device or a pipe; it can not be a Pictavia file...";
// A name or caption the file could not give back as it is (not UTF-8).
inline constexpr const char* kUnkeepableTextText =
    "Can not save the file... A picture's name or caption is not UTF-8 text, which a Pictavia "
    "file can not keep. The previous version of the file was left unchanged.";
// The same for the music file's name.
inline constexpr const char* kUnkeepableMusicText =
    "Can not save the file... The music file's name is not UTF-8 text, which a Pictavia file "
    "can not keep. The previous version of the file was left unchanged.";
// The document would make a file larger than kMaxProjectFileBytes.
inline constexpr const char* kTooLargeText =
    "Can not save the file... The project would be larger than 256 MB, more than a Pictavia "
    "file can hold. The previous version of the file was left unchanged.";

// Why a project file could not be written or read; ProjectProblemText words
// it as the messages above.
enum class ProjectProblem {
    None,
    CannotCreate,
    CannotOpen,
    NotAProject,
    Damaged,
    Newer,
    SaveFailed,
    NotAFile,
    UnkeepableText,
    UnkeepableMusic,
    TooLarge,
};
// The message the user is shown; empty for None.
const char* ProjectProblemText(ProjectProblem problem);

// True when a picture of this name comes back from a save and a reading under
// exactly this name: the name is UTF-8 text without NUL. Another name would be
// read as another file's, or make the file unreadable.
bool ProjectKeepsName(std::string_view name);

// The bytes of the project file for the document: today's form when it holds
// every name and caption and no picture is turned, else the extended form.
std::string ProjectFileBytes(TSlideshow& doc);

// Writes bytes to a new file beside path and moves it over path in one step,
// as a save does. A link is written through to its target, and a file this
// user could not write is not replaced.
ProjectProblem WriteAndReplace(const std::string& bytes, const std::string& path);

// Writes the document beside path and then replaces path in one step, so a
// failure leaves any previous file untouched; the file keeps its owner, group
// and mode (its ACL on Windows), and the leftovers of a save that was killed
// are removed.
ProjectProblem WriteProjectFile(TSlideshow& doc, const std::string& path);
// The same, showing the problem through sink; true on success.
bool WriteProjectFile(TSlideshow& doc, const std::string& path, MessageSink& sink);

// Reads path into doc. When the file cannot be opened, doc is untouched;
// otherwise doc is emptied first, and a file that is not valid leaves it empty
// (its settings as they were).
ProjectProblem OpenProjectFile(TSlideshow& doc, const std::string& path);
// The same, showing the problem through sink; true when the whole file was read.
bool OpenFileNow(TSlideshow& doc, const std::string& path, MessageSink& sink);

}  // namespace pictavia
