// Shift-JIS texts from the data file and UTF-8 texts from the user: every byte string decodes to
// valid UTF-8, and whatever encodes comes back unchanged when decoded.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "unitfile/sjis_codec.h"

namespace {

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varn;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string decoded = decodeSjis(bytes);
    FUZZ_CHECK(validUtf8(decoded));
    if (const auto again = encodeSjis(decoded)) FUZZ_CHECK(decodeSjis(*again) == decoded);

    // The same bytes taken as what a person typed.
    if (const auto encoded = encodeSjis(bytes)) {
        FUZZ_CHECK(decodeSjis(*encoded) == bytes);
        FUZZ_CHECK(encoded->size() <= bytes.size());
    }
    return 0;
}
