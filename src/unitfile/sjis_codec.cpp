/*
 * Converts between CP932 and UTF-8 around the detail helpers: decoding replaces what it cannot
 * read, while encoding refuses the whole text.
 */
#include "unitfile/sjis_codec.h"

#include <algorithm>

#include "unitfile/sjis_conversion.h"

namespace varn {
namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string decodeSjis(std::string_view bytes) {
    if (isAscii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    while (!bytes.empty()) {
        std::size_t consumed = 0;
        if (detail::sjisToUtf8(bytes, out, consumed)) break;
        out += "\xEF\xBF\xBD";
        // Dropping one byte beyond consumed makes each failed pass shorten the input, so the loop
        // ends even when consumed is 0.
        bytes.remove_prefix(std::min(bytes.size(), consumed + 1));
    }
    return out;
}

std::optional<std::string> encodeSjis(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    std::string out;
    if (!detail::utf8ToSjis(utf8, out)) return std::nullopt;
    // Catches characters converted to a mere near match: the bytes must decode to the very same
    // text.
    if (decodeSjis(out) != utf8) return std::nullopt;
    return out;
}

}  // namespace varn
