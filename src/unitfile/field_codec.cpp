/*
 * Reads and writes single fields of a fixed-size unit record, with the FieldDef giving the offset
 * and the encoding. decodeField and encodeField switch on the same encodings and use the code
 * tables to map list items to bytes. Neither reports an error: values without a list item become
 * -1 on reading, and numbers that are too wide lose their upper bits on writing.
 */
#include "unitfile/field_codec.h"

#include <algorithm>
#include <cassert>

#include "unitfile/code_tables.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

// The low byte comes first: 0x2C followed by 0x01 is 300.
unsigned word(std::span<const std::uint8_t> r, std::size_t offset) {
    return static_cast<unsigned>(r[offset] | (r[offset + 1] << 8));
}

void putWord(std::span<std::uint8_t> r, std::size_t offset, long long value) {
    r[offset] = static_cast<std::uint8_t>(value & 0xFF);
    r[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Keeps the other places that repeat this field's low byte in step with it; alsoCount may be 0.
void putLowBytes(std::span<std::uint8_t> r, const FieldDef& def, long long value) {
    for (int a = 0; a < def.alsoCount; ++a)
        r[def.alsoLowByteAt[static_cast<std::size_t>(a)]] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

FieldValue decodeField(std::span<const std::uint8_t> r, const FieldDef& def) {
    assert(r.size() == kRecordSize);
    FieldValue v;
    const std::uint8_t byte = r[def.offset];
    switch (def.encoding) {
        case FieldEncoding::Text:
            v.text = std::string(textField(r.subspan(def.offset, kTextFieldSize)));
            break;
        case FieldEncoding::Byte:
            v.number = byte;
            break;
        case FieldEncoding::Word:
            v.number = word(r, def.offset);
            break;
        case FieldEncoding::UnitType:
            // The index is the byte itself, so the size check keeps later lookups inside the list.
            v.item = byte < kUnitTypeItems.size() ? byte : -1;
            break;
        case FieldEncoding::StyleCode:
            v.number = word(r, def.offset);
            v.text = threeDigitCode(static_cast<int>(v.number));
            break;
        case FieldEncoding::RideType:
            v.number = byte;
            // number keeps the raw byte as well, so a value outside the list can still be shown
            // when item is -1.
            v.item = rideItemForValue(byte).value_or(-1);
            break;
        case FieldEncoding::WeaponType:
            v.item = weaponItemForCode(byte);
            break;
        case FieldEncoding::Bit:
            // Shifting brings the wanted bit to the lowest place: 0x28 with bit 3 gives 5, whose
            // lowest bit is 1.
            v.flag = (byte >> def.bit) & 1;
            break;
    }
    return v;
}

void encodeField(std::span<std::uint8_t> r, const FieldDef& def, const FieldValue& v) {
    assert(r.size() == kRecordSize);
    switch (def.encoding) {
        case FieldEncoding::Text: {
            // One byte of the field is held back for the NUL written below, which therefore stays
            // inside the field even for the longest text.
            const std::string_view cut = firstBytes(v.text, kTextFieldSize - 1);
            std::copy(cut.begin(), cut.end(), r.begin() + def.offset);
            r[def.offset + cut.size()] = 0;
            break;
        }
        case FieldEncoding::Byte:
            r[def.offset] = static_cast<std::uint8_t>(v.number & 0xFF);
            putLowBytes(r, def, v.number);
            break;
        case FieldEncoding::Word:
            putWord(r, def.offset, v.number);
            break;
        case FieldEncoding::UnitType:
            // No selection, -1, is stored as 255, which decodeField reads as -1 again.
            r[def.offset] = static_cast<std::uint8_t>(v.item & 0xFF);
            break;
        case FieldEncoding::StyleCode: {
            // Only text is used, not number. Text that is not a plain decimal stores 0, and
            // "70000" keeps its low 16 bits, 4464.
            const long long number = decimalOrZero(v.text);
            putWord(r, def.offset, number);
            putLowBytes(r, def, number);
            break;
        }
        case FieldEncoding::RideType:
            r[def.offset] = rideValueForItem(v.item);
            break;
        case FieldEncoding::WeaponType:
            // "不明" and no selection both store 0, so encoding a decoded unknown code replaces it.
            r[def.offset] = weaponCodeForItem(v.item);
            break;
        case FieldEncoding::Bit: {
            // The mask has one bit set, 0x08 for bit 3, so the flags sharing this byte keep their
            // values.
            const auto mask = static_cast<std::uint8_t>(1u << def.bit);
            r[def.offset] =
                static_cast<std::uint8_t>(v.flag ? r[def.offset] | mask : r[def.offset] & ~mask);
            break;
        }
    }
}

}  // namespace varn
