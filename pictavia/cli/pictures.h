#pragma once
// What pictavia-cli finds out about a picture file before it enters a
// project, and for info.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace cli {

struct PictureFacts {
    bool present = false;   // a file (not a folder) is at the path
    bool readable = false;  // the image library reads it
    int32_t width = 0;      // when readable
    int32_t height = 0;
    std::string format;   // "JPEG", ...: a format the library reads; else empty
    std::string problem;  // why it is not readable: "no such file", "is a folder", ...
};

// Reads the whole picture through the image library (a damaged or cut-short
// file shows only there) and names the reason when it fails. The size is the
// picture's turned by quarterTurns clockwise, as the show draws it.
PictureFacts ExaminePicture(const std::string& path, int32_t quarterTurns = 0);

// As ExaminePicture from the picture's header alone (a few hundred KB read
// at most, nothing decoded): a file damaged past its header reads as readable.
PictureFacts ExaminePictureHeader(const std::string& path, int32_t quarterTurns = 0);

// Why a device or pipe is never read as a picture.
inline constexpr const char* kSpecialFileProblem =
    "is a device or a pipe, not a picture file (it is not read: that could wait for good)";

// One path a line; a CR before the line end and empty lines are dropped. The
// list is UTF-8 (with or without its byte order mark), UTF-16 with its byte
// order mark, or else in the system's code page (ListTextAsUtf8).
std::vector<std::string> ReadPathList(std::istream& in);

// The bytes of a list file as UTF-8 text, as ReadPathList reads them.
std::string ListAsUtf8(const std::string& bytes);

}  // namespace cli
