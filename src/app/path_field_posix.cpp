// The path field as percent-encoded bytes: this system has no short form of a path.
#include "app/path_field.h"

namespace varn {
namespace {

// '%' has to be escaped for the encoding to be reversible: a path holding the text "%41" is
// written "%2541" and comes back as "%41", not as "A".
bool needsEscape(unsigned char c) {
    return c <= 0x20 || c == 0x7F || c == '%' || c >= 0x80;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string encodePathField(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        // Unsigned, so that c >> 4 stays within 0 to 15 for bytes from 0x80 on; a negative char
        // would index before kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (needsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string decodeUtf8PathField(std::string_view field) {
    // The path is its bytes here, and the field's UTF-8 bytes are those.
    return decodePathField(field);
}

std::string decodePathField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Both digits must lie inside the field: in "a%4" the test is 1 + 2 < 3, which fails, and
        // the '%' is kept as it is.
        if (field[i] == '%' && i + 2 < field.size()) {
            const int hi = hexValue(field[i + 1]);
            const int lo = hexValue(field[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Steps over the digits, and the loop steps over the '%', so a decoded byte is
                // never read as the start of another escape.
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::filesystem::path longPathForm(const std::filesystem::path& path) {
    return path;
}

}  // namespace varn
