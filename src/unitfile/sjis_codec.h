#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varn {

// Shift-JIS (code page 932) bytes to UTF-8. A byte sequence that is not valid CP932 becomes
// U+FFFD per offending byte, so every input decodes; the bytes themselves stay with the caller.
std::string decodeSjis(std::string_view bytes);

// UTF-8 to CP932 bytes. Empty when some character has no CP932 form or does not come back
// unchanged when the bytes are decoded again (so nothing is ever replaced silently).
std::optional<std::string> encodeSjis(std::string_view utf8);

// Cuts a byte string to at most n bytes; a double-byte character across the cut loses its tail,
// as the file's fixed-size fields do.
inline std::string_view firstBytes(std::string_view s, std::size_t n) {
    return s.substr(0, n);
}

}  // namespace varn
