/*
 * Builds one fixed table describing the fields of a 471-byte unit record and answers lookups in
 * it. The first call that needs the table runs buildTable(), which adds the fields in display
 * order and then derives from them two lookup maps, the list of bytes no field covers and the list
 * of bit-set bytes. Later calls read that same table, which is not changed afterwards, so the
 * spans, references and pointers handed out stay valid until the program's static objects are
 * destroyed. fieldSize(), fieldGroupLabel() and textField() work from their arguments alone and do
 * not touch the table.
 */
#include "unitfile/record_layout.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

namespace varn {
namespace {

using E = FieldEncoding;

// The fields and both maps hold views into names, so a LayoutTable may be moved but not copied: a
// copy's views would still point into the source's strings. The maps store indexes into fields
// rather than pointers, because fields reallocates while it grows.
struct LayoutTable {
    std::vector<FieldDef> fields;
    std::unordered_map<std::string_view, std::size_t> byControl;
    std::unordered_map<std::string_view, std::size_t> byKey;
    // Ascending, since the final pass of buildTable() walks the record byte by byte.
    std::vector<std::uint16_t> unmapped;
    // Each offset once, in the order its first flag was added: 379, 378, 381, 382.
    std::vector<std::uint16_t> bitSets;
    std::deque<std::string> names;  // storage for generated control names; stable addresses
};

// Both helpers narrow without a check: a value outside the target type wraps silently, so offsets,
// limits and bit numbers must fit beforehand.
std::uint8_t u8(int v) {
    return static_cast<std::uint8_t>(v);
}
std::uint16_t u16(int v) {
    return static_cast<std::uint16_t>(v);
}

// Hints shared by a whole column of boxes.
constexpr const char* kWeaponNameHint = "武器の名前を入力します。";
constexpr const char* kPackRoundsHint = "該当する武器の弾数を入力します。";
constexpr const char* kNationHint =
    "このユニットの所属する国を、選択します。また、ポップアップメニューから「国名編集」を選択すると、国の名前を変更することができます。";

// caption and name differ for a few terrains, such as 大都 above the box and 大都市 in the hint, so
// neither can stand in for the other.
struct Terrain {
    const char* key;
    const char* caption;  // as the window heads the box
    const char* name;     // as the hint names it
};
// Position matters: entry k - 1 gets control number k and the byte terrainOffset(k) gives.
// Reordering or inserting rows would tie terrains to other bytes of the record.
constexpr Terrain kTerrains[22] = {{"plain", "平地", "平地"},
                                   {"marsh", "湿地", "湿地"},
                                   {"wasteland", "荒地", "荒れ地"},
                                   {"river", "川", "川"},
                                   {"lake", "湖", "湖"},
                                   {"shallows", "浅瀬", "浅瀬"},
                                   {"sea", "海", "海"},
                                   {"wood", "林", "林"},
                                   {"forest", "森", "森"},
                                   {"hill", "丘", "丘"},
                                   {"high_hill", "高丘", "高丘"},
                                   {"mountain", "山", "山"},
                                   {"alpine", "山岳", "山岳"},
                                   {"desert", "砂漠", "砂漠"},
                                   {"dunes", "砂丘", "砂丘"},
                                   {"snowfield", "雪原", "雪原"},
                                   {"metropolis", "大都", "大都市"},
                                   {"city", "都市", "都市"},
                                   {"town", "町", "町"},
                                   {"airport", "空港", "空港"},
                                   {"naval_port", "軍港", "軍港"},
                                   {"road", "道路", "道路"}};

// The weapon table's number columns, left to right: each weapon n has its own byte.
struct WeaponColumn {
    const char* prefix;
    const char* key;
    const char* caption;
    // Weapon n has its byte at base + stride * (n - 1). With stride 8, Subm3 is at 311 + 16 = 327;
    // with stride 1, Pow3 is at 346 + 2 = 348.
    int base;
    int stride;
    int maximum;
    const char* hint;
};
// The first six columns interleave: weapon 1 takes bytes 306 to 311 and weapon 2 starts at 314,
// leaving 312 and 313 to no field. The last four columns keep the five weapons' bytes side by
// side.
constexpr WeaponColumn kWeaponColumns[] = {
    {"Skym", "vs_air", "空", 306, 8, 255, "対空攻撃率を入力します。"},
    {"Herim", "vs_heli", "ヘリ", 307, 8, 255, "対ヘリ攻撃率を入力します。"},
    {"Favm", "vs_vehicle", "車", 308, 8, 255, "対車両攻撃率を入力します。"},
    {"Solm", "vs_infantry", "兵", 309, 8, 255, "対歩兵攻撃率を入力します。"},
    {"Shpm", "vs_ship", "艦", 310, 8, 255, "対艦攻撃率を入力します。"},
    {"Subm", "vs_sub", "潜", 311, 8, 255, "対潜水艦攻撃率を入力します。"},
    {"Pow", "power", "Pow", 346, 1, 99, "命中時の破壊力を入力します。"},
    {"Rap", "rounds", "回", 351, 1, 99, "一度に発射する弾数を入力します。"},
    {"Lod", "reload", "填", 356, 1, 255,
     "一度攻撃したあと、次の攻撃へかかる準備時間を入力します。"},
    {"Lng", "range", "距", 361, 1, 99, "射程距離を入力します。"},
};

// A flag's position in its array is its bit number, so the arrays must stay in bit order.
struct Flag {
    const char* control;
    const char* key;
    const char* caption;
    const char* hint;
};
// Bits 0 … 6 of byte 379; the window shows flag 7 before flag 6.
constexpr Flag kCarryFlags[] = {
    {"Uinst_flg1", "carry_carrier_plane", "艦上機", "艦上機を搭載可能にします。"},
    {"Uinst_flg2", "carry_vtol", "VTOL", "ＶＴＯＬ機を搭載可能にします。"},
    {"Uinst_flg3", "carry_heli", "ヘリ", "ヘリコプターを搭載可能にします。"},
    {"Uinst_flg4", "carry_vehicle", "車両", "車両を搭載可能にします。"},
    {"Uinst_flg5", "carry_infantry", "歩兵", "歩兵を搭載可能にします。"},
    {"Uinst_flg6", "carry_unknown", "?", "空挺部隊を搭載可能にします。"},
    {"Uinst_flg7", "carry_airborne", "空挺", "空挺部隊を搭載可能にします。"},
};
// Bits 0 … 7 of byte 378.
constexpr Flag kSupplyFlags[] = {
    {"Plane_sap", "supply_plane", "飛行機型", "飛行場で補給可能にします。"},
    {"Heli_sap", "supply_heli", "ヘリ型", "飛行場・大都市・都市・町で補給可能にします。"},
    {"Fav_sap", "supply_ground", "兵・車両型", "大都市・都市・町で補給可能にします。"},
    {"Ship_sap", "supply_ship", "艦船型", "港で補給可能にします。"},
    {"Frytank", "tanker_plane", "補給機補給", "補給機から補給可能にします。"},
    {"Helitank", "tanker_heli", "補給ヘリ(?)補給",
     "補給ヘリから補給可能にします。（ただし、補給ヘリとはなんなのかは不明です。）"},
    {"Cartank", "tanker_vehicle", "補給車補給", "補給車から補給可能にします。"},
    {"Shiptank", "tanker_ship", "補給艦補給", "補給艦から補給可能にします。"},
};

// The order of the add() calls is the order recordLayout() returns, which follows the display and
// not the offsets. The pass at the end derives the maps and offset lists from the fields, so a new
// field has to be added before it.
LayoutTable buildTable() {
    LayoutTable t;
    std::vector<FieldDef>& f = t.fields;
    // Generated names, keys and labels live as long as the table; stable addresses.
    auto name = [&t](std::string s) -> std::string_view {
        // A deque leaves existing elements in place when it grows at the end. In a vector,
        // reallocation would move the strings, and short ones that keep their characters inside
        // the object would leave their views dangling.
        t.names.push_back(std::move(s));
        return t.names.back();
    };
    // These are views that add() copies as views, so each must come from a literal or from name();
    // a temporary string passed directly would be gone before the table is used.
    struct Meta {
        std::string_view key, label, caption, hint;
        FieldGroup group;
    };
    // A number box's digit cap follows from its limit: 99 gives two digits, 255 three.
    auto add = [&f](std::string_view control, int offset, E enc, int maximum, const Meta& m) {
        FieldDef d;
        d.control = control;
        d.offset = u16(offset);
        d.encoding = enc;
        d.maximum = u16(maximum);
        // Zero needs its own case because std::to_string(0) has one digit, while a cap of 0 means
        // no rule. 65535 gives 5.
        d.cap = u8(maximum == 0 ? 0 : static_cast<int>(std::to_string(maximum).size()));
        d.key = m.key;
        d.label = m.label;
        d.caption = m.caption;
        d.hint = m.hint;
        d.group = m.group;
        f.push_back(d);
        // Good only until the next add(), whose push_back may reallocate the vector; callers
        // finish their changes to the field first.
        return &f.back();
    };
    using G = FieldGroup;

    add("Uname", 0, E::Text, 0,
        {"name", "ユニット名", "ユニット名", "ユニットの名称を入力します。", G::Basic});
    add("Unickname", 41, E::Text, 0,
        {"short_name", "ユニット略称", "ユニット略称", "ユニットの略称（半角文字）を入力します。",
         G::Basic});
    add("Utype", 82, E::UnitType, 0,
        {"type", "ユニット種別", "ユニット種別", "ユニットの種別を選択します。", G::Basic});
    FieldDef* style =
        add("Ustyle", 84, E::StyleCode, 0,
            {"style", "戦闘表示", "戦闘表示", "戦闘時のユニットの姿を選択します。", G::Basic});
    // Only the first alsoCount entries count, so the 0 here is filler and does not name byte 0. A
    // style of 0x0123 puts 0x23 at 83 as well as in its own two bytes at 84 and 85.
    style->alsoLowByteAt = {83, 0};
    style->alsoCount = 1;

    const struct {
        const char* control;
        int offset;
        const char* key;
        const char* label;
        const char* caption;
        const char* hint;
        FieldGroup group;
    } numbers[] = {
        {"Udef_high", 87, "def_high", "高度別防御力 対高空", "対高空", "対高空防御力を入力します。",
         G::DefenceSight},
        {"Udef_low", 88, "def_low", "高度別防御力 対低空", "対低空", "対低空防御力を入力します。",
         G::DefenceSight},
        {"Udef_sfs", 89, "def_surface", "高度別防御力 対地・対海上", "対地・対海上",
         "対地及び対海上防御力を入力します。", G::DefenceSight},
        {"Udef_deep", 90, "def_deep", "高度別防御力 対海中", "対海中", "対海中防御力を入力します。",
         G::DefenceSight},
        {"Usite_day", 375, "sight_day", "昼夜視界 昼間", "昼間", "昼間の視界を入力します。",
         G::DefenceSight},
        {"Usite_night", 376, "sight_night", "昼夜視界 夜間", "夜間", "夜間の視界を入力します。",
         G::DefenceSight},
        {"Uorgno", 366, "formation", "編成数", "編成数",
         "１部隊が、何機のユニットで構成されるかを入力します。", G::Basic},
        {"Uhp", 367, "hp", "耐久力", "耐久力", "ユニットのヒットポイントを入力します。", G::Basic},
        {"Uprice", 368, "price", "値段", "値段", "１ユニットあたりの値段を入力します。", G::Basic},
        {"Uride_pt", 374, "ride_size", "搭乗容量", "搭乗容量",
         "このユニットが、他のユニットに乗るときの、使用容量を入力します。", G::CarrySupply},
        {"Uinstno_pt", 373, "carry_capacity", "搭載容量", "搭載容量",
         "他のユニットを乗せるときの、許容容量を入力します。", G::CarrySupply},
    };
    // The price at 368 is the one 16-bit number in this list and covers 368 and 369; the others
    // are single bytes limited to 99.
    for (const auto& n : numbers)
        add(n.control, n.offset, n.offset == 368 ? E::Word : E::Byte, n.offset == 368 ? 65535 : 99,
            {n.key, n.label, n.caption, n.hint, n.group});

    // Movement costs: terrains 1 … 16 at 440 …, 17 … 19 at 463 …, 20 at 468 (its low byte also at
    // 466 and 467), 21 at 469 and 22 at 437.
    auto terrainOffset = [](int k) {
        // Terrain 16 lands on 455 and terrain 17 on 463; the bytes between them belong to no
        // field.
        if (k <= 16) return 439 + k;
        if (k <= 19) return 446 + k;
        return k == 20 ? 468 : k == 21 ? 469 : 437;
    };
    for (int k = 1; k <= 22; ++k) {
        const Terrain& tr = kTerrains[k - 1];
        // This string ends with the loop pass, so the field gets the copy that name(hint) stores.
        const std::string hint =
            k == 11
                ? "高い丘（ゲームでは、こちらも丘と表記されています。）を移動するときの移動力を入力します。"
                : std::string(tr.name) + "を移動するときの移動力を入力します。";
        FieldDef* d =
            add(name("Umove" + std::to_string(k)), terrainOffset(k), E::Byte, 99,
                {name(std::string("move_") + tr.key), name(std::string("移動 ") + tr.caption),
                 tr.caption, name(hint), G::Movement});
        // Listing 466 and 467 here also marks them as covered, which keeps them out of
        // unmappedOffsets().
        if (k == 20) {
            d->alsoLowByteAt = {466, 467};
            d->alsoCount = 2;
        }
    }

    // Relies on Weapon1 to Weapon5 being consecutive in FieldGroup: n = 3 gives Weapon1 + 2, which
    // is Weapon3.
    auto weaponGroup = [](int n) {
        return static_cast<FieldGroup>(static_cast<int>(G::Weapon1) + n - 1);
    };
    for (int n = 1; n <= 5; ++n) {
        const std::string d = std::to_string(n);
        // Names lie back to back, 41 bytes each: weapon 1 at 91, weapon 5 at 255. The last ends at
        // 295, just before the weapon types.
        add(name("Wname" + d), 91 + 41 * (n - 1), E::Text, 0,
            {name("weapon" + d + "_name"), name("武器" + d + " 武器名"), "武器名", kWeaponNameHint,
             weaponGroup(n)});
    }
    // Columns are the outer loop, so the layout lists one column for all five weapons before it
    // goes on to the next.
    for (const WeaponColumn& c : kWeaponColumns)
        for (int n = 1; n <= 5; ++n) {
            const std::string d = std::to_string(n);
            add(name(c.prefix + d), c.base + c.stride * (n - 1), E::Byte, c.maximum,
                {name("weapon" + d + "_" + c.key), name("武器" + d + " " + c.caption), c.caption,
                 c.hint, weaponGroup(n)});
        }

    // Weapon packs: rounds for weapons 1 … 5, fuel (16-bit), a spare byte, tanks, ECM.
    const std::string fullWidthDigits[] = {"１", "２", "３", "４"};
    for (int p = 1; p <= 4; ++p) {
        // Packs are 10 bytes apart, at 383, 393, 403 and 413. Control P23, the rounds of weapon 3
        // in pack 2, is therefore at 393 + 2 = 395.
        const int base = 383 + 10 * (p - 1);
        const std::string ps = "P" + std::to_string(p);
        const std::string key = "pack" + std::to_string(p) + "_";
        const std::string column = "Ｐ" + fullWidthDigits[p - 1];
        for (int w = 1; w <= 5; ++w)
            add(name(ps + std::to_string(w)), base + w - 1, E::Byte, 99,
                {name(key + "rounds" + std::to_string(w)),
                 name(column + " 武器" + std::to_string(w)), name("武器" + std::to_string(w)),
                 kPackRoundsHint, G::Packs});
        add(name(ps + "ecm"), base + 9, E::Byte, 99,
            {name(key + "ecm"), name(column + " ECM"), "ECM",
             "パックごとのＥＣＭの能力値を入力します。（この値が大きいほど、ミサイルに当たりにくくなります。）",
             G::Packs});
        add(name(ps + "tank"), base + 8, E::Byte, 99,
            {name(key + "tanks"), name(column + " タンク"), "タンク",
             "パックごとの、増加燃料タンクの数を入力します。", G::Packs});
        // Fuel takes base + 5 and base + 6. The spare byte at base + 7 gets no field and so ends
        // up in unmappedOffsets().
        add(name(ps + "fuel"), base + 5, E::Word, 65535,
            {name(key + "fuel"), name(column + " 燃料"), "燃料",
             "パックごとの燃料の量を入力します。", G::Packs});
    }

    add("Uride", 380, E::RideType, 0,
        {"ride_type", "搭乗フラグ", "搭乗フラグ", "他のユニットに乗る際のタイプを選択します。",
         G::CarrySupply});
    auto bits = [&](std::span<const Flag> flags, int offset, std::string_view group) {
        for (std::size_t j = 0; j < flags.size(); ++j) {
            FieldDef* d = add(flags[j].control, offset, E::Bit, 0,
                              {flags[j].key, name(std::string(group) + " " + flags[j].caption),
                               flags[j].caption, flags[j].hint, G::CarrySupply});
            // All flags of one call share the offset and differ only in this bit.
            d->bit = u8(static_cast<int>(j));
        }
    };
    bits(kCarryFlags, 379, "搭載フラグ");
    bits(kSupplyFlags, 378, "補給フラグ");
    // Nations 1 to 8 fill byte 381 and 9 to 12 the low four bits of 382: nation 12 is bit (12 - 1)
    // % 8 = 3 of 382.
    for (int k = 1; k <= 12; ++k) {
        FieldDef* d = add(name("Unat_" + std::to_string(k)), k <= 8 ? 381 : 382, E::Bit, 0,
                          {name("nation_" + std::to_string(k)),
                           name("所属国 " + std::to_string(k)),
                           {},
                           kNationHint,
                           G::Nations});
        d->bit = u8((k - 1) % 8);
    }

    for (int n = 1; n <= 5; ++n)
        add(name("Wtype" + std::to_string(n)), 295 + n, E::WeaponType, 0,
            {name("weapon" + std::to_string(n) + "_type"),
             name("武器" + std::to_string(n) + " 武器種別"), "武器種別",
             "この武器が、どんな種類の武器かを選択します。", weaponGroup(n)});
    for (int n = 1; n <= 5; ++n)
        add(name("Eecm" + std::to_string(n)), 300 + n, E::Byte, 99,
            {name("weapon" + std::to_string(n) + "_ecm"), name("武器" + std::to_string(n) + " ？"),
             "？", "ＥＣＭの妨害の受けにくさと思われますが、詳細は不明です。ご了承ください。",
             weaponGroup(n)});

    // Marks every byte some field writes, whether as its own or as an extra low-byte copy. The
    // indexing is unchecked, so each field must end within kRecordSize.
    std::array<bool, kRecordSize> mapped{};
    for (std::size_t i = 0; i < f.size(); ++i) {
        const FieldDef& s = f[i];
        // emplace keeps the first entry for a repeated name, so a duplicate control or key would
        // leave the later field out of the lookup without any error. Names must be unique.
        t.byControl.emplace(s.control, i);
        t.byKey.emplace(s.key, i);
        for (std::size_t b = 0; b < fieldSize(s); ++b) mapped[s.offset + b] = true;
        for (int a = 0; a < s.alsoCount; ++a)
            mapped[s.alsoLowByteAt[static_cast<std::size_t>(a)]] = true;
        // Up to eight flags share a byte, so an offset already listed is skipped.
        if (s.encoding == E::Bit &&
            std::find(t.bitSets.begin(), t.bitSets.end(), s.offset) == t.bitSets.end())
            t.bitSets.push_back(s.offset);
    }
    for (std::size_t b = 0; b < kRecordSize; ++b)
        if (!mapped[b]) t.unmapped.push_back(u16(static_cast<int>(b)));
    // The table is moved or built in place, never copied, and moving the deque leaves its strings
    // where they are, so the views stay good.
    return t;
}

// A function-local static is built on first use, and the language guarantees that threads arriving
// together wait for one construction.
const LayoutTable& table() {
    static const LayoutTable t = buildTable();
    return t;
}

}  // namespace

std::span<const FieldDef> recordLayout() {
    return table().fields;
}

// Matches the whole name exactly, case included. The pointer refers into the shared table, so
// callers may keep it but do not own it.
const FieldDef* fieldForControl(std::string_view control) {
    const auto& m = table().byControl;
    auto it = m.find(control);
    return it == m.end() ? nullptr : &table().fields[it->second];
}

const FieldDef* fieldForKey(std::string_view key) {
    const auto& m = table().byKey;
    auto it = m.find(key);
    return it == m.end() ? nullptr : &table().fields[it->second];
}

// A Bit field counts as one whole byte, although several of them can share that byte.
std::size_t fieldSize(const FieldDef& def) {
    switch (def.encoding) {
        case FieldEncoding::Text:
            return kTextFieldSize;
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode:
            return 2;
        default:
            return 1;
    }
}

// Labels are indexed by the enum's value, so they must follow FieldGroup's order; a value outside
// the enum would read past the array.
std::string_view fieldGroupLabel(FieldGroup group) {
    static constexpr std::string_view labels[kFieldGroupCount] = {
        "基本",  "防御・視界", "搭載・補給", "移動",       "武器1", "武器2",
        "武器3", "武器4",      "武器5",      "武装パック", "所属国"};
    return labels[static_cast<std::size_t>(group)];
}

const std::vector<std::uint16_t>& unmappedOffsets() {
    return table().unmapped;
}
const std::vector<std::uint16_t>& bitSetOffsets() {
    return table().bitSets;
}

// Returns a view into the caller's bytes, not a copy, so it lasts only as long as they do and is
// not NUL-terminated when the field is full. Without a NUL, find() returns the end and the whole
// span is the text; an empty span gives an empty view.
std::string_view textField(std::span<const std::uint8_t> bytes) {
    auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string_view(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<std::size_t>(nul - bytes.begin()));
}

}  // namespace varn
