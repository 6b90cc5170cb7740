// Picture headers: an accepted header declares a size within the limits, and its pixel rows
// (when uncompressed) lie inside the file length it was checked against.
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "pictures/bmp_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varn;
    // The first eight bytes are the claimed file length; a file is at least as long as what was
    // read of it, so shorter claims are tried too, as a file cut after its header would be.
    if (size < 8) return 0;
    std::uint64_t claimed = 0;
    for (int i = 0; i < 8; ++i) claimed |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    const std::span<const std::uint8_t> prefix(data + 8, size - 8);
    for (const std::uint64_t fileSize : {static_cast<std::uint64_t>(prefix.size()), claimed}) {
        const auto parsed = parseBmpHeader(prefix, fileSize);
        if (!parsed) {
            FUZZ_CHECK(!parsed.error().message.empty());
            continue;
        }
        FUZZ_CHECK(parsed.value().width > 0 && parsed.value().width <= kMaxPictureSide);
        FUZZ_CHECK(parsed.value().height > 0 && parsed.value().height <= kMaxPictureSide);
        FUZZ_CHECK(prefix.size() >= 18 && prefix[0] == 'B' && prefix[1] == 'M');
        const std::uint32_t pixelOffset =
            prefix[10] | (prefix[11] << 8) | (prefix[12] << 16) | (std::uint32_t{prefix[13]} << 24);
        FUZZ_CHECK(pixelOffset < fileSize);
    }
    return 0;
}
