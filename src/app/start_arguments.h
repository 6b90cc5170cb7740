#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace varn {

// What `varn-editor [FILE.vz4 | FOLDER]` was asked to do.
struct StartArguments {
    enum class Action { Run, Help, Version, Refused };
    Action action = Action::Run;
    std::optional<std::filesystem::path> target;  // the one argument: a data file or a game folder
    std::string problem;                          // for Refused, in Japanese
};

// Reads the arguments after the program name: "-h" or "--help", "--version", and at most one
// path; "--" ends the options, so that a path may start with "-". Any other option, or a second
// path, is refused.
StartArguments parseStartArguments(std::span<const char* const> args);

// The first line of --help, which a refused command line also shows.
inline constexpr char kStartUsageLine[] = "使い方: varn-editor [ファイル.vz4 | フォルダー]";

// The text of --help, ending in a line break.
std::string startUsage();

// The data file a start argument names: a folder stands for the game folder and names its
// "Unit.vz4" (or the one entry whose name differs from it only in case); anything else is the
// file itself. Relative paths are taken against base.
std::filesystem::path unitFileForArgument(const std::filesystem::path& argument,
                                          const std::filesystem::path& base);

}  // namespace varn
