// The demo game folder: a plausible unit data file built through the record layout table, its
// pictures and the delivered settings file.
#include "demo/demo_data.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <iterator>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/settings_file.h"
#include "unitfile/file_access.h"
#include "unitfile/nation_names.h"
#include "unitfile/record_layout.h"
#include "unitfile/sjis_codec.h"

namespace varn::demo {
namespace {

// The window place and size the delivered settings file gives (its design position).
struct WindowPlace {
    int left;
    int top;
    int height;
    int width;
};
// The values follow the member order, height before width: 502 high and 773 wide.
constexpr WindowPlace kDeliveredWindow{271, 125, 502, 773};

// The last eight records of the file are left as zeros.
constexpr int kEmptySlots = 8;
// Random bytes appended after the complete file size, so the demo file is longer than its records
// need.
constexpr std::size_t kTrailingBytes = 37;

// Held as UTF-8 here and converted to Shift_JIS when the header is filled; the position in the
// list is the nation's index.
constexpr std::array<std::string_view, kNationCount> kNationNames = {
    "ヴェルダリス", "ガルシア", "ノルデン",   "アルメリア", "ザクセン",   "リューベ",
    "カストラ",     "オルセア", "イスタリア", "ベルガン",   "シュタイン", "マルカ",
};

// Hit rates against air, helicopter, vehicle, infantry, ship and submarine targets.
struct Weapon {
    std::string_view name;
    std::uint8_t code;  // a code of the weapon type table
    std::array<std::uint8_t, 6> hit;
    // Only power is varied from unit to unit; rounds, reload and range are written as they stand.
    std::uint8_t power, rounds, reload, range;
    // Pack 1 gets this number unchanged, packs 2 to 4 a shrinking share of it.
    std::uint8_t load;  // rounds carried in the standard pack
};

// The enumerators are indices into kWeapons, so both lists must keep the same order. None is
// negative and has to be tested for before it is used as an index.
enum W : int {
    Cannon,
    MachineGun,
    ShortAam,
    MediumAam,
    AirAsm,
    Rocket,
    Bomb,
    ShipTorpedo,
    AirTorpedo,
    ShipSam,
    LandSam,
    LandSsm,
    LandRocket,
    Howitzer,
    Mlrs,
    Atm,
    TankGun,
    MainGun,
    SecondaryGun,
    AaGun,
    DepthCharge,
    SubMissile,
    Rifle,
    Warhead,
    None = -1
};

// After the six hit rates come power, rounds, reload, range and load: the first row has power 3,
// rounds 20, reload 5, range 2 and load 60.
constexpr Weapon kWeapons[] = {
    {"２０ｍｍ機関砲", 25, {35, 45, 20, 30, 10, 0}, 3, 20, 5, 2, 60},
    {"７．６２ｍｍ機銃", 24, {5, 20, 10, 55, 5, 0}, 1, 30, 3, 1, 90},
    {"短距離ＡＡＭ", 1, {80, 65, 0, 0, 0, 0}, 40, 1, 20, 8, 4},
    {"中距離ＡＡＭ", 1, {70, 45, 0, 0, 0, 0}, 45, 1, 30, 25, 4},
    {"空対艦ミサイル", 3, {0, 0, 0, 0, 70, 0}, 80, 1, 40, 30, 2},
    {"ロケット弾", 7, {0, 20, 40, 50, 20, 0}, 15, 8, 25, 4, 38},
    {"爆弾", 8, {0, 0, 60, 60, 40, 10}, 60, 4, 40, 1, 8},
    {"短魚雷", 11, {0, 0, 0, 0, 0, 60}, 70, 1, 40, 6, 6},
    {"対潜魚雷", 12, {0, 0, 0, 0, 10, 65}, 70, 1, 40, 5, 4},
    {"艦対空ミサイル", 14, {75, 70, 0, 0, 0, 0}, 50, 1, 25, 30, 32},
    {"地対空ミサイル", 14, {70, 75, 0, 0, 0, 0}, 45, 1, 25, 20, 8},
    {"地対艦ミサイル", 15, {0, 0, 0, 0, 70, 0}, 85, 1, 60, 40, 6},
    {"地対地ロケット", 16, {0, 0, 50, 60, 10, 0}, 40, 2, 60, 45, 4},
    {"１５５ｍｍ榴弾砲", 17, {0, 0, 40, 60, 20, 0}, 35, 2, 30, 30, 40},
    {"多連装ロケット", 19, {0, 0, 50, 70, 10, 0}, 30, 12, 80, 35, 24},
    {"対戦車ミサイル", 20, {0, 30, 75, 20, 10, 0}, 60, 1, 30, 6, 8},
    {"１２０ｍｍ滑腔砲", 21, {0, 10, 70, 40, 20, 0}, 55, 1, 10, 4, 40},
    {"４６ｃｍ主砲", 22, {0, 0, 40, 40, 60, 0}, 95, 9, 60, 30, 90},
    {"１２．７ｃｍ単装砲", 22, {10, 10, 30, 30, 50, 0}, 40, 1, 15, 15, 80},
    {"１０ｃｍ高角砲", 23, {50, 40, 10, 10, 20, 0}, 20, 4, 10, 10, 80},
    {"爆雷", 28, {0, 0, 0, 0, 0, 55}, 60, 4, 30, 1, 20},
    {"潜対艦ミサイル", 30, {0, 0, 0, 0, 65, 0}, 80, 1, 50, 30, 4},
    {"小銃", 24, {0, 5, 5, 40, 0, 0}, 1, 10, 2, 1, 90},
    {"弾頭", 15, {0, 0, 80, 80, 80, 0}, 99, 1, 0, 1, 1},
};

// Movement cost over the 22 terrains, in the order of the controls Umove1 … Umove22.
using Movement = std::array<std::uint8_t, 22>;
// In these tables zero is a value of its own: makeUnit copies it unchanged, while other costs vary
// by one and stay at 1 or more.
constexpr Movement kFlying = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr Movement kRotor = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 1, 1, 2, 1, 1, 1, 1, 1, 1};
constexpr Movement kTracked = {2, 6, 4, 10, 0, 8, 0, 4, 8, 4, 6, 12, 0, 3, 5, 4, 3, 2, 2, 2, 2, 1};
constexpr Movement kWheeled = {2, 10, 6, 0, 0, 0, 0, 6, 12, 5, 8, 0, 0, 4, 8, 6, 1, 1, 1, 1, 1, 1};
constexpr Movement kOnFoot = {3, 5, 4, 8, 0, 6, 0, 3, 4, 4, 5, 7, 12, 5, 6, 6, 2, 2, 2, 2, 2, 2};
constexpr Movement kHover = {2, 2, 4, 2, 1, 1, 2, 0, 0, 5, 0, 0, 0, 3, 4, 2, 2, 2, 2, 2, 1, 1};
constexpr Movement kSailing = {0, 0, 0, 4, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
constexpr Movement kDiving = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
// Empty braces make all 22 costs zero. makeUnit also compares against the address of this table to
// recognise units that do not move.
constexpr Movement kFixed = {};

// What a kind of unit is like: where it moves and resupplies, how it rides, rough statistics.
struct Kind {
    // Compared by address with kFixed and kFlying, so a kind must point at the shared table; a
    // copy with equal costs would not be recognised.
    const Movement* movement;
    std::uint8_t ride;    // ride type value: 0, 1, 2, 4, 8 or 16
    // Bit 0 is the first control in kSupply of makeUnit, bit 7 the last; 0x01 | 0x10 therefore
    // sets Plane_sap and Frytank.
    std::uint8_t supply;  // supply flag bits
    // Both ends of each range can be drawn, so low must not exceed high. A fuelHigh of zero means
    // the fuel fields stay zero.
    int hpLow, hpHigh;
    int priceLow, priceHigh;
    int fuelLow, fuelHigh;
    // The day value; the night value is drawn around half of it.
    int sight;
    // Only a zero in the last place is kept as zero; the first three are varied even from zero, so
    // a 0 there can become anything up to 10.
    std::array<std::uint8_t, 4> defence;  // high, low, surface, deep
};

const Kind kJet{&kFlying, 0, 0x01 | 0x10, 8, 20, 2000, 9000, 1000, 3000, 40, {60, 40, 30, 0}};
const Kind kCarrierJet{&kFlying, 1, 0x01 | 0x10, 8, 20, 2000, 9000, 900, 2500, 40, {60, 40, 30, 0}};
const Kind kVtol{&kFlying, 2, 0x01 | 0x02, 8, 18, 3000, 8000, 600, 1500, 35, {50, 40, 30, 0}};
const Kind kLargePlane{&kFlying, 0,  0x01 | 0x10,    15, 40, 4000, 20000, 3000,
                       9000,     50, {40, 30, 20, 0}};
const Kind kHeli{&kRotor, 4, 0x02 | 0x20, 6, 16, 1000, 5000, 400, 900, 25, {40, 50, 30, 0}};
const Kind kTank{&kTracked, 8, 0x04 | 0x40, 20, 45, 800, 4000, 300, 600, 12, {10, 40, 70, 0}};
const Kind kVehicle{&kWheeled, 8, 0x04 | 0x40, 8, 25, 200, 2000, 300, 700, 15, {10, 30, 40, 0}};
const Kind kSoldier{&kOnFoot, 16, 0x04 | 0x40, 4, 12, 50, 400, 0, 0, 8, {20, 30, 30, 0}};
const Kind kShip{&kSailing, 0, 0x08 | 0x80, 40, 99, 5000, 40000, 5000, 20000, 45, {30, 40, 50, 20}};
const Kind kHovercraft{&kHover, 0, 0x08 | 0x80, 10, 25, 1000, 5000, 800, 2000, 20, {20, 30, 40, 0}};
const Kind kSubmarine{&kDiving, 0,  0x08 | 0x80,   25, 60, 8000, 30000, 8000,
                      20000,    20, {0, 0, 30, 50}};
const Kind kMissile{&kFlying, 0, 0, 1, 3, 500, 6000, 100, 800, 5, {70, 70, 0, 0}};
const Kind kSite{&kFixed, 0, 0, 30, 80, 1000, 8000, 0, 0, 30, {30, 40, 60, 0}};
const Kind kRobot{&kTracked, 8, 0x04 | 0x40, 25, 50, 5000, 15000, 500, 900, 20, {30, 40, 60, 0}};

// One family of units of the same type: the name prefix, designations (ASCII, shown full-width
// in the name and as they are in the abbreviated name), weapons and carrying.
struct Family {
    std::uint8_t type;  // unit type code (0 … 57), matching the prefix
    std::string_view prefix;
    std::array<std::string_view, 3> designations;
    const Kind* kind;
    // Filled from the front: a family whose first entry is None counts as unarmed and gets a
    // single pack.
    std::array<int, 5> weapons;
    // Bit 0 belongs to Uinst_flg1 and bit 6 to Uinst_flg7, so 0x08 | 0x10 sets flags 4 and 5.
    std::uint8_t carry = 0;     // carry flag bits
    std::uint8_t capacity = 0;  // how much it can carry
};

// Records take the families in this order, round and round, so inserting or moving an entry
// changes which unit lands in which record. Types 2 and 20 have two entries each, and type 51 has
// none.
const Family kFamilies[] = {
    {0, "ステルス戦闘機", {"F22", "F35", "YF23"}, &kJet, {Cannon, ShortAam, MediumAam, None, None}},
    {1,
     "要撃機",
     {"F14", "MIG31", "F106"},
     &kCarrierJet,
     {Cannon, ShortAam, MediumAam, None, None}},
    {2, "戦闘機", {"F15", "F16", "MIG29"}, &kJet, {Cannon, ShortAam, MediumAam, None, None}},
    {2, "戦闘機", {"SU27", "J10", "RAFALE"}, &kJet, {Cannon, ShortAam, MediumAam, Rocket, None}},
    {3,
     "戦闘攻撃機",
     {"F18", "F15E", "TORNADO"},
     &kCarrierJet,
     {Cannon, ShortAam, AirAsm, Bomb, None}},
    {4, "攻撃機", {"A10", "SU25", "A6"}, &kJet, {Cannon, Rocket, Bomb, ShortAam, None}},
    {5, "ＶＴＯＬ機", {"AV8B", "YAK38", "F35B"}, &kVtol, {Cannon, ShortAam, Rocket, None, None}},
    {6,
     "大型輸送機",
     {"C5", "AN124", "C17"},
     &kLargePlane,
     {None, None, None, None, None},
     0x08 | 0x10 | 0x40,
     40},
    {7,
     "輸送機",
     {"C130", "C160", "C1"},
     &kLargePlane,
     {None, None, None, None, None},
     0x10 | 0x40,
     20},
    {8, "対潜哨戒機", {"P3C", "P1", "IL38"}, &kLargePlane, {AirTorpedo, AirAsm, None, None, None}},
    {9, "早期警戒機", {"E2C", "E3", "A50"}, &kLargePlane, {None, None, None, None, None}},
    {10, "電子戦機", {"EA6B", "EF111", "EA18G"}, &kJet, {None, None, None, None, None}},
    {11, "偵察機", {"RF4", "SR71", "U2"}, &kJet, {None, None, None, None, None}},
    {12, "給油機", {"KC135", "KC10", "IL78"}, &kLargePlane, {None, None, None, None, None}},
    {13, "爆撃機", {"B52", "TU95", "B1B"}, &kLargePlane, {Bomb, Cannon, None, None, None}},
    {14, "ステルス爆撃機", {"B2", "F117", "B21"}, &kLargePlane, {Bomb, None, None, None, None}},
    {15, "攻撃ヘリ", {"AH64", "AH1", "MI24"}, &kHeli, {Cannon, Atm, Rocket, None, None}},
    {16, "対空攻撃ヘリ", {"KA50", "A129", "TIGER"}, &kHeli, {Cannon, ShortAam, Atm, None, None}},
    {17, "対潜ヘリ", {"SH60", "KA27", "LYNX"}, &kHeli, {AirTorpedo, DepthCharge, None, None, None}},
    {18,
     "空中機動歩兵",
     {"AMB", "RANGER", "AIRCAV"},
     &kSoldier,
     {Rifle, MachineGun, Atm, None, None}},
    {19,
     "大型輸送ヘリ",
     {"CH47", "CH53", "MI26"},
     &kHeli,
     {MachineGun, None, None, None, None},
     0x08 | 0x10,
     12},
    {20, "主力戦車", {"M1", "T90", "LEO2"}, &kTank, {TankGun, MachineGun, None, None, None}},
    {20, "主力戦車", {"TYPE90", "K2", "LECLERC"}, &kTank, {TankGun, MachineGun, Atm, None, None}},
    {21, "軽戦車", {"M551", "PT76", "SCORPION"}, &kTank, {TankGun, MachineGun, None, None, None}},
    {22, "空挺戦車", {"M8", "BMD3", "WIESEL"}, &kTank, {TankGun, Atm, MachineGun, None, None}},
    {23,
     "対戦車車両",
     {"M901", "TYPE96", "JAGUAR"},
     &kVehicle,
     {Atm, MachineGun, None, None, None}},
    {24, "自走砲", {"M109", "PZH2000", "AS90"}, &kTank, {Howitzer, MachineGun, None, None, None}},
    {25, "自走ロケット砲", {"M270", "BM21", "ASTROS"}, &kVehicle, {Mlrs, None, None, None, None}},
    {26,
     "対空ミサイル車両",
     {"SA8", "ROLAND", "TOR"},
     &kVehicle,
     {LandSam, None, None, None, None}},
    {27, "自走対空砲", {"GEPARD", "ZSU23", "TYPE87"}, &kTank, {AaGun, Cannon, None, None, None}},
    {28,
     "歩兵戦闘車",
     {"M2", "BMP2", "MARDER"},
     &kTank,
     {Cannon, Atm, MachineGun, None, None},
     0x10,
     6},
    {29, "機械化歩兵", {"MECH", "GREN", "MOTOR"}, &kSoldier, {Rifle, MachineGun, Atm, None, None}},
    {30, "ジープ", {"M151", "UAZ", "TYPE73"}, &kVehicle, {MachineGun, None, None, None, None}},
    {31, "補給車", {"M35", "HEMTT", "URAL"}, &kVehicle, {None, None, None, None, None}},
    {32,
     "対艦ミサイル車両",
     {"SSM1", "BAL", "EXOCET"},
     &kVehicle,
     {LandSsm, None, None, None, None}},
    {33, "歩兵", {"INF", "GUARD", "SCOUT"}, &kSoldier, {Rifle, MachineGun, Atm, None, None}},
    {34, "空挺部隊", {"ABN", "PARA", "SAS"}, &kSoldier, {Rifle, MachineGun, Atm, None, None}},
    {35, "戦艦", {"BB61", "BB63", "YAMATO"}, &kShip, {MainGun, SecondaryGun, AaGun, ShipSam, None}},
    {36,
     "巡洋艦",
     {"CG47", "KIROV", "SLAVA"},
     &kShip,
     {ShipSam, LandSsm, SecondaryGun, ShipTorpedo, AaGun}},
    {37,
     "駆逐艦",
     {"DDG51", "DDG173", "TYPE45"},
     &kShip,
     {ShipSam, LandSsm, SecondaryGun, ShipTorpedo, None}},
    {38,
     "フリゲート艦",
     {"FFG7", "FFG59", "TYPE23"},
     &kShip,
     {ShipSam, SecondaryGun, ShipTorpedo, DepthCharge, None}},
    {39, "小型船舶", {"PG821", "PBR", "OSA"}, &kShip, {LandSsm, MachineGun, None, None, None}},
    {40,
     "空母",
     {"CVN68", "CV63", "KUZNETSOV"},
     &kShip,
     {ShipSam, AaGun, None, None, None},
     0x01 | 0x04,
     80},
    {41,
     "ヘリ空母",
     {"DDH181", "LPH", "MOSKVA"},
     &kShip,
     {ShipSam, AaGun, None, None, None},
     0x02 | 0x04,
     40},
    {42,
     "揚陸艦",
     {"LHD1", "LST4001", "IVAN"},
     &kShip,
     {AaGun, MachineGun, None, None, None},
     0x08 | 0x10,
     60},
    {43,
     "輸送艦",
     {"LSD41", "LPD17", "ROPUCHA"},
     &kShip,
     {AaGun, None, None, None, None},
     0x08 | 0x10,
     50},
    {44, "補給艦", {"AOE6", "AOE425", "BEREZINA"}, &kShip, {AaGun, None, None, None, None}},
    {45,
     "ホバークラフト",
     {"LCAC", "ZUBR", "SRN4"},
     &kHovercraft,
     {MachineGun, None, None, None, None},
     0x08 | 0x10,
     20},
    {46,
     "潜水艦",
     {"SSN688", "SS589", "AKULA"},
     &kSubmarine,
     {ShipTorpedo, SubMissile, None, None, None}},
    {47,
     "ミサイル潜水艦",
     {"SSBN726", "TYPHOON", "DELTA"},
     &kSubmarine,
     {SubMissile, ShipTorpedo, None, None, None}},
    {48, "ミサイル", {"AGM65", "AS12", "HELLFIRE"}, &kMissile, {Warhead, None, None, None, None}},
    {49, "巡航ミサイル", {"BGM109", "AS15", "STORM"}, &kMissile, {Warhead, None, None, None, None}},
    {50, "弾道ミサイル", {"SCUD", "LANCE", "ATACMS"}, &kMissile, {Warhead, None, None, None, None}},
    {52, "防空陣地", {"PATRIOT", "HAWK", "SA10"}, &kSite, {LandSam, AaGun, None, None, None}},
    {53, "補給陣地", {"DEPOT", "FARP", "LOGBASE"}, &kSite, {None, None, None, None, None}},
    {54,
     "砲兵陣地",
     {"FIREBASE", "BATTERY", "FORT"},
     &kSite,
     {Howitzer, LandRocket, None, None, None}},
    {55, "司令部", {"HQ", "CP", "CMD"}, &kSite, {MachineGun, None, None, None, None}},
    {56,
     "バトルロボット",
     {"VF1", "RX78", "MS06"},
     &kRobot,
     {TankGun, Cannon, Atm, ShortAam, None}},
    {57, "ガウォーカー", {"VF1A", "VF1J", "VF1S"}, &kRobot, {Cannon, ShortAam, Rocket, None, None}},
};

// One generator serves the whole file, so its state ties all units together: an added, removed or
// reordered draw changes the values that follow, even with the same seed.
class Rng {
  public:
    explicit Rng(unsigned seed) : engine_(seed) {}
    // Spelled out rather than a distribution, so the same seed gives the same file everywhere.
    int between(int low, int high) {
        // Both ends are included: between(1, 6) takes the remainder by 6, which is 0 to 5, and
        // adds 1. The difference is made unsigned after the subtraction, so a negative low works
        // as long as high is not below it.
        return low + static_cast<int>(engine_() % static_cast<unsigned>(high - low + 1));
    }
    // Results outside the limits are moved to the nearest one rather than drawn again: around(5,
    // 10, 0, 99) draws -5 to 15 and returns 0 to 15, with 0 more frequent than the others.
    int around(int value, int spread, int low, int high) {
        return std::clamp(value + between(-spread, spread), low, high);
    }

  private:
    std::mt19937 engine_;
};

// The texts come from the tables above, so a failed conversion means a wrong table entry. The
// assertion stops a debug build; with NDEBUG the text becomes empty instead.
std::string sjis(std::string_view utf8) {
    auto bytes = encodeSjis(utf8);
    assert(bytes.has_value());
    return bytes ? *bytes : std::string();
}

// ASCII letters and digits as their full-width forms, for the unit names.
std::string fullWidth(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) {
        // Going through unsigned char avoids sign extension where char is signed.
        char32_t cp = static_cast<unsigned char>(c);
        // The full-width forms lie at a fixed distance from ASCII: 'A' is 0x41, and 0x41 - 0x20 +
        // 0xFF00 = 0xFF21. Other characters, lower-case letters among them, keep their code.
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) cp = cp - 0x20 + 0xFF00;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else {
            // Three-byte UTF-8, which is enough for the full-width range: 0xFF21 becomes EF BC A1.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Writes a number into the field a control shows, with the bytes that repeat its low byte.
void put(std::span<std::uint8_t> record, std::string_view control, int value) {
    // The layout table supplies offset and encoding, so callers name a control and need not know
    // where its bytes are. An unknown name is a programming error.
    const FieldDef* f = fieldForControl(control);
    assert(f != nullptr);
    const auto v = static_cast<unsigned>(value);
    switch (f->encoding) {
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode:
            // Low byte first: 3000 is 0x0BB8 and is stored as B8 0B.
            record[f->offset] = static_cast<std::uint8_t>(v & 0xFF);
            record[f->offset + 1u] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
            break;
        case FieldEncoding::Bit:
            // Sets the bit and leaves the rest of the byte alone, since other flags may share it.
            // A zero value does not clear anything, so this relies on the record starting out as
            // zeros.
            if (value != 0) record[f->offset] |= static_cast<std::uint8_t>(1u << f->bit);
            break;
        case FieldEncoding::Text:
            assert(false && "texts go through putText");
            break;
        default:
            // One byte only: a value above 255 would lose its upper part, 300 being stored as 44.
            // The ranges passed in have to fit the field.
            record[f->offset] = static_cast<std::uint8_t>(v & 0xFF);
            break;
    }
    // These repeated bytes are written whatever the encoding, so they stay in step with the main
    // field.
    for (int a = 0; a < f->alsoCount; ++a)
        record[f->alsoLowByteAt[static_cast<std::size_t>(a)]] = static_cast<std::uint8_t>(v & 0xFF);
}

void putText(std::span<std::uint8_t> record, std::string_view control, std::string_view utf8) {
    const FieldDef* f = fieldForControl(control);
    assert(f != nullptr && f->encoding == FieldEncoding::Text);
    // The limit counts encoded bytes, so the text is converted before it is cut. Stopping one byte
    // short of the field size leaves the last byte at the zero it already had.
    const std::string bytes(firstBytes(sjis(utf8), kTextFieldSize - 1));
    std::copy(bytes.begin(), bytes.end(), record.begin() + f->offset);
}

// Builds the names of numbered controls, such as Umove7 from "Umove" and 7.
std::string n(std::string_view prefix, int k) {
    return std::string(prefix) + std::to_string(k);
}

// Fills one record, which must be all zeros on entry: empty weapon slots, unused packs, cleared
// flags and the rest of each text field are simply not written. variant tells how often the family
// has been used before, and rng is advanced by a number of draws that depends on the family.
void makeUnit(std::span<std::uint8_t> r, const Family& family, int variant, Rng& rng) {
    static constexpr std::string_view kVariantSuffix[] = {"", "A", "B", "C", "D", "E", "F", "G"};
    // The designation changes fastest and the suffix after every three variants: variant 7 takes
    // designation 7 % 3 = 1 and suffix 7 / 3 = 2, "B". Names repeat after 24 variants.
    const std::string designation =
        std::string(family.designations[static_cast<std::size_t>(variant % 3)]) +
        std::string(kVariantSuffix[static_cast<std::size_t>(variant / 3 % 8)]);
    putText(r, "Uname", std::string(family.prefix) + " " + fullWidth(designation));
    putText(r, "Unickname", designation);
    put(r, "Utype", family.type);
    // Two pictures per type, and a few units on the last styles.
    const int style = variant == 5 ? 117 + family.type % 4 : 1 + family.type * 2 + variant % 2;
    // Type 10 gets styles 21 and 22 by the parity of the variant, but variant 5 gets 117 + 10 % 4
    // = 119. The highest regular style is 1 + 57 * 2 + 1 = 116, so the two groups do not overlap.
    put(r, "Ustyle", style);

    const Kind& k = *family.kind;
    put(r, "Udef_high", rng.around(k.defence[0], 10, 0, 99));
    put(r, "Udef_low", rng.around(k.defence[1], 10, 0, 99));
    put(r, "Udef_sfs", rng.around(k.defence[2], 10, 0, 99));
    // A kind without this value keeps an exact zero instead of a random small number.
    put(r, "Udef_deep", k.defence[3] == 0 ? 0 : rng.around(k.defence[3], 10, 0, 99));
    put(r, "Usite_day", rng.around(k.sight, 5, 1, 99));
    put(r, "Usite_night", rng.around(k.sight / 2, 5, 1, 99));
    // Sites that do not move get 1; the others get 1 to 6.
    put(r, "Uorgno", k.movement == &kFixed ? 1 : rng.between(1, 6));
    put(r, "Uhp", rng.between(k.hpLow, k.hpHigh));
    // Integer division drops the last digit, so prices are multiples of ten: 4567 becomes 4560.
    put(r, "Uprice", rng.between(k.priceLow, k.priceHigh) / 10 * 10);
    // Stays zero for kinds whose ride type is zero, so the two fields agree.
    put(r, "Uride_pt", k.ride == 0 ? 0 : rng.between(1, 8));
    put(r, "Uinstno_pt", family.capacity);

    for (int t = 1; t <= 22; ++t) {
        const int cost = (*k.movement)[static_cast<std::size_t>(t - 1)];
        // A cost of 1 may draw 0 but is raised to 1, so the variation cannot turn a nonzero cost
        // into the special zero.
        put(r, n("Umove", t), cost == 0 ? 0 : rng.around(cost, 1, 1, 20));
    }

    for (int w = 1; w <= 5; ++w) {
        const int index = family.weapons[static_cast<std::size_t>(w - 1)];
        // Skipping leaves the name and numbers of the slot at zero.
        if (index == None) continue;
        const Weapon& weapon = kWeapons[index];
        putText(r, n("Wname", w), weapon.name);
        put(r, n("Wtype", w), weapon.code);
        put(r, n("Eecm", w), rng.between(0, 20));
        // Same order as the six values of Weapon::hit; the loop below pairs them by position. A
        // rate of zero stays zero, whereas a small one such as 5 may vary between 0 and 15.
        static constexpr std::string_view kColumns[] = {"Skym", "Herim", "Favm",
                                                        "Solm", "Shpm",  "Subm"};
        for (std::size_t c = 0; c < 6; ++c)
            put(r, n(kColumns[c], w),
                weapon.hit[c] == 0 ? 0 : rng.around(weapon.hit[c], 10, 0, 100));
        // At least 1, even for the weakest weapons: a power of 1 gives 1 to 6.
        put(r, n("Pow", w), rng.around(weapon.power, 5, 1, 99));
        put(r, n("Rap", w), weapon.rounds);
        put(r, n("Lod", w), weapon.reload);
        put(r, n("Lng", w), weapon.range);
    }

    // Pack 1 is the standard load; the others trade rounds for tanks or ECM.
    for (int p = 1; p <= 4; ++p) {
        // Control names start with the pack, then the weapon slot or a word: P23 is slot 3 of pack
        // 2, and P2fuel its fuel.
        const std::string ps = n("P", p);
        const bool armed = family.weapons[0] != None;
        // Unarmed units and sites have only the standard pack; nothing after it would pass this
        // test either, so the loop ends.
        if (p > 1 && (!armed || k.movement == &kFixed)) break;
        for (int w = 1; w <= 5; ++w) {
            const int index = family.weapons[static_cast<std::size_t>(w - 1)];
            if (index == None) continue;
            const int load = kWeapons[index].load;
            // Packs 2, 3 and 4 hold three, two and one quarters, rounded down: 60 becomes 45, 30
            // and 15. The lower limit of 1 matters for small loads, as 1 * 3 / 4 would be 0.
            put(r, ps + std::to_string(w), p == 1 ? load : std::max(1, load * (5 - p) / 4));
        }
        put(r, ps + "fuel", k.fuelHigh == 0 ? 0 : rng.between(k.fuelLow, k.fuelHigh));
        // Only pack 3 of units using the kFlying table gets tanks; helicopters use kRotor and get
        // none.
        put(r, ps + "tank", p == 3 && k.movement == &kFlying ? rng.between(1, 3) : 0);
        // Pack 4 is the ECM pack with 10 to 40; the others get at most 10.
        put(r, ps + "ecm", p == 4 ? rng.between(10, 40) : rng.between(0, 10));
    }

    put(r, "Uride", k.ride);
    // The order defines the meaning of the bits in Kind::supply and must not change without them.
    static constexpr std::string_view kSupply[] = {"Plane_sap", "Heli_sap", "Fav_sap", "Ship_sap",
                                                   "Frytank",   "Helitank", "Cartank", "Shiptank"};
    for (int bit = 0; bit < 8; ++bit) put(r, kSupply[bit], (k.supply >> bit) & 1);
    for (int bit = 0; bit < 7; ++bit) put(r, n("Uinst_flg", bit + 1), (family.carry >> bit) & 1);
    // Each unit serves one to four nations.
    const int memberships = rng.between(1, 4);
    // The same nation can be drawn more than once. Writing its 1 again changes nothing, so a unit
    // may end up with fewer nations than memberships.
    for (int m = 0; m < memberships; ++m) put(r, n("Unat_", rng.between(1, kNationCount)), 1);
}

// Turns a failed write into an exception, so writeDemoFolder stops at the first file that cannot
// be written.
void writeOrThrow(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const Status written = writeFileSafely(path, bytes, Replace::CreateOrReplace);
    if (!written) throw std::runtime_error(written.error().message);
}

}  // namespace

// The result depends only on the seed and the tables. The order is header, units, then trailing
// bytes, with every random value coming from the same generator.
std::vector<std::uint8_t> makeDemoUnitFile(unsigned seed) {
    Rng rng(seed);
    // The zero fill is needed by makeUnit and also forms the empty records at the end.
    std::vector<std::uint8_t> file(kCompleteFileSize + kTrailingBytes, 0);

    NationNames names;
    for (std::size_t k = 0; k < names.size(); ++k) names[k] = sjis(kNationNames[k]);
    // Only the header part is handed over, so the records lie outside the span.
    storeNationNames(std::span(file).first(kHeaderSize), names);

    const int familyCount = static_cast<int>(std::size(kFamilies));
    for (int i = 0; i < kUnitCount - kEmptySlots; ++i) {
        // The span covers exactly one record, so the offsets in the layout table count from its
        // start.
        auto record = std::span(file).subspan(recordOffset(i), kRecordSize);
        // The remainder selects the family and the quotient the variant: with 59 families, i = 60
        // gives family 1 and variant 1.
        makeUnit(record, kFamilies[i % familyCount], i / familyCount, rng);
    }
    // Drawn last, so changing the number of trailing bytes leaves the units as they were.
    for (std::size_t b = kCompleteFileSize; b < file.size(); ++b)
        file[b] = static_cast<std::uint8_t>(rng.between(0, 255));
    return file;
}

// Throws std::runtime_error, with a message for the user, when the folder or a file cannot be
// written.
void writeDemoFolder(const std::filesystem::path& folder) {
    // An existing folder is fine. On failure this throws std::filesystem::filesystem_error, which
    // is itself a std::runtime_error.
    std::filesystem::create_directories(folder);
    // The path goes into the settings file, so it is made absolute to stay valid when the reader
    // has another working folder.
    const std::filesystem::path unitFile =
        (std::filesystem::absolute(folder) / "Unit.vz4").lexically_normal();
    const std::vector<std::uint8_t> file = makeDemoUnitFile();
    // The unit file comes first and the settings last: if an earlier step throws, no settings file
    // is written that names a unit file this call failed to write.
    writeOrThrow(unitFile, file);
    // Receives the same bytes that were just saved, so the pictures are made from the units
    // actually in the file.
    writeDemoPictures(folder, file);

    SettingsRecord settings;
    settings.left = kDeliveredWindow.left;
    settings.top = kDeliveredWindow.top;
    settings.height = kDeliveredWindow.height;
    settings.width = kDeliveredWindow.width;
    settings.showHints = true;
    settings.suppressNewUnitWarning = false;
    settings.path = unitFile.string();
    // Kept in a named variable because the span below only points into it.
    const std::string line = formatSettingsLine(settings);
    writeOrThrow(folder / "KWCFG.DAT",
                 std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

}  // namespace varn::demo
