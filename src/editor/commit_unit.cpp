#include <algorithm>
#include <cassert>

#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

void putLowBytes(std::span<std::uint8_t> d, const FieldDef& s, long long value) {
    for (int a = 0; a < s.alsoCount; ++a)
        d[s.alsoLowByteAt[static_cast<std::size_t>(a)]] = static_cast<std::uint8_t>(value & 0xFF);
}

void putWord(std::span<std::uint8_t> d, std::size_t offset, long long value) {
    d[offset] = static_cast<std::uint8_t>(value & 0xFF);
    d[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// At most 40 bytes of the text, whole characters only, and a NUL; the field's bytes after the
// NUL keep what d held.
void putText(std::span<std::uint8_t> d, std::size_t offset, std::string_view bytes) {
    const std::string_view cut = firstBytes(bytes, kTextFieldSize - 1);
    std::copy(cut.begin(), cut.end(), d.begin() + static_cast<std::ptrdiff_t>(offset));
    d[offset + cut.size()] = 0;
}

}  // namespace

void TVarn_Main::commitUnit(std::span<std::uint8_t> d) const {
    assert(image && d.size() == kRecordSize);
    for (std::uint16_t offset : bitSetOffsets()) d[offset] = 0;

    for (const BoundField& f : bound_) {
        const FieldDef& s = *f.def;
        switch (s.encoding) {
            case FieldEncoding::Text:
                putText(d, s.offset, static_cast<const EditBox&>(*f.control).text());
                break;
            case FieldEncoding::Byte: {
                const long long v = decimalOrZero(static_cast<const EditBox&>(*f.control).text());
                d[s.offset] = static_cast<std::uint8_t>(v & 0xFF);
                putLowBytes(d, s, v);
                break;
            }
            case FieldEncoding::Word:
                putWord(d, s.offset, decimalOrZero(static_cast<const EditBox&>(*f.control).text()));
                break;
            case FieldEncoding::UnitType:
                d[s.offset] = static_cast<std::uint8_t>(
                    static_cast<const ComboList&>(*f.control).index() & 0xFF);
                break;
            case FieldEncoding::StyleCode: {
                // An empty text (no selection, or an empty item) stands for the code the last
                // show found no picture for.
                const std::string_view chosen = static_cast<const ComboList&>(*f.control).text();
                const long long v =
                    decimalOrZero(chosen.empty() ? std::string_view(unmatchedStyleText) : chosen);
                putWord(d, s.offset, v);
                putLowBytes(d, s, v);
                break;
            }
            case FieldEncoding::RideType:
                d[s.offset] = rideValueForItem(static_cast<const ComboList&>(*f.control).index());
                break;
            case FieldEncoding::WeaponType:
                d[s.offset] = weaponCodeForItem(static_cast<const ComboList&>(*f.control).index());
                break;
            case FieldEncoding::Bit:
                if (static_cast<const CheckBox&>(*f.control).checked())
                    d[s.offset] = static_cast<std::uint8_t>(d[s.offset] | (1u << s.bit));
                break;
        }
    }

    const auto shown = image->record(currentUnit);
    for (std::uint16_t offset : unmappedOffsets()) d[offset] = shown[offset];
}

}  // namespace varn
