// Patch files: any input is refused with a message or read; a patch read is written back to a
// text that reads as the same patch, and applies to a file without writing outside it.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "transfer/patch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varn;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = readPatch(text);
    if (!read) {
        FUZZ_CHECK(!read.error().message.empty());
        return 0;
    }
    const Patch& p = read.value();
    const auto again = readPatch(patchText(p));
    FUZZ_CHECK(again);
    FUZZ_CHECK(again.value().entries.size() == p.entries.size());
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        FUZZ_CHECK(again.value().entries[i].place == p.entries[i].place);
        FUZZ_CHECK(again.value().entries[i].before == p.entries[i].before);
        FUZZ_CHECK(again.value().entries[i].after == p.entries[i].after);
    }
    const std::vector<std::uint8_t> file(kCompleteFileSize, 0);
    const PatchApplication a = applyPatch(file, p, true);
    FUZZ_CHECK(a.image.size() == file.size());
    return 0;
}
