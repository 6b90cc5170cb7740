/*
 * Holds the item lists of the coded unit fields and translates between a list position and the
 * byte stored for it. Ride and weapon types use pairs of arrays matched by index, searched in one
 * direction and indexed in the other; a unit type needs no pair because its position is the byte.
 * The remaining helpers convert between numbers and text.
 */
#include "unitfile/code_tables.h"

#include <algorithm>
#include <charconv>

namespace varn {

// The order is part of the data format: moving or inserting an item changes what the stored bytes
// mean.
const std::array<std::string_view, 58> kUnitTypeItems = {
    "ステルス戦闘機",
    "要撃機",
    "戦闘機",
    "戦闘攻撃機",
    "攻撃機",
    "ＶＴＯＬ機",
    "大型輸送機",
    "輸送機",
    "対潜哨戒機",
    "早期警戒機",
    "電子戦機",
    "偵察機",
    "給油機",
    "爆撃機",
    "ステルス爆撃機",
    "攻撃ヘリ",
    "対空攻撃ヘリ",
    "対潜ヘリ",
    "空中機動歩兵",
    "大型輸送ヘリ",
    "主力戦車",
    "軽戦車／偵察車両",
    "空挺戦車",
    "対戦車車両",
    "自走砲",
    "自走ロケット砲",
    "対空ミサイル車両",
    "自走対空砲",
    "歩兵戦闘車",
    "機械化歩兵",
    "ジープ",
    "補給車",
    "対艦ミサイル車両",
    "歩兵",
    "空挺部隊",
    "戦艦",
    "巡洋艦",
    "駆逐艦",
    "フリゲート艦",
    "小型船舶",
    "空母",
    "ヘリ空母",
    "揚陸艦",
    "輸送艦",
    "補給艦",
    "ホバークラフト",
    "潜水艦",
    "ミサイル潜水艦",
    "ミサイル",
    "巡航ミサイル",
    "弾道ミサイル",
    "空白(表示は潜水艦)",
    "防空陣地",
    "補給陣地",
    "砲兵陣地",
    "司令部",
    "（バトルロボット）",
    "（ガウォーカー）",
};

const std::array<std::string_view, 6> kRideTypeItems = {"とくになし", "艦上機", "ＶＴＯＬ",
                                                        "ヘリ",       "車両",   "歩兵"};
const std::array<std::uint8_t, 6> kRideTypeValues = {0, 1, 2, 4, 8, 16};

const std::array<std::string_view, 21> kWeaponTypeItems = {
    "無し",         "AAM",
    "対艦ミサイル", "空対地ロケット",
    "爆弾/爆雷",    "艦対潜魚雷",
    "空対潜魚雷",   "SAM",
    "SSM",          "地対地ロケット",
    "榴弾砲",       "多弾頭ロケット",
    "ATM",          "戦車砲",
    "主砲",         "高角砲",
    "機銃",         "機関砲",
    "艦載爆雷",     "潜対地/艦ミサイル",
    "不明",
};
// Entry i is the code of kWeaponTypeItems[i]. The last item of that list has no entry here, hence
// 20 against 21.
const std::array<std::uint8_t, 20> kWeaponTypeCodes = {0,  1,  3,  7,  8,  11, 12, 14, 15, 16,
                                                       17, 19, 20, 21, 22, 23, 24, 25, 28, 30};

// Only an exact match counts: 4 gives item 3, while 3, two listed bits together, gives nothing.
std::optional<int> rideItemForValue(std::uint8_t value) {
    auto it = std::find(kRideTypeValues.begin(), kRideTypeValues.end(), value);
    if (it == kRideTypeValues.end()) return std::nullopt;
    return static_cast<int>(it - kRideTypeValues.begin());
}

std::uint8_t rideValueForItem(int item) {
    if (item < 0 || item >= static_cast<int>(kRideTypeValues.size())) return 0;
    return kRideTypeValues[static_cast<std::size_t>(item)];
}

int weaponItemForCode(std::uint8_t code) {
    auto it = std::find(kWeaponTypeCodes.begin(), kWeaponTypeCodes.end(), code);
    // The result is still a valid index into kWeaponTypeItems, but it does not lead back: code 2
    // gives item 20, and weaponCodeForItem(20) gives 0.
    if (it == kWeaponTypeCodes.end()) return kUnknownWeaponItem;
    return static_cast<int>(it - kWeaponTypeCodes.begin());
}

std::uint8_t weaponCodeForItem(int item) {
    if (item < 0 || item >= static_cast<int>(kWeaponTypeCodes.size())) return 0;
    return kWeaponTypeCodes[static_cast<std::size_t>(item)];
}

std::string threeDigitCode(int number) {
    // The two zeros guarantee at least three characters, so the subtraction below cannot wrap.
    std::string s = "00" + std::to_string(number);
    return s.substr(s.size() - 3);
}

long long decimalOrZero(std::string_view text) {
    // Any 18 digits fit in a long long, so the parse cannot overflow.
    if (text.empty() || text.size() > 18) return 0;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first non-digit and accepts a minus sign: "12a" fails the end check,
    // "-5" the sign check.
    if (ec != std::errc() || end != text.data() + text.size() || v < 0) return 0;
    return v;
}

std::string unknownRideText(unsigned value) {
    std::string text = "不明(";
    text += std::to_string(value);
    text += ")";
    return text;
}

}  // namespace varn
