/*
 * Reads the one-line settings text into a SettingsRecord, writes it back, and resolves the path it
 * names. Parsing moves a single position through the text, first over six comma-separated numbers
 * and then over an optional path field, and gives up at the first number that does not fit the
 * form. Writing relative to a folder starts from the full line and cuts the folder off its end;
 * expandSettingsPath undoes that by joining the path to the folder again. No state is kept between
 * calls.
 */
#include "app/settings_file.h"

#include <array>
#include <climits>

#include "app/path_field.h"
#include "unitfile/path_text.h"

namespace varn {
namespace {

// The characters scanf treats as white space in the C locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void skipBlanks(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && isBlank(s[pos])) ++pos;
}

// One "%d": blanks, an optional sign, at least one digit. Nothing for a missing or overflowing
// number; a number past INT_MAX has no defined value in scanf, so it is refused here.
std::optional<int> readNumber(std::string_view s, std::size_t& pos) {
    skipBlanks(s, pos);
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    const std::size_t first = pos;
    long long value = 0;
    bool tooLarge = false;
    for (; pos < s.size() && isDigit(s[pos]); ++pos) {
        // Once the number is too large the digits are still passed over but no longer added, so
        // value cannot overflow however many digits follow.
        if (!tooLarge) value = value * 10 + (s[pos] - '0');
        // One more than INT_MAX is let through here because the sign is applied later:
        // "-2147483648" is valid, while "2147483648" is refused by the range check at the end.
        if (value > static_cast<long long>(INT_MAX) + 1) tooLarge = true;
    }
    if (pos == first || tooLarge) return std::nullopt;
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

std::optional<SettingsRecord> parseSettingsLine(std::string_view text) {
    // A file saved as UTF-8 with a byte order mark (Notepad) proves its path UTF-8.
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    const bool utf8 = text.starts_with(kUtf8Mark);
    if (utf8) text.remove_prefix(kUtf8Mark.size());
    // Measured after the byte order mark is removed, so the mark does not count towards the limit.
    const bool longer = text.size() > kSettingsReadLimit;
    const std::string_view s = text.substr(0, kSettingsReadLimit);

    std::array<int, 6> numbers{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            // No blanks are skipped before a comma, only before a number: "1, 2" goes on, "1 ,2"
            // is refused.
            if (pos >= s.size() || s[pos] != ',') return std::nullopt;
            ++pos;
        }
        const auto n = readNumber(s, pos);
        if (!n) return std::nullopt;
        numbers[i] = *n;
    }

    SettingsRecord r;
    r.left = numbers[0];
    r.top = numbers[1];
    r.height = numbers[2];
    r.width = numbers[3];
    r.showHints = numbers[4] != 0;
    r.suppressNewUnitWarning = numbers[5] != 0;

    if (pos < s.size() && s[pos] == ',') {
        ++pos;
        skipBlanks(s, pos);
        const std::size_t first = pos;
        while (pos < s.size() && !isBlank(s[pos]) && s[pos] != '\0') ++pos;
        // The field was cut only if it runs to the limit and the next character would have
        // continued it. Reading text[pos] is in range because longer means text goes on past s. A
        // path that ends exactly at the limit, with a line break after it, is kept.
        const bool cut = pos == s.size() && longer && !isBlank(text[pos]) && text[pos] != '\0';
        const std::string_view field = s.substr(first, pos - first);
        if (!cut) r.path = utf8 ? decodeUtf8PathField(field) : decodePathField(field);
    }
    return r;
}

std::string formatSettingsLine(const SettingsRecord& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.height) +
           "," + std::to_string(r.width) + "," + (r.showHints ? "1" : "0") + "," +
           (r.suppressNewUnitWarning ? "1" : "0") + "," + encodePathField(r.path);
}

std::string formatSettingsLine(const SettingsRecord& r, const std::filesystem::path& folder) {
    std::string line = formatSettingsLine(r);
    if (r.path.empty() || folder.empty()) return line;
    const std::filesystem::path file = pathFromText(r.path);
    std::filesystem::path base = folder.lexically_normal();
    // A folder given as "/games/v/" has an empty last part after normalizing; its parent is
    // "/games/v", without the separator that is looked for below.
    if (base.filename().empty()) base = base.parent_path();
    const std::filesystem::path inside = file.lexically_normal().lexically_relative(base);
    // Compared by path parts and not by text, so "/games/v2/Unit.vz4" does not count as inside
    // "/games/v": its relative form starts with "..". This result only decides; the text written
    // is cut from the encoded field.
    if (inside.empty() || !file.is_absolute() || *inside.begin() == "..") return line;
    // The field's own form of both (the short form on Windows), the folder's cut off the file's.
    const std::string fileField = encodePathField(r.path);
    const std::string folderField = encodePathField(textOfPath(base));
    // The encoded forms can still differ where the normalized paths agree, for example when r.path
    // holds a "..", or the folder may have no encoded form. The full path is kept then. The size
    // test also makes sure that something is left after the separator.
    if (folderField.empty() || fileField.size() <= folderField.size() + 1 ||
        fileField.compare(0, folderField.size(), folderField) != 0)
        return line;
    const char separator = fileField[folderField.size()];
    if (separator != '/' && separator != '\\') return line;
    // The path field is the last thing in the line, so removing its length leaves the six numbers
    // and their commas. With "/games/v/Unit.vz4" and "/games/v", 8 characters and the separator go
    // and "Unit.vz4" stays.
    return line.substr(0, line.size() - fileField.size()) +
           fileField.substr(folderField.size() + 1);
}

std::filesystem::path expandSettingsPath(std::string_view path, const std::filesystem::path& base) {
    if (path.empty()) return {};
    const std::filesystem::path p = pathFromText(path);
    // Normalizing works on the text alone: the file need not exist and links are not followed.
    return (p.is_absolute() ? p : base / p).lexically_normal();
}

}  // namespace varn
