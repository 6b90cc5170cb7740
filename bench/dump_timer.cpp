// The dump of one data file timed inside the process, without the program's start: varn-unit's own
// dump command run RUNS times into memory, the median printed in microseconds. Built in the Linux
// and the Windows tree alike, so that the two systems' dumps compare without Wine's start-up.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: varn_dump_timer FILE [RUNS]\n";
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 21;
    const varn::cli::Args args = {"dump", argv[1], "--format", "csv"};
    std::vector<long long> times;
    std::size_t bytes = 0;
    for (int i = 0; i < runs; ++i) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        varn::cli::Io io{in, out, err};
        const auto start = std::chrono::steady_clock::now();
        const int status = varn::cli::runVarnUnit(args, io);
        const auto end = std::chrono::steady_clock::now();
        if (status != 0) {
            std::cerr << err.str();
            return status;
        }
        bytes = out.str().size();
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    std::cout << times[static_cast<std::size_t>(runs / 2)] << " " << bytes << "\n";
    return 0;
}
