#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace varn {

inline constexpr std::size_t kHeaderSize = 256;
inline constexpr std::size_t kRecordSize = 471;
inline constexpr int kUnitCount = 400;
inline constexpr std::size_t kCompleteFileSize = kHeaderSize + kUnitCount * kRecordSize;  // 188,656
inline constexpr int kNationCount = 12;
inline constexpr std::size_t kNationSlotSize = 16;
inline constexpr std::size_t kTextFieldSize = 41;  // at most 40 bytes of text and a NUL

inline constexpr std::size_t recordOffset(int index) {
    return kHeaderSize + kRecordSize * static_cast<std::size_t>(index);
}

enum class FieldEncoding : std::uint8_t {
    Text,        // 41-byte NUL-terminated Shift-JIS text, edit box
    Byte,        // 0 … 255, edit box
    Word,        // 16-bit little-endian, edit box
    UnitType,    // byte = item index of the list, 58 … 255 select nothing
    StyleCode,   // 16-bit style number shown as a three-digit picture code in the list
    RideType,    // single-bit value mapped to a list item
    WeaponType,  // code mapped to a list item, unknown codes to "不明"
    Bit,         // one bit of a bit set, check box; a commit rebuilds the whole byte
};

// One field of a unit record and the control that shows it. Bytes listed in alsoLowByteAt
// receive the value's low byte on every commit and are never shown.
struct FieldSpec {
    std::string_view control;
    std::uint16_t offset;
    FieldEncoding encoding;
    std::uint8_t cap = 0;  // digit cap of the edit box, 0 for no rule
    std::uint8_t bit = 0;  // for Bit fields
    std::array<std::uint16_t, 2> alsoLowByteAt = {0, 0};
    std::uint8_t alsoCount = 0;
};

// Every field of the record, in the order a unit is shown.
std::span<const FieldSpec> recordLayout();

// The field shown by a control, or nullptr.
const FieldSpec* fieldForControl(std::string_view control);

// Offsets within a record that no field covers; a commit takes them from the shown record.
const std::vector<std::uint16_t>& unmappedOffsets();

// Offsets of the bit-set bytes; a commit starts each of them from 0.
const std::vector<std::uint16_t>& bitSetOffsets();

// Record texts: the bytes before the first NUL, at most the field's size.
std::string_view textField(std::span<const std::uint8_t> bytes);

}  // namespace varn
