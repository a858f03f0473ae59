#pragma once
// What pictavia-cli asks of the operating system. One implementation per
// platform: platform_posix.cpp and platform_win.cpp.

#include <string>
#include <vector>

namespace cli {

enum class PathKind { Missing, File, Folder };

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
