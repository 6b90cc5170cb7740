// A difference file applied to a backup: the result has the image's size or nothing, and making
// the difference of that result against the same backup gives back the file's first n bytes.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "transfer/difference_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varn;
    // The first four bytes choose the image size and where the backup ends; the rest is split
    // into the backup and the difference file.
    if (size < 4) return 0;
    const std::size_t rest = size - 4;
    const std::size_t n = (data[0] | (data[1] << 8)) % (rest + 2);
    const std::size_t cut = rest == 0 ? 0 : (data[2] | (data[3] << 8)) % (rest + 1);
    const std::span<const std::uint8_t> backup(data + 4, cut);
    const std::span<const std::uint8_t> difference(data + 4 + cut, rest - cut);

    const auto image = applyDifference(backup, difference, n);
    FUZZ_CHECK(image.has_value() == (backup.size() >= n && difference.size() >= n));
    if (!image) return 0;
    FUZZ_CHECK(image->size() == n);
    for (std::size_t i = 0; i < n; ++i)
        FUZZ_CHECK((*image)[i] == static_cast<std::uint8_t>(backup[i] ^ ~difference[i]));

    const auto remade = makeDifference(backup, *image);
    FUZZ_CHECK(remade.has_value());
    FUZZ_CHECK(std::equal(remade->begin(), remade->end(), difference.begin(),
                          difference.begin() + static_cast<std::ptrdiff_t>(n)));
    // An unchanged image differs from its backup nowhere: all 0xFF.
    const auto none = makeDifference(backup, backup.first(n));
    FUZZ_CHECK(none && std::all_of(none->begin(), none->end(), [](auto b) { return b == 0xFF; }));
    FUZZ_CHECK(!makeDifference(backup.first(cut / 2), backup) || cut == 0);
    return 0;
}
