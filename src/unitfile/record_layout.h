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

// The groups the window arranges its fields in, in the window's order.
enum class FieldGroup : std::uint8_t {
    Basic,         // 基本
    DefenceSight,  // 防御・視界
    CarrySupply,   // 搭載・補給
    Movement,      // 移動
    Weapon1,       // 武器1 … 武器5 follow in order
    Weapon2,
    Weapon3,
    Weapon4,
    Weapon5,
    Packs,    // 武装パック
    Nations,  // 所属国
};
inline constexpr int kFieldGroupCount = 11;
std::string_view fieldGroupLabel(FieldGroup group);  // UTF-8

// One field of a unit record and the control that shows it. Bytes listed in alsoLowByteAt
// receive the value's low byte on every commit and are never shown.
//
// key is the field's stable ASCII name, a contract with the files and scripts that use it: never
// renamed. label names the field alone (qualified by its group where the caption alone is
// ambiguous: "武器3 空", "移動 湖"); caption is what the window writes beside or above the control
// (a column heading, a check box's text); hint is the control's tooltip. All UTF-8.
struct FieldDef {
    std::string_view control;
    std::uint16_t offset = 0;
    FieldEncoding encoding = FieldEncoding::Byte;
    // The one limit of a number field's value, for every way of editing it (the window's confirm,
    // the unit table, bulk edits, varn-unit load): the most its edit box's digits can hold within
    // the field's bytes. 0 for a field without an edit box of digits.
    std::uint16_t maximum = 0;
    std::uint8_t cap = 0;  // digit cap of the edit box (the digits of maximum), 0 for no rule
    std::uint8_t bit = 0;  // for Bit fields
    std::array<std::uint16_t, 2> alsoLowByteAt = {0, 0};
    std::uint8_t alsoCount = 0;
    std::string_view key;
    std::string_view label;
    std::string_view caption;
    std::string_view hint;
    FieldGroup group = FieldGroup::Basic;
};

// The bytes a field covers from its offset: 41 for texts, 2 for 16-bit values, else 1.
std::size_t fieldSize(const FieldDef& def);

// Every field of the record, in the order a unit is shown.
std::span<const FieldDef> recordLayout();

// The field shown by a control, or with a key; nullptr for none.
const FieldDef* fieldForControl(std::string_view control);
const FieldDef* fieldForKey(std::string_view key);

// Offsets within a record that no field covers; a commit takes them from the shown record.
const std::vector<std::uint16_t>& unmappedOffsets();

// Offsets of the bit-set bytes; a commit starts each of them from 0.
const std::vector<std::uint16_t>& bitSetOffsets();

// Record texts: the bytes before the first NUL, at most the field's size.
std::string_view textField(std::span<const std::uint8_t> bytes);

}  // namespace varn
