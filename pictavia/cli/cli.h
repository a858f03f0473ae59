#pragma once
// pictavia-cli: makes, changes, shows and exports slideshow projects from scripts.

#include <chrono>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;

// Everything the tool touches besides files, so tests can run it in-process.
struct Environment {
    std::ostream& out;
    std::ostream& err;
    bool progress = false;  // a line per picture on err during an export
    std::function<std::string(const std::string&)> fullPath = [](const std::string& p) {
        return p;
    };
    std::function<void(const std::string&)> openViewer = [](const std::string&) {};
    std::istream* in = nullptr;  // standard input for "--from-list -"; null: empty
    // How long a command that changes a project waits for another one to finish.
    std::chrono::milliseconds lockWait{20000};
};

// args without the program name. Returns the exit code.
int Run(const std::vector<std::string>& args, Environment& env);

}  // namespace cli
