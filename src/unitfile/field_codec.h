#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <string_view>

#include "unitfile/code_tables.h"
#include "unitfile/record_layout.h"
#include "unitfile/sjis_codec.h"

namespace varn {

// A field's value as the window shows it. Which member holds it follows the field's encoding:
//   Text        text: the Shift-JIS bytes before the first NUL (all 41 when there is none)
//   Byte, Word  number: the stored number
//   UnitType    item: the list item the byte selects, -1 for 58 … 255
//   StyleCode   number: the stored style number, shown as its picture code threeDigitCode(number);
//               stored from text, the picture code chosen
//   RideType    item: the list item of the stored value, -1 for none; number: the stored value
//   WeaponType  item: the list item of the stored code ("不明" for an unknown one)
//   Bit         flag
// text is a view: decoded, into the record; to encode, into the caller's text. Neither copies.
struct FieldValue {
    std::string_view text;
    unsigned number = 0;
    int item = -1;
    bool flag = false;

    friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

// Reads one field of a 471-byte record. Inline: a show runs it for every field, so the compiler
// may fold it into the caller's own switch on the encoding.
inline FieldValue decodeField(std::span<const std::uint8_t> r, const FieldDef& def) {
    assert(r.size() == kRecordSize);
    FieldValue v;
    const std::uint8_t byte = r[def.offset];
    switch (def.encoding) {
        case FieldEncoding::Text:
            v.text = textField(r.subspan(def.offset, kTextFieldSize));
            break;
        case FieldEncoding::Byte:
            v.number = byte;
            break;
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode:
            v.number = static_cast<unsigned>(byte | (r[def.offset + 1] << 8));
            break;
        case FieldEncoding::UnitType:
            v.item = byte < kUnitTypeItems.size() ? byte : -1;
            break;
        case FieldEncoding::RideType:
            v.number = byte;
            v.item = rideItemForValue(byte).value_or(-1);
            break;
        case FieldEncoding::WeaponType:
            v.item = weaponItemForCode(byte);
            break;
        case FieldEncoding::Bit:
            v.flag = (byte >> def.bit) & 1;
            break;
    }
    return v;
}

// Stores a value into one field of a 471-byte record by the commit's rules: a text keeps at most
// 40 bytes of whole characters and a NUL (the bytes after the NUL stay); a number (or a style
// code's number) is stored by its low 8 or 16 bits, its low byte also at the field's copies; a
// list item by the byte it stands for; a flag sets or clears its bit alone. Inline, like
// decodeField: a commit runs it for every field.
namespace field_codec_detail {

inline void putWord(std::span<std::uint8_t> r, std::size_t offset, long long value) {
    r[offset] = static_cast<std::uint8_t>(value & 0xFF);
    r[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline void putLowBytes(std::span<std::uint8_t> r, const FieldDef& def, long long value) {
    for (int a = 0; a < def.alsoCount; ++a)
        r[def.alsoLowByteAt[static_cast<std::size_t>(a)]] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace field_codec_detail

inline void encodeField(std::span<std::uint8_t> r, const FieldDef& def, const FieldValue& v) {
    using namespace field_codec_detail;
    assert(r.size() == kRecordSize);
    switch (def.encoding) {
        case FieldEncoding::Text: {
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
            r[def.offset] = static_cast<std::uint8_t>(v.item & 0xFF);
            break;
        case FieldEncoding::StyleCode: {
            const long long number = decimalOrZero(v.text);
            putWord(r, def.offset, number);
            putLowBytes(r, def, number);
            break;
        }
        case FieldEncoding::RideType:
            r[def.offset] = rideValueForItem(v.item);
            break;
        case FieldEncoding::WeaponType:
            r[def.offset] = weaponCodeForItem(v.item);
            break;
        case FieldEncoding::Bit: {
            const auto mask = static_cast<std::uint8_t>(1u << def.bit);
            r[def.offset] =
                static_cast<std::uint8_t>(v.flag ? r[def.offset] | mask : r[def.offset] & ~mask);
            break;
        }
    }
}

}  // namespace varn
