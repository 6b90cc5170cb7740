#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    varn::cli::Args args(argv + 1, argv + argc);
    varn::cli::Io io{std::cin, std::cout, std::cerr};
    const int status = varn::cli::runVarnUnit(args, io);
    std::cout.flush();
    return status;
}
