/*
 * Reads a folder's entry names and selects bitmap names from them. Matching, ordering and lookup
 * all compare through foldCase, so they agree on which names differ only by letter case.
 * pictureCatalogue works on the names it is given and does not touch the disk, while
 * findEntryIgnoringCase reads the folder itself.
 */
#include "pictures/picture_catalogue.h"

#include <algorithm>

#include "unitfile/file_access.h"
#include "unitfile/path_text.h"

namespace varn {
namespace {

constexpr std::size_t kMaxCatalogueNameLength = 11;  // "UNIT" + three characters + ".BMP"

// Only a to z change. Going through unsigned char makes bytes from 0x80 up sort after ASCII,
// whether or not char is signed.
unsigned char foldCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldCase(x) == foldCase(y);
           });
}

// The order the game's file system lists a folder in: case folded first, the bytes break ties.
bool listedBefore(const std::string& a, const std::string& b) {
    const bool foldedLess =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [](char x, char y) { return foldCase(x) < foldCase(y); });
    if (foldedLess) return true;
    // Here a is not less than b when folded, so unequal names mean that b comes first. Only names
    // differing in case alone reach the byte comparison, where "A.BMP" precedes "a.bmp" (0x41 <
    // 0x61).
    if (!equalIgnoringCase(a, b)) return false;
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

std::vector<std::string> folderEntryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the loop without throwing.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(textOfPath(it->path().filename()));
    return names;
}

bool matchesBmpPattern(std::string_view name) {
    constexpr std::string_view kSuffix = ".BMP";
    return name.size() >= kSuffix.size() &&
           equalIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

std::vector<std::string> pictureCatalogue(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& n) { return !matchesBmpPattern(n); });
    std::sort(names.begin(), names.end(), listedBefore);
    std::vector<std::string> items;
    // "UNITABC.BMP" (11 bytes) gives "ABC", "UNIT1.BMP" gives "1.B", and ".BMP" gives an empty
    // item.
    for (const std::string& n : names)
        if (n.size() <= kMaxCatalogueNameLength)
            items.push_back(n.size() > 4 ? n.substr(4, 3) : std::string());
    return items;
}

std::optional<std::filesystem::path> findEntryIgnoringCase(const std::filesystem::path& folder,
                                                           std::string_view name) {
    if (somethingExists(folder / std::string(name))) return folder / std::string(name);
    std::vector<std::string> names = folderEntryNames(folder);
    // Sorting makes the choice among several matches independent of the order the directory is
    // read in.
    std::sort(names.begin(), names.end(), listedBefore);
    for (const std::string& n : names)
        if (equalIgnoringCase(n, name)) return folder / n;
    return std::nullopt;
}

}  // namespace varn
