/*
 * Keeps the table's settings as a small text file of name=value lines. Reading takes the head of
 * the file and parses it line by line, leniently: what is not understood is passed over, and an
 * unreadable file gives default settings. Writing formats the whole text first, compares it with
 * what the file holds, and hands it to writeOwnFile only when the two differ. The parser and the
 * formatter must agree on the names and the comma-separated lists.
 */
#include "app/table_settings.h"

#include <algorithm>
#include <charconv>

#include "unitfile/file_access.h"

namespace varn {
namespace {

// Used both for reading the settings and for the comparison before a write.
constexpr std::size_t kReadLimit = std::size_t{64} << 10;

std::vector<std::string> splitKeys(std::string_view value) {
    std::vector<std::string> keys;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view key = value.substr(0, comma);
        // Empty pieces are dropped, so "a,,b," gives the two keys a and b, and an empty value
        // gives no keys.
        if (!key.empty()) keys.emplace_back(key);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return keys;
}

// Gives a place only when all four numbers are good, so a half-read one is never used.
std::optional<std::array<int, 4>> parsePlace(std::string_view value) {
    std::array<int, 4> place{};
    const char* p = value.data();
    const char* end = value.data() + value.size();
    for (std::size_t i = 0; i < place.size(); ++i) {
        if (i > 0) {
            if (p == end || *p != ',') return std::nullopt;
            ++p;
        }
        // from_chars takes a minus sign but no plus sign or blanks, and reports a number too large
        // for int as an error. So "-8,20,800,600" is read, and "8, 20,800,600" is refused.
        const auto [next, ec] = std::from_chars(p, end, place[i]);
        if (ec != std::errc()) return std::nullopt;
        p = next;
    }
    // Nothing may follow the fourth number. The last two must be positive, while the first two may
    // be zero or negative.
    if (p != end || place[2] <= 0 || place[3] <= 0) return std::nullopt;
    return place;
}

// Keys are written as they are, so a key must hold no comma or line break if splitKeys is to give
// the same list back.
std::string joinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) {
        if (!out.empty()) out += ',';
        out += k;
    }
    return out;
}

}  // namespace

TableSettings parseTableSettings(std::string_view text) {
    TableSettings s;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // Without a further line break the rest of the text is used up, so a last line without one
        // is still read and the loop ends.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // Accepts lines ending in CR LF; a CR left in place would become part of the last key or
        // spoil the place.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        // Each name is handled on its own, so the order of lines is free and a repeated name
        // replaces the earlier value. A later malformed place therefore clears an earlier good
        // one.
        if (name == "open") s.open = value == "1";
        if (name == "place") s.place = parsePlace(value);
        if (name == "order") s.order = splitKeys(value);
        if (name == "hidden") s.hidden = splitKeys(value);
    }
    return s;
}

std::string formatTableSettings(const TableSettings& s) {
    std::string out = std::string("open=") + (s.open ? "1" : "0") + "\n";
    // No line is written for an unset place, since an empty value would not parse as one.
    if (s.place) {
        const auto& p = *s.place;
        out += "place=" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
               std::to_string(p[2]) + "," + std::to_string(p[3]) + "\n";
    }
    out += "order=" + joinKeys(s.order) + "\n";
    out += "hidden=" + joinKeys(s.hidden) + "\n";
    return out;
}

TableSettings readTableSettings(const std::filesystem::path& path) {
    const auto bytes = readFileHead(path, kReadLimit);
    if (!bytes) return {};
    const auto& b = bytes.value();
    return parseTableSettings(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

Status writeTableSettings(const std::filesystem::path& path, const TableSettings& settings) {
    const std::string text = formatTableSettings(settings);
    // Only a view of text, which must stay alive and unchanged until the write is done.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // A file that already holds these settings is left as it is: nothing to write, nothing to
    // lose. What a link in its place names is never looked at.
    if (!isLink(path)) {
        const auto held = readFileHead(path, kReadLimit);
        // Comparing both ranges by their ends also compares the lengths, so a file that merely
        // begins with this text is written anew. A file that cannot be read goes on to the write
        // as well.
        if (held && std::equal(held.value().begin(), held.value().end(), bytes.begin(), bytes.end()))
            return Ok{};
    }
    return writeOwnFile(path, bytes);
}

}  // namespace varn
