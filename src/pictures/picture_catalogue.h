#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varn {

// The names of every entry of a folder (files, folders, links alike), as bytes, in no particular
// order. A folder that is missing or cannot be read has none.
std::vector<std::string> folderEntryNames(const std::filesystem::path& folder);

// True for a name the pattern "*.BMP" matches, without regard to letter case.
bool matchesBmpPattern(std::string_view name);

// The battle picture catalogue from a folder's entry names: the names matching "*.BMP", sorted
// as the game's file system lists them (letter case folded, then by bytes), and of each name of at
// most 11 bytes its bytes 5 … 7 (1-based; fewer when the name is shorter). Duplicates are kept.
std::vector<std::string> pictureCatalogue(std::vector<std::string> names);

// The entry of folder called name: the exact name when something exists under it, otherwise the
// first entry, in catalogue order, whose name equals it without regard to letter case.
std::optional<std::filesystem::path> findEntryIgnoringCase(const std::filesystem::path& folder,
                                                           std::string_view name);

}  // namespace varn
