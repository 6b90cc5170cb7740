/*
 * Collects the process arguments, runs runVarnUnit on them with the three standard streams,
 * flushes standard output and returns the status as the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/process_args.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> texts = varn::cli::processArguments(argc, argv);
    const varn::cli::Args args(texts.begin(), texts.end());
    varn::cli::Io io{std::cin, std::cout, std::cerr};
    const int status = varn::cli::runVarnUnit(args, io);
    std::cout.flush();
    return status;
}
