#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unitfile/result.h"

namespace varn {

// The unit table window's settings, kept in "KWTABLE.DAT" beside "KWCFG.DAT" (which keeps its
// one line). Lines of "name=value":
//   open=1                      the table was open when the editor closed
//   place=left,top,width,height its frame on the screen
//   order=key,key,…             the columns in the order shown, by their keys
//   hidden=key,key,…            the columns hidden
// Unknown names and malformed lines are skipped, so an older or newer editor reads what it knows.
inline constexpr std::string_view kTableSettingsName = "KWTABLE.DAT";

struct TableSettings {
    bool open = false;
    std::optional<std::array<int, 4>> place;
    std::vector<std::string> order;
    std::vector<std::string> hidden;

    bool operator==(const TableSettings&) const = default;
};

TableSettings parseTableSettings(std::string_view text);
std::string formatTableSettings(const TableSettings& settings);

// Reads the file (a missing or unreadable one gives the defaults) and writes it safely, never
// through a link, and only when it does not already hold those settings.
TableSettings readTableSettings(const std::filesystem::path& path);
Status writeTableSettings(const std::filesystem::path& path, const TableSettings& settings);

}  // namespace varn
