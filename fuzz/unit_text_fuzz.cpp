// Clipboard texts: a parse changes the record only when it decodes, decodes only a marked text,
// touches only the bytes its pairs cover, and a full text comes back from the record unchanged.
// A unit's lines of text change the record only when read whole, and read back as they are
// written again.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "transfer/clipboard_text.h"
#include "transfer/unit_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varn;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::array<std::uint8_t, kUnitTextBytes> record;
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 37);
    const auto before = record;

    {
        auto lines = record;
        const auto r = parseUnitBlock(text, std::span(lines).first(kRecordSize));
        if (r.parse != UnitBlockParse::Decoded) {
            FUZZ_CHECK(lines == before);
            FUZZ_CHECK((r.parse == UnitBlockParse::Refused) == !r.reason.empty());
        } else {
            auto again = before;
            const std::string written = formatUnitBlock(std::span(lines).first(kRecordSize), 1);
            FUZZ_CHECK(parseUnitBlock(written, std::span(again).first(kRecordSize)).parse ==
                       UnitBlockParse::Decoded);
            FUZZ_CHECK(formatUnitBlock(std::span(again).first(kRecordSize), 1) == written);
        }
    }

    const UnitTextParse result = parseUnitText(text, record);
    if (result != UnitTextParse::Decoded) {
        FUZZ_CHECK(record == before);
        FUZZ_CHECK((result == UnitTextParse::NotUnitText) != text.starts_with(kUnitTextMarker));
        return 0;
    }
    FUZZ_CHECK(text.starts_with(kUnitTextMarker));

    std::string_view digits = text.substr(kUnitTextMarker.size());
    while (!digits.empty() &&
           std::string_view(" \t\r\n").find(digits.back()) != std::string_view::npos)
        digits.remove_suffix(1);
    const std::size_t pairs = (digits.size() + 1) / 2;
    FUZZ_CHECK(pairs >= 1 && pairs <= kUnitTextBytes);
    FUZZ_CHECK(std::equal(record.begin() + static_cast<std::ptrdiff_t>(pairs), record.end(),
                          before.begin() + static_cast<std::ptrdiff_t>(pairs)));

    // The record's text repeats every pair read, in upper case; a single last digit is its low
    // nibble.
    const std::string formatted = formatUnitText(record);
    FUZZ_CHECK(formatted.size() == kUnitTextLength);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const bool lone = digits.size() % 2 == 1 && i == digits.size() - 1;
        const char got = formatted[kUnitTextMarker.size() + 2 * (i / 2) + (lone ? 1 : i % 2)];
        FUZZ_CHECK(got == std::toupper(static_cast<unsigned char>(digits[i])));
    }
    std::array<std::uint8_t, kUnitTextBytes> again{};
    FUZZ_CHECK(parseUnitText(formatted, again) == UnitTextParse::Decoded);
    FUZZ_CHECK(again == record);
    return 0;
}
