/*
 * Turns the fields of a unit record into table cells and applies edited cells to a record,
 * choosing the treatment by each field's encoding. On the way in, a cell is parsed, compared with
 * the stored value, checked against the field's limits and only then written. Because the
 * comparison comes before the limits, a stored value outside them can be carried through a table
 * unchanged. Refusals travel back as Japanese text, and the record given to applyCell is the only
 * data changed here.
 */
#include "unitfile/field_cells.h"

#include <algorithm>

#include "unitfile/cell_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"

namespace varn {
namespace {

// Far above every field's largest value; a longer number is held there rather than overflow.
constexpr unsigned long kNumberCeiling = 1'000'000'000UL;

// ASCII digits only: the UTF-8 bytes of full-width digits fail, so "４５" is no number cell.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number cell as spreadsheets write it: digits, with groups of three after commas where
// thousands are allowed, and a decimal fraction. The value, or the reason it is none.
struct ParsedNumber {
    // Either this is set and refusal is null, or this is empty and refusal points to a string
    // literal, which needs no owner.
    std::optional<unsigned long> value;
    const char* refusal = nullptr;
};
ParsedNumber parseCellNumber(std::string_view cell, const CellOptions& options) {
    constexpr const char* kNotNumber = "数値ではありません";
    // Most cells are plain digits, far below the ceiling: read in one pass.
    if (!cell.empty() && cell.size() <= 9 && std::all_of(cell.begin(), cell.end(), isDigit)) {
        // Nine digits reach at most 999,999,999, which fits even a 32-bit unsigned long.
        unsigned long value = 0;
        for (char c : cell) value = value * 10 + static_cast<unsigned long>(c - '0');
        return {std::min(value, kNumberCeiling), nullptr};
    }
    // Split at the first dot; a second one, as in "1.2.3", lands in the fraction and fails its
    // digit check. With no dot, substr takes the whole cell.
    const std::size_t dot = cell.find('.');
    const std::string_view whole = cell.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : cell.substr(dot + 1);
    // A dot needs digits on both sides: ".5" and "12." are refused, as is an empty cell.
    if (whole.empty() || (dot != std::string_view::npos && fraction.empty())) return {{}, kNotNumber};
    if (!std::all_of(fraction.begin(), fraction.end(), isDigit)) return {{}, kNotNumber};
    unsigned long value = 0;
    // Digits since the last comma, or since the start before any comma. "1,234" passes with 1 and
    // then 3; "1234,567" is refused at the comma with 4.
    std::size_t sinceComma = 0;
    bool grouped = false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == ',') {
            // A group of three after each comma, one to three digits before the first.
            if (!options.thousands || i == 0 || (grouped ? sinceComma != 3 : sinceComma > 3))
                return {{}, kNotNumber};
            grouped = true;
            sinceComma = 0;
            continue;
        }
        if (!isDigit(c)) return {{}, kNotNumber};
        ++sinceComma;
        value = std::min(value * 10 + static_cast<unsigned long>(c - '0'), kNumberCeiling);
    }
    // The last group has no comma after it to trigger the check in the loop, so "12,34" is caught
    // here with 2 digits.
    if (grouped && sinceComma != 3) return {{}, kNotNumber};
    // A fraction of zeros is dropped whatever the options say, so "45.00" is 45.
    if (std::any_of(fraction.begin(), fraction.end(), [](char c) { return c != '0'; })) {
        if (!options.round) return {{}, "整数ではありません"};
        // The first fraction digit alone decides: 2.5 becomes 3, 2.49 becomes 2. No sign is
        // accepted, so halves go up.
        if (fraction[0] >= '5') value = std::min(value + 1, kNumberCeiling);
    }
    return {value, nullptr};
}

// The control bytes the window's boxes cannot hold. A trail byte of a double-byte character is
// never one of them, so the bytes are looked at one by one.
bool isControlByte(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20 without
    // the cast.
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

// Exact comparison, the first match winning; count shortens the search for a list whose last items
// must not be matched.
template <std::size_t N>
std::optional<int> itemOfText(const std::array<std::string_view, N>& items, std::string_view cell,
                              std::size_t count = N) {
    for (std::size_t i = 0; i < count; ++i)
        if (items[i] == cell) return static_cast<int>(i);
    return std::nullopt;
}

std::string joinCodes(std::span<const std::uint8_t> codes) {
    std::string out;
    for (std::uint8_t c : codes) {
        if (!out.empty()) out += ',';
        out += std::to_string(c);
    }
    return out;
}

// The byte a coded cell stands for (its number, or the code of the item it names); nothing for a
// cell that is neither.
std::optional<unsigned long> codeOfCell(const FieldDef& def, std::string_view cell,
                                        const CellOptions& options) {
    // The number is tried first, and its refusal is dropped: the text may still name an item, and
    // applyCell has one message for both failures.
    if (auto n = parseCellNumber(cell, options).value) return n;
    if (auto code = codeOfItemText(def, cell)) return *code;
    return std::nullopt;
}

}  // namespace

// Gives the code to store, not the list position: the two are the same for unit types, while ride
// and weapon types look the code up in a parallel table.
std::optional<unsigned> codeOfItemText(const FieldDef& def, std::string_view cell) {
    switch (def.encoding) {
        case FieldEncoding::UnitType:
            if (auto i = itemOfText(kUnitTypeItems, cell)) return static_cast<unsigned long>(*i);
            break;
        case FieldEncoding::RideType:
            if (auto i = itemOfText(kRideTypeItems, cell)) return kRideTypeValues[*i];
            break;
        // Searching only as many items as there are codes leaves out item 20, "不明", which stands
        // for many codes and has no entry in the code table.
        case FieldEncoding::WeaponType:
            if (auto i = itemOfText(kWeaponTypeItems, cell, kWeaponTypeCodes.size()))
                return kWeaponTypeCodes[*i];
            break;
        default:
            break;
    }
    return std::nullopt;
}

std::string itemTexts(const FieldDef& def) {
    std::string out;
    const auto join = [&out](std::string_view item) {
        if (!out.empty()) out += "、";
        out += item;
    };
    switch (def.encoding) {
        case FieldEncoding::UnitType:
            for (std::string_view item : kUnitTypeItems) join(item);
            break;
        case FieldEncoding::RideType:
            for (std::string_view item : kRideTypeItems) join(item);
            break;
        case FieldEncoding::WeaponType:
            // Stops at the same bound as codeOfItemText, so the list names only items a cell may
            // use.
            for (std::size_t i = 0; i < kWeaponTypeCodes.size(); ++i) join(kWeaponTypeItems[i]);
            break;
        default:
            break;
    }
    return out;
}

namespace {

// The code is compared at full width, so 257 does not pass for 1. applyCell relies on this when it
// narrows the code to a byte.
bool codeInList(const FieldDef& def, unsigned long code) {
    switch (def.encoding) {
        case FieldEncoding::UnitType:
            return code < kUnitTypeItems.size();
        case FieldEncoding::RideType:
            return std::find(kRideTypeValues.begin(), kRideTypeValues.end(), code) !=
                   kRideTypeValues.end();
        case FieldEncoding::WeaponType:
            return std::find(kWeaponTypeCodes.begin(), kWeaponTypeCodes.end(), code) !=
                   kWeaponTypeCodes.end();
        default:
            return false;
    }
}

}  // namespace

bool hasItemText(const FieldDef& def) {
    return def.encoding == FieldEncoding::UnitType || def.encoding == FieldEncoding::RideType ||
           def.encoding == FieldEncoding::WeaponType;
}

// Meant for fields that have a number; formatCell handles texts before calling it.
unsigned cellNumber(std::span<const std::uint8_t> record, const FieldDef& def) {
    switch (def.encoding) {
        case FieldEncoding::UnitType:
        case FieldEncoding::RideType:
        case FieldEncoding::WeaponType:
            return record[def.offset];  // the stored code, whether or not a list holds it
        case FieldEncoding::Bit:
            return decodeField(record, def).flag ? 1 : 0;
        default:
            return decodeField(record, def).number;
    }
}

// Codes are written as stored, even those no list holds, so applying an unedited cell finds the
// same value and writes nothing.
std::string formatCell(std::span<const std::uint8_t> record, const FieldDef& def) {
    if (def.encoding == FieldEncoding::Text) return escapeText(decodeField(record, def).text);
    return std::to_string(cellNumber(record, def));
}

std::string formatItemText(std::span<const std::uint8_t> record, const FieldDef& def) {
    const FieldValue v = decodeField(record, def);
    switch (def.encoding) {
        case FieldEncoding::UnitType:
            // A negative item means the list holds no such code; the empty text makes
            // formatUnitBlock leave out the brackets.
            return v.item >= 0 ? std::string(kUnitTypeItems[static_cast<std::size_t>(v.item)]) : "";
        case FieldEncoding::RideType:
            return v.item >= 0 ? std::string(kRideTypeItems[static_cast<std::size_t>(v.item)])
                               : unknownRideText(v.number);
        // Indexed without a check for a negative item: this relies on decodeField giving "不明" for
        // codes outside the weapon list.
        case FieldEncoding::WeaponType:
            return std::string(kWeaponTypeItems[static_cast<std::size_t>(v.item)]);
        default:
            return {};
    }
}

std::string_view fieldKind(const FieldDef& def) {
    switch (def.encoding) {
        case FieldEncoding::Text:
            return "text";
        case FieldEncoding::Byte:
            return "byte";
        case FieldEncoding::Word:
            return "word";
        case FieldEncoding::StyleCode:
            return "style";
        case FieldEncoding::UnitType:
        case FieldEncoding::RideType:
        case FieldEncoding::WeaponType:
            return "code";
        case FieldEncoding::Bit:
            return "flag";
    }
    return {};
}

// Ranges follow from the encoding alone; def.maximum, which cellMaximum may apply, does not narrow
// them. For coded fields, applyCell quotes this text in its refusal.
std::string fieldRange(const FieldDef& def) {
    switch (def.encoding) {
        case FieldEncoding::Text:
            return "0-40 bytes";
        case FieldEncoding::Byte:
            return "0-255";
        case FieldEncoding::Word:
            return "0-65535";
        case FieldEncoding::StyleCode:
            return "0-999";
        case FieldEncoding::UnitType:
            return "0-" + std::to_string(kUnitTypeItems.size() - 1);
        case FieldEncoding::RideType:
            return joinCodes(kRideTypeValues);
        case FieldEncoding::WeaponType:
            return joinCodes(kWeaponTypeCodes);
        case FieldEncoding::Bit:
            return "0-1";
    }
    return {};
}

// A def.maximum of 0 means the field has no limit of its own. A word field with maximum 500 gives
// 500, or 65535 under CellLimit::FieldWidth. Encodings other than Byte and StyleCode all get
// 65535, so the result has meaning only for number fields.
unsigned long cellMaximum(const FieldDef& def, CellLimit limit) {
    const unsigned long width = def.encoding == FieldEncoding::Byte        ? 255
                                : def.encoding == FieldEncoding::StyleCode ? 999
                                                                           : 65535;
    if (limit == CellLimit::FieldWidth || def.maximum == 0) return width;
    return def.maximum;
}

// No field is involved, so the value is not range-checked.
std::optional<unsigned long> cellNumberValue(std::string_view cell, const CellOptions& options) {
    return parseCellNumber(cell, options).value;
}

// Takes the bytes to be stored, not the cell's UTF-8: the limit counts bytes, and 20 double-byte
// characters already fill 40.
std::optional<std::string> textRefusal(std::string_view bytes) {
    // Tested before the other control bytes, which include NUL, so that it gets its own message.
    if (bytes.find('\0') != std::string::npos) return "NUL (\\x00) は書き込めません";
    if (std::any_of(bytes.begin(), bytes.end(), isControlByte))
        return "制御文字（タブ、改行など）は書き込めません";
    // The 40 in this message and in fieldRange is written by hand and must follow kTextFieldSize.
    if (bytes.size() > kTextFieldSize - 1)
        return std::to_string(bytes.size()) + " バイトあります（40 バイトまで）";
    return std::nullopt;
}

// Returns nothing when the cell was applied or already matched, otherwise the reason. Each write
// is the last step of its case, so a refused cell leaves the record as it was.
std::optional<std::string> applyCell(std::span<std::uint8_t> record, const FieldDef& def,
                                     std::string_view cell, const CellOptions& options) {
    if (cell.size() > kMaxCellBytes)
        return "セルが " + std::to_string(cell.size()) + " バイトあります（長すぎます）";
    const FieldValue current = decodeField(record, def);
    FieldValue v;
    switch (def.encoding) {
        case FieldEncoding::Text: {
            const auto bytes = unescapeText(cell);
            if (!bytes) return "Shift-JIS で表せない文字か、不正な「\\」があります";
            // Must precede textRefusal: a stored text holding a control byte then passes while it
            // is unedited.
            if (*bytes == current.text) return std::nullopt;
            if (auto refused = textRefusal(*bytes)) return refused;
            v.text = *bytes;
            encodeField(record, def, v);
            return std::nullopt;
        }
        case FieldEncoding::Byte:
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode: {
            const ParsedNumber parsed = parseCellNumber(cell, options);
            if (!parsed.value) return parsed.refusal;
            const auto n = parsed.value;
            // With a stored 900 and a maximum of 500, the cell "900" is accepted as no change,
            // while "901" is refused.
            if (*n == current.number) return std::nullopt;
            const unsigned long max = cellMaximum(def, options.limit);
            if (*n > max) return "範囲外です（0～" + std::to_string(max) + "）";
            const std::string digits = std::to_string(*n);
            v.number = static_cast<unsigned>(*n);
            v.text = digits;  // a style is stored from its code's digits
            encodeField(record, def, v);
            return std::nullopt;
        }
        case FieldEncoding::UnitType:
        case FieldEncoding::RideType:
        case FieldEncoding::WeaponType: {
            const auto code = codeOfCell(def, cell, options);
            if (!code) return "数値でも一覧の項目でもありません";
            // Compared with the raw byte, so a code outside the list may stay but cannot be newly
            // entered.
            if (*code == record[def.offset]) return std::nullopt;
            if (!codeInList(def, *code)) return "一覧にない値です（" + fieldRange(def) + "）";
            record[def.offset] = static_cast<std::uint8_t>(*code);
            return std::nullopt;
        }
        case FieldEncoding::Bit: {
            // Read with default options, whatever the caller chose. "1.0" counts as 1, since a
            // zero fraction is dropped.
            const auto n = parseCellNumber(cell, CellOptions{}).value;
            if (!n || *n > 1) return "0 か 1 ではありません";
            v.flag = *n == 1;
            if (v.flag == current.flag) return std::nullopt;
            encodeField(record, def, v);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace varn
