#pragma once
// What pictavia-cli asks of the operating system. One implementation per
// platform: platform_posix.cpp and platform_win.cpp.

#include <string>
#include <vector>

namespace cli {

// Special: a device or a pipe (or on Windows a name that leads to a device),
// which must never be opened as a picture or project: it may wait for good.
enum class PathKind { Missing, File, Folder, Special };

// The command line's arguments after the program's name, in UTF-8: on Windows
// read as UTF-16 from the system (argv holds them in the ANSI code page, which
// loses characters), elsewhere argv as it is.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes std::cout and std::cerr show any character: on Windows a console gets
// the UTF-8 text through WriteConsoleW; redirected output stays UTF-8 bytes,
// as on every other system.
void ShowUnicodeInConsoles();

// What the path names, following links.
PathKind KindOfPath(const std::string& path);

// The text of a list of pictures as UTF-8 when it is in the system's own
// code page and not UTF-8: on Windows the ANSI code page (what `dir /b >
// list.txt` writes), elsewhere the bytes as they are (a path is bytes).
std::string ListTextAsUtf8(const std::string& text);

// True when both paths name one existing file, however they are spelt
// (links, "..", another case where the file system ignores it).
bool SameFile(const std::string& a, const std::string& b);

// True when standard error is a terminal (progress lines go there only then).
bool StderrIsTerminal();

// The absolute form of a path given on the command line, with "." parts and
// repeated separators taken out and each ".." part going up from the folder
// that the path before it really names (after links), as the system goes when
// it opens the path. Empty when the path has no absolute form that the system
// could open (the working folder cannot be read, or the path is too long).
std::string FullPathOf(const std::string& path);

// The full path with its folder resolved by the file system (links, ".."),
// the file's own name as given. The full path as given when even the folder
// cannot be found.
std::string NamedPathOf(const std::string& path);

// The path of the file that path really names, links followed; NamedPathOf
// when that is the file's name already or no file is there yet.
std::string RealPathOf(const std::string& path);

// Lets the memory of one picture be reused for the next instead of being
// returned to the system and faulted in anew for every picture.
void KeepPictureMemoryForReuse();

// Opens the file in the default viewer; the outcome is not checked.
void OpenWithDefaultViewer(const std::string& path);

}  // namespace cli
