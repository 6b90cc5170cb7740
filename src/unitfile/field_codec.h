#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "unitfile/record_layout.h"

namespace varn {

// A field's value as the window shows it. Which member holds it follows the field's encoding:
//   Text        text: the Shift-JIS bytes before the first NUL (all 41 when there is none)
//   Byte, Word  number: the stored number
//   UnitType    item: the list item the byte selects, -1 for 58 … 255
//   StyleCode   text: the three-digit picture code of the stored style number
//   RideType    item: the list item of the stored value, -1 for none; number: the stored value
//   WeaponType  item: the list item of the stored code ("不明" for an unknown one)
//   Bit         flag
struct FieldValue {
    std::string text;
    unsigned number = 0;
    int item = -1;
    bool flag = false;

    friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

// Reads one field of a 471-byte record.
FieldValue decodeField(std::span<const std::uint8_t> record, const FieldDef& def);

// Stores a value into one field of a 471-byte record by the commit's rules: a text keeps at most
// 40 bytes of whole characters and a NUL (the bytes after the NUL stay); a number (or a style
// code's number) is stored by its low 8 or 16 bits, its low byte also at the field's copies; a
// list item by the byte it stands for; a flag sets or clears its bit alone.
void encodeField(std::span<std::uint8_t> record, const FieldDef& def, const FieldValue& value);

}  // namespace varn
