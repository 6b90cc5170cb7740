#include "unitfile/field_cells.h"

#include <algorithm>
#include <charconv>

#include "unitfile/cell_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"

namespace varn {
namespace {

std::optional<unsigned long> parseNumber(std::string_view cell) {
    unsigned long value = 0;
    if (cell.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
    return value;
}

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
std::optional<unsigned long> codeOfCell(const FieldDef& def, std::string_view cell) {
    if (auto n = parseNumber(cell)) return n;
    switch (def.encoding) {
        case FieldEncoding::UnitType:
            if (auto i = itemOfText(kUnitTypeItems, cell)) return static_cast<unsigned long>(*i);
            break;
        case FieldEncoding::RideType:
            if (auto i = itemOfText(kRideTypeItems, cell)) return kRideTypeValues[*i];
            break;
        case FieldEncoding::WeaponType:
            if (auto i = itemOfText(kWeaponTypeItems, cell, kWeaponTypeCodes.size()))
                return kWeaponTypeCodes[*i];
            break;
        default:
            break;
    }
    return std::nullopt;
}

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

std::string formatCell(std::span<const std::uint8_t> record, const FieldDef& def) {
    if (def.encoding == FieldEncoding::Text) return escapeText(decodeField(record, def).text);
    return std::to_string(cellNumber(record, def));
}

std::string formatItemText(std::span<const std::uint8_t> record, const FieldDef& def) {
    const FieldValue v = decodeField(record, def);
    switch (def.encoding) {
        case FieldEncoding::UnitType:
            return v.item >= 0 ? std::string(kUnitTypeItems[static_cast<std::size_t>(v.item)]) : "";
        case FieldEncoding::RideType:
            return v.item >= 0 ? std::string(kRideTypeItems[static_cast<std::size_t>(v.item)])
                               : unknownRideText(v.number);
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

unsigned long cellMaximum(const FieldDef& def, CellLimit limit) {
    const unsigned long width = def.encoding == FieldEncoding::Byte        ? 255
                                : def.encoding == FieldEncoding::StyleCode ? 999
                                                                           : 65535;
    if (limit == CellLimit::FieldWidth || def.maximum == 0) return width;
    return def.maximum;
}

std::optional<std::string> applyCell(std::span<std::uint8_t> record, const FieldDef& def,
                                     std::string_view cell, CellLimit limit) {
    const FieldValue current = decodeField(record, def);
    FieldValue v;
    switch (def.encoding) {
        case FieldEncoding::Text: {
            const auto bytes = unescapeText(cell);
            if (!bytes) return "Shift-JIS で表せない文字か、不正な「\\」があります";
            if (*bytes == current.text) return std::nullopt;
            if (bytes->find('\0') != std::string::npos) return "NUL (\\x00) は書き込めません";
            if (bytes->size() > kTextFieldSize - 1)
                return std::to_string(bytes->size()) + " バイトあります（40 バイトまで）";
            v.text = *bytes;
            encodeField(record, def, v);
            return std::nullopt;
        }
        case FieldEncoding::Byte:
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode: {
            const auto n = parseNumber(cell);
            if (!n) return "数値ではありません";
            if (*n == current.number) return std::nullopt;
            const unsigned long max = cellMaximum(def, limit);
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
            const auto code = codeOfCell(def, cell);
            if (!code) return "数値でも一覧の項目でもありません";
            if (*code == record[def.offset]) return std::nullopt;
            if (!codeInList(def, *code)) return "一覧にない値です（" + fieldRange(def) + "）";
            record[def.offset] = static_cast<std::uint8_t>(*code);
            return std::nullopt;
        }
        case FieldEncoding::Bit: {
            if (cell != "0" && cell != "1") return "0 か 1 ではありません";
            v.flag = cell == "1";
            if (v.flag == current.flag) return std::nullopt;
            encodeField(record, def, v);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace varn
