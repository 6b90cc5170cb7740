#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "unitfile/file_access.h"
#include "unitfile/interrupted_write.h"
#include "unitfile/result.h"
#include "unitfile/unit_file_image.h"

namespace varn::cli {

// The arguments of a command: the positional ones, and the options that take a value, written
// "--format csv" or "--format=csv" (a later one wins). "-" alone is positional.
struct ParsedArgs {
    std::vector<std::string_view> positional;
    std::vector<std::pair<std::string_view, std::string_view>> options;
    std::optional<std::string_view> value(std::string_view option) const;
};
// Refused, with a message (Japanese), for an option not in valued or one without its value.
Result<ParsedArgs> parseArgs(std::span<const std::string_view> args,
                             std::span<const std::string_view> valued);
// The same for a command: a refusal is told on stderr as "varn-unit COMMAND: …".
std::optional<ParsedArgs> parseCommandArgs(std::span<const std::string_view> args,
                                           std::span<const std::string_view> valued,
                                           std::string_view command, Io& io);

// Files named on the command line, where "-" stands for standard input or output. A named file is
// read and written by the editor's own functions; standard input is held to the same sizes.

// "-" for standard input or output.
bool isStdio(std::string_view name);

// A unit data file as loadUnitImage reads it: refused when missing, not a regular file, shorter
// than 400 complete records or above 64 MiB, with a message naming the file and the reason. A
// file that a write ended midway left half-written is read as it is, and that is told on io.err
// as "varn-unit COMMAND: …" (a writer that holds the file's lock has put it right first). A
// command that reads many files passes one listing for them all (see CopyListing).
Result<UnitFileImage> loadUnitInput(std::string_view name, Io& io, std::string_view command,
                                    CopyListing* listing = nullptr);

// A whole file of minSize … maxSize bytes, as readWholeFile.
Result<std::vector<std::uint8_t>> readWholeInput(std::string_view name, std::istream& in,
                                                 std::size_t minSize, std::size_t maxSize);

// The first n bytes, as readFilePrefix: refused when it holds fewer.
Result<std::vector<std::uint8_t>> readInputPrefix(std::string_view name, std::istream& in,
                                                  std::size_t n);

// An output named on the command line ("-" for standard output), decided before the command
// reads anything, and after it takes the output's lock: a link the user named is followed then,
// to the file it names at that moment, and never again.
struct Output {
    std::string name;
    ChosenFile file;
};
Output chooseOutput(std::string_view name);

// Writes content to the chosen file with writeChosenFile (created or replaced, never through a
// link found there now, never over another file put in the place of the one chosen), or to out
// for "-".
Status writeOutput(const Output& output, std::ostream& out, std::span<const std::uint8_t> content);

// True when both name the same existing file; never for "-".
bool sameFile(std::string_view a, std::string_view b);

}  // namespace varn::cli
