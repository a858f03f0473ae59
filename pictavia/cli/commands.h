#pragma once
// The commands of pictavia-cli and what they share; Run in cli.cpp picks one.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/options.h"
#include "document/slideshow.h"

namespace cli {

// "pictavia-cli: FILE: MESSAGE" as one line on err.
void Complain(Environment& env, const std::string& file, const std::string& message);

void RequireCount(const ParsedArgs& parsed, size_t min, size_t max, const char* what);
// A picture number or position, 1-based; anything else is a UsageError.
int32_t ParsePictureNumber(const std::string& what, const std::string& text);
// Whether picture n (1-based) is in the project; if not, a complaint naming it.
bool InRange(Environment& env, const std::string& project, const pictavia::TSlideshow& doc,
             int32_t n);

// False, with a complaint, when the project's name leads to a device or a
// pipe: it is never opened, nor its lock made beside it.
bool IsProjectPathUsable(const std::string& project, Environment& env);

bool Load(pictavia::TSlideshow& doc, const std::string& path, Environment& env);

// Reads the project, lets change work on it and writes it back, all under the
// project's lock so that other processes' changes are neither lost nor lost to.
// change returns an exit code; the project is written only on kExitOk.
int ChangeProject(const std::string& project, Environment& env,
                  const std::function<int(pictavia::TSlideshow&)>& change);
// Writes doc as the project, under the project's lock.
int ReplaceProject(const std::string& project, Environment& env, pictavia::TSlideshow& doc);

// A text argument that a project cannot hold: an error, exit 1.
class UnstorableText : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A caption given on the command line (or made from a file name) as project
// text; UnstorableText when the project cannot hold it.
std::string AsProjectText(const std::string& argument);

// A UsageError when the name given for a new project is an existing file that
// is not a project (the project's name forgotten before the pictures).
void RefuseNonProjectName(const std::string& project);

// A UsageError when the export's output is the project or one of its pictures.
void RefuseOutputOverInputs(const std::string& output, const std::string& project,
                            pictavia::TSlideshow& doc);

int CommandNew(const std::vector<std::string>& args, Environment& env);
int CommandAdd(const std::vector<std::string>& args, Environment& env);
int CommandRemove(const std::vector<std::string>& args, Environment& env);
int CommandMove(const std::vector<std::string>& args, Environment& env);
int CommandInfo(const std::vector<std::string>& args, Environment& env);

}  // namespace cli
