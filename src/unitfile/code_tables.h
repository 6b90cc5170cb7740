#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varn {

// Items of the unit type list; the stored byte is the item index (58 … 255 select nothing).
extern const std::array<std::string_view, 58> kUnitTypeItems;

// Items of the ride type list and the single-bit value each one stores.
extern const std::array<std::string_view, 6> kRideTypeItems;
extern const std::array<std::uint8_t, 6> kRideTypeValues;

// Items of a weapon type list; items 0 … 19 store their code, item 20 "不明" stands for the rest.
extern const std::array<std::string_view, 21> kWeaponTypeItems;
extern const std::array<std::uint8_t, 20> kWeaponTypeCodes;
inline constexpr int kUnknownWeaponItem = 20;

std::optional<int> rideItemForValue(std::uint8_t value);
// What the ride list shows for a value no item holds: "不明(n)", UTF-8.
std::string unknownRideText(unsigned value);
std::uint8_t rideValueForItem(int item);  // no selection or an unknown item gives 0
int weaponItemForCode(std::uint8_t code);
std::uint8_t weaponCodeForItem(int item);  // "不明" and no selection give 0

// "00" + the number in decimal, of which the last three characters are kept: 5 → "005",
// 1234 → "234". Used for unit labels (index + 1) and battle picture style codes.
std::string threeDigitCode(int number);

// Reads a decimal text as a number; an empty text or one that is not all digits gives 0.
long long decimalOrZero(std::string_view text);

}  // namespace varn
