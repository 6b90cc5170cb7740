#include "unitfile/record_layout.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

namespace varn {
namespace {

using E = FieldEncoding;

struct LayoutTable {
    std::vector<FieldSpec> fields;
    std::unordered_map<std::string_view, std::size_t> byControl;
    std::vector<std::uint16_t> unmapped;
    std::vector<std::uint16_t> bitSets;
    std::deque<std::string> names;  // storage for generated control names; stable addresses
};

std::uint8_t u8(int v) {
    return static_cast<std::uint8_t>(v);
}
std::uint16_t u16(int v) {
    return static_cast<std::uint16_t>(v);
}

LayoutTable buildTable() {
    LayoutTable t;
    std::vector<FieldSpec>& f = t.fields;
    auto name = [&t](std::string s) -> std::string_view {
        t.names.push_back(std::move(s));
        return t.names.back();
    };
    auto add = [&f](std::string_view control, int offset, E enc, int cap = 0) {
        f.push_back(FieldSpec{control, u16(offset), enc, u8(cap)});
    };

    add("Uname", 0, E::Text);
    add("Unickname", 41, E::Text);
    add("Utype", 82, E::UnitType);
    f.push_back(FieldSpec{"Ustyle", 84, E::StyleCode, 0, 0, {83, 0}, 1});
    add("Udef_high", 87, E::Byte, 2);
    add("Udef_low", 88, E::Byte, 2);
    add("Udef_sfs", 89, E::Byte, 2);
    add("Udef_deep", 90, E::Byte, 2);
    add("Usite_day", 375, E::Byte, 2);
    add("Usite_night", 376, E::Byte, 2);
    add("Uorgno", 366, E::Byte, 2);
    add("Uhp", 367, E::Byte, 2);
    add("Uprice", 368, E::Word, 5);
    add("Uride_pt", 374, E::Byte, 2);
    add("Uinstno_pt", 373, E::Byte, 2);
    for (int k = 1; k <= 16; ++k) add(name("Umove" + std::to_string(k)), 439 + k, E::Byte, 2);
    for (int k = 17; k <= 19; ++k) add(name("Umove" + std::to_string(k)), 446 + k, E::Byte, 2);
    f.push_back(FieldSpec{"Umove20", 468, E::Byte, 2, 0, {466, 467}, 2});
    add("Umove21", 469, E::Byte, 2);
    add("Umove22", 437, E::Byte, 2);
    for (int n = 1; n <= 5; ++n) add(name("Wname" + std::to_string(n)), 91 + 41 * (n - 1), E::Text);

    // Hit-rate columns, then power, rounds, reload and range; each weapon n has its own byte.
    struct Column {
        const char* prefix;
        int base;
        int stride;
        int cap;
    };
    const Column columns[] = {{"Skym", 306, 8, 3}, {"Herim", 307, 8, 3}, {"Favm", 308, 8, 3},
                              {"Solm", 309, 8, 3}, {"Shpm", 310, 8, 3},  {"Subm", 311, 8, 3},
                              {"Pow", 346, 1, 2},  {"Rap", 351, 1, 2},   {"Lod", 356, 1, 3},
                              {"Lng", 361, 1, 2}};
    for (const Column& c : columns)
        for (int n = 1; n <= 5; ++n)
            add(name(c.prefix + std::to_string(n)), c.base + c.stride * (n - 1), E::Byte, c.cap);

    // Weapon packs: rounds for weapons 1 … 5, fuel (16-bit), a spare byte, tanks, ECM.
    for (int p = 1; p <= 4; ++p) {
        const int base = 383 + 10 * (p - 1);
        const std::string ps = "P" + std::to_string(p);
        for (int w = 1; w <= 5; ++w) add(name(ps + std::to_string(w)), base + w - 1, E::Byte, 2);
        add(name(ps + "ecm"), base + 9, E::Byte, 2);
        add(name(ps + "tank"), base + 8, E::Byte, 2);
        add(name(ps + "fuel"), base + 5, E::Word, 5);
    }

    add("Uride", 380, E::RideType);
    auto bits = [&f](std::span<const std::string_view> controls, int offset) {
        for (std::size_t j = 0; j < controls.size(); ++j)
            f.push_back(FieldSpec{controls[j], u16(offset), E::Bit, 0, u8(static_cast<int>(j))});
    };
    const std::string_view carry[] = {"Uinst_flg1", "Uinst_flg2", "Uinst_flg3", "Uinst_flg4",
                                      "Uinst_flg5", "Uinst_flg6", "Uinst_flg7"};
    bits(carry, 379);
    const std::string_view supply[] = {"Plane_sap", "Heli_sap", "Fav_sap", "Ship_sap",
                                       "Frytank",   "Helitank", "Cartank", "Shiptank"};
    bits(supply, 378);
    std::vector<std::string_view> nations;
    for (int k = 1; k <= 12; ++k) nations.push_back(name("Unat_" + std::to_string(k)));
    bits(std::span(nations).first(8), 381);
    bits(std::span(nations).subspan(8), 382);

    for (int n = 1; n <= 5; ++n) add(name("Wtype" + std::to_string(n)), 295 + n, E::WeaponType);
    for (int n = 1; n <= 5; ++n) add(name("Eecm" + std::to_string(n)), 300 + n, E::Byte, 2);

    std::array<bool, kRecordSize> mapped{};
    for (std::size_t i = 0; i < f.size(); ++i) {
        const FieldSpec& s = f[i];
        t.byControl.emplace(s.control, i);
        std::size_t width = 1;
        if (s.encoding == E::Text) width = kTextFieldSize;
        if (s.encoding == E::Word || s.encoding == E::StyleCode) width = 2;
        for (std::size_t b = 0; b < width; ++b) mapped[s.offset + b] = true;
        for (int a = 0; a < s.alsoCount; ++a)
            mapped[s.alsoLowByteAt[static_cast<std::size_t>(a)]] = true;
        if (s.encoding == E::Bit &&
            std::find(t.bitSets.begin(), t.bitSets.end(), s.offset) == t.bitSets.end())
            t.bitSets.push_back(s.offset);
    }
    for (std::size_t b = 0; b < kRecordSize; ++b)
        if (!mapped[b]) t.unmapped.push_back(u16(static_cast<int>(b)));
    return t;
}

const LayoutTable& table() {
    static const LayoutTable t = buildTable();
    return t;
}

}  // namespace

std::span<const FieldSpec> recordLayout() {
    return table().fields;
}

const FieldSpec* fieldForControl(std::string_view control) {
    const auto& m = table().byControl;
    auto it = m.find(control);
    return it == m.end() ? nullptr : &table().fields[it->second];
}

const std::vector<std::uint16_t>& unmappedOffsets() {
    return table().unmapped;
}
const std::vector<std::uint16_t>& bitSetOffsets() {
    return table().bitSets;
}

std::string_view textField(std::span<const std::uint8_t> bytes) {
    auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string_view(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<std::size_t>(nul - bytes.begin()));
}

}  // namespace varn
