#pragma once

#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

namespace varn::cli {

// Exit statuses of varn-unit.
inline constexpr int kSuccess = 0;
inline constexpr int kDifferent = 1;  // diff found differences, check found something to report
inline constexpr int kRefused = 2;    // bad usage or refused input

using Args = std::vector<std::string_view>;  // the arguments after the command's name

struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

struct Command {
    std::string_view name;
    std::string_view summary;  // one line for the list of commands, Japanese
    std::string_view help;     // the command's --help, Japanese, ending in a line break
    int (*run)(const Args& args, Io& io);
};

// Every command, in the order the help lists them.
std::span<const Command> commands();

// The whole program: argv without the program's name.
int runVarnUnit(const Args& args, Io& io);

int runFields(const Args& args, Io& io);
int runDiff(const Args& args, Io& io);
int runDsb(const Args& args, Io& io);
int runCheck(const Args& args, Io& io);
int runDump(const Args& args, Io& io);
int runNations(const Args& args, Io& io);
int runLoad(const Args& args, Io& io);
int runPatch(const Args& args, Io& io);

}  // namespace varn::cli
