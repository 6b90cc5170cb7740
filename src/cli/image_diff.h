#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/image_comparison.h"

namespace varn::cli {

struct Io;
struct ParsedArgs;

enum class DiffFormat { Text, Csv, Json };
std::optional<DiffFormat> diffFormatNamed(std::string_view name);  // "text", "csv", "json"

// The --format option of a command that lists differences (text when absent); nothing, and a
// message on io.err, for an unknown format.
std::optional<DiffFormat> formatOption(const ParsedArgs& parsed, std::string_view command, Io& io);

// Writes a comparison in a format; nameA and nameB are the files' names as given.
void writeComparison(std::ostream& out, const Comparison& c, DiffFormat format,
                     std::string_view nameA, std::string_view nameB);

}  // namespace varn::cli
