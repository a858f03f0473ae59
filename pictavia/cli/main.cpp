/*
 * Connects cli::Run to the real process: its arguments, standard streams, full paths and default
 * viewer. The environment is filled before Run starts, and a standard exception leaving Run
 * becomes a message on stderr and kExitError.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/platform.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args = cli::CommandLineArguments(argc, argv);
    cli::ShowUnicodeInConsoles();
    cli::Environment env{std::cout, std::cerr};
    cli::KeepPictureMemoryForReuse();
    env.progress = cli::StderrIsTerminal();
    env.fullPath = cli::FullPathOf;
    env.openViewer = cli::OpenWithDefaultViewer;
    env.in = &std::cin;
    try {
        return cli::Run(args, env);
    } catch (const std::exception& error) {
        std::cerr << "pictavia-cli: " << error.what() << '\n';
        return cli::kExitError;
    }
}
