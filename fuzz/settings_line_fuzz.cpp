// The settings line: what parses must format to a plain ASCII line without blanks that parses
// back to the same record, and the path field's encoding must give back every byte string.
#include <cstdint>
#include <string>

#include "app/path_field.h"
#include "app/settings_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varn;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string encoded = encodePathField(text);
    for (const char c : encoded) FUZZ_CHECK(c > ' ' && c < 0x7F);
    FUZZ_CHECK(decodePathField(encoded) == text);
    (void)decodePathField(text);

    const auto record = parseSettingsLine(text);
    if (!record) return 0;
    const std::string line = formatSettingsLine(*record);
    for (const char c : line) FUZZ_CHECK(c > ' ' && c < 0x7F);
    if (line.size() > kSettingsReadLimit) return 0;
    const auto again = parseSettingsLine(line);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *record);
    return 0;
}
