#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/process_args.h"
#include "app/settings_location.h"
#include "unitfile/file_access.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> texts = varn::cli::processArguments(argc, argv);
    const varn::cli::Args args(texts.begin(), texts.end());
    varn::cli::Io io{std::cin, std::cout, std::cerr};
    // A file written in place keeps the copy of its old content where the editor keeps its own,
    // so that either finds what the other's interrupted write left.
    std::error_code ec;
    if (const auto folder = varn::userSettingsFolder();
        !folder.empty() && std::filesystem::is_directory(folder, ec))
        varn::g_recoveryFolder = folder;
    const int status = varn::cli::runVarnUnit(args, io);
    std::cout.flush();
    return status;
}
