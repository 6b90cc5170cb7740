#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varn {

// Only this much of the settings file is read; a real settings line is well under 1 KiB.
inline constexpr std::size_t kSettingsReadLimit = std::size_t{64} << 10;

// The one line of "KWCFG.DAT": "%d,%d,%d,%d,%d,%d,%s". Height comes before width.
struct SettingsRecord {
    int left = 0;
    int top = 0;
    int height = 0;
    int width = 0;
    bool showHints = false;
    bool suppressNewUnitWarning = false;
    std::string path;  // field 7 decoded: path bytes as written (relative or full), empty for none

    bool operator==(const SettingsRecord&) const = default;
};

// Reads the line as scanf("%d,%d,%d,%d,%d,%d,%s") would: each number may follow blanks and
// carries an optional sign and at least one digit; the commas follow the numbers directly. Nothing
// when the six numbers cannot all be read or one does not fit in 32 bits (an empty text
// included). A flag is on when its number is not 0. The path is what follows the sixth comma,
// after blanks, up to the next blank, NUL or the end, with %XX decoded; no comma after the sixth
// number leaves it empty. Only the first kSettingsReadLimit bytes count; a path cut by that limit
// is dropped rather than taken as the name of some other file. A UTF-8 byte order mark before the
// line is skipped and makes the path UTF-8 (see decodeUtf8PathField).
std::optional<SettingsRecord> parseSettingsLine(std::string_view text);

// The line for record, without a line terminator; flags are written as 1 or 0 and the path is
// encoded so that the line is plain ASCII without blanks.
std::string formatSettingsLine(const SettingsRecord& record);
// The same, with a full path inside folder written relative to it (as the path field writes
// both), so that a copy of the folder with its settings names its own file, not this one.
std::string formatSettingsLine(const SettingsRecord& record, const std::filesystem::path& folder);

// The full path named by a path field: a relative one is taken against base (the settings'
// folder, which for settings in the working folder is the current folder at start-up); an empty
// one stays empty.
std::filesystem::path expandSettingsPath(std::string_view path, const std::filesystem::path& base);

}  // namespace varn
