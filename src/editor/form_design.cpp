// The controls of the main window with their captions, hints and list items, as designed.
#include <cassert>

#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

// Fixed captions and items are written in UTF-8 here and held as Shift-JIS, like file texts.
std::string sj(std::string_view utf8) {
    auto bytes = encodeSjis(utf8);
    assert(bytes);
    return bytes ? *bytes : std::string();
}

template <std::size_t N>
std::vector<std::string> sjItems(const std::array<std::string_view, N>& items) {
    std::vector<std::string> out;
    for (auto s : items) out.push_back(sj(s));
    return out;
}

struct Hinted {
    const char* name;
    const char* hint;
};

const char* const kTerrains[22] = {
    "平地", "湿地", "荒れ地", "川",   "湖",   "浅瀬",   "海",   "林", "森",   "丘",   "高丘",
    "山",   "山岳", "砂漠",   "砂丘", "雪原", "大都市", "都市", "町", "空港", "軍港", "道路"};

}  // namespace

template <class T, class... Args>
T& TVarn_Main::add(std::deque<T>& store, Args&&... args) {
    T& c = store.emplace_back(std::forward<Args>(args)...);
    byName_.emplace(c.name(), &c);
    return c;
}

void TVarn_Main::buildControls() {
    // Lists and buttons of the identity row.
    ComboList& uno = add(lists_, "Uno");
    uno.setHint("ユニットの名称を選択します。");
    uno.dropDownRows = 20;
    uno.tabStop = false;
    add(buttons_, "Unit_Rev", "＜").setHint("前のユニットを選択します。");
    add(buttons_, "Unit_Fwd", "＞").setHint("後のユニットを選択します。");

    add(edits_, "Uname", 0).setHint("ユニットの名称を入力します。");
    add(edits_, "Unickname", 0).setHint("ユニットの略称（半角文字）を入力します。");
    ComboList& style = add(lists_, "Ustyle");
    style.setHint("戦闘時のユニットの姿を選択します。");
    style.inputMethodOff = true;
    add(buttons_, "GrpUp", "＞").setHint("前の絵に切換えます。");
    add(buttons_, "GrpDown", "＜").setHint("次の絵に切換えます。");
    add(images_, "Unit_Image", 125, 33)
        .setHint(
            "ユニットの姿が拡縮小表示されます。なお、クリックすると正規の大きさで表示されます。");
    add(images_, "Image1", 25, 25).setVisible(false);

    ComboList& type = add(lists_, "Utype");
    type.setHint("ユニットの種別を選択します。");
    type.setItems(sjItems(kUnitTypeItems));

    const Hinted unitNumbers[] = {
        {"Udef_high", "対高空防御力を入力します。"},
        {"Udef_low", "対低空防御力を入力します。"},
        {"Udef_sfs", "対地及び対海上防御力を入力します。"},
        {"Udef_deep", "対海中防御力を入力します。"},
        {"Usite_day", "昼間の視界を入力します。"},
        {"Usite_night", "夜間の視界を入力します。"},
        {"Uorgno", "１部隊が、何機のユニットで構成されるかを入力します。"},
        {"Uhp", "ユニットのヒットポイントを入力します。"},
        {"Uprice", "１ユニットあたりの値段を入力します。"},
        {"Uride_pt", "このユニットが、他のユニットに乗るときの、使用容量を入力します。"},
        {"Uinstno_pt", "他のユニットを乗せるときの、許容容量を入力します。"},
    };
    for (const Hinted& h : unitNumbers)
        add(edits_, h.name, fieldForControl(h.name)->cap).setHint(h.hint);

    ComboList& ride = add(lists_, "Uride");
    ride.setHint("他のユニットに乗る際のタイプを選択します。");
    ride.setItems(sjItems(kRideTypeItems));

    const char* const carryCaptions[7] = {"艦上機", "VTOL", "ヘリ", "車両", "歩兵", "?", "空挺"};
    const char* const carryHints[7] = {
        "艦上機を搭載可能にします。",       "ＶＴＯＬ機を搭載可能にします。",
        "ヘリコプターを搭載可能にします。", "車両を搭載可能にします。",
        "歩兵を搭載可能にします。",         "空挺部隊を搭載可能にします。",
        "空挺部隊を搭載可能にします。"};
    for (int i = 0; i < 7; ++i) {
        CheckBox& c = add(checks_, "Uinst_flg" + std::to_string(i + 1));
        c.setCaption(sj(carryCaptions[i]));
        c.setHint(carryHints[i]);
    }

    for (int k = 1; k <= 22; ++k) {
        const std::string name = "Umove" + std::to_string(k);
        std::string hint = std::string(kTerrains[k - 1]) + "を移動するときの移動力を入力します。";
        if (k == 11)
            hint =
                "高い丘（ゲームでは、こちらも丘と表記されています。）を移動するときの移動力を入力します。";
        add(edits_, name, 2).setHint(hint);
    }
    add(buttons_, "MoveUp", "＞").setHint("移動データの値を、全て上昇させます。");
    add(buttons_, "MoveDown", "＜").setHint("移動データの値を、全て下降させます。");

    const Hinted supply[] = {
        {"Plane_sap", "飛行場で補給可能にします。"},
        {"Heli_sap", "飛行場・大都市・都市・町で補給可能にします。"},
        {"Fav_sap", "大都市・都市・町で補給可能にします。"},
        {"Ship_sap", "港で補給可能にします。"},
        {"Frytank", "補給機から補給可能にします。"},
        {"Helitank",
         "補給ヘリから補給可能にします。（ただし、補給ヘリとはなんなのかは不明です。）"},
        {"Cartank", "補給車から補給可能にします。"},
        {"Shiptank", "補給艦から補給可能にします。"},
    };
    const char* const supplyCaptions[8] = {"飛行機型",   "ヘリ型",     "兵・車両型",
                                           "艦船型",     "補給機補給", "補給ヘリ(?)補給",
                                           "補給車補給", "補給艦補給"};
    for (int i = 0; i < 8; ++i) {
        CheckBox& c = add(checks_, supply[i].name);
        c.setCaption(sj(supplyCaptions[i]));
        c.setHint(supply[i].hint);
    }

    // The weapon rows, left to right.
    struct Column {
        const char* prefix;
        const char* hint;
    };
    const Column weaponColumns[] = {
        {"Skym", "対空攻撃率を入力します。"},
        {"Herim", "対ヘリ攻撃率を入力します。"},
        {"Favm", "対車両攻撃率を入力します。"},
        {"Solm", "対歩兵攻撃率を入力します。"},
        {"Shpm", "対艦攻撃率を入力します。"},
        {"Subm", "対潜水艦攻撃率を入力します。"},
        {"Pow", "命中時の破壊力を入力します。"},
        {"Rap", "一度に発射する弾数を入力します。"},
        {"Lod", "一度攻撃したあと、次の攻撃へかかる準備時間を入力します。"},
        {"Lng", "射程距離を入力します。"},
        {"Eecm", "ＥＣＭの妨害の受けにくさと思われますが、詳細は不明です。ご了承ください。"},
    };
    for (int n = 1; n <= 5; ++n) {
        const std::string d = std::to_string(n);
        add(edits_, "Wname" + d, 0).setHint("武器の名前を入力します。");
        ComboList& wt = add(lists_, "Wtype" + d);
        wt.setHint("この武器が、どんな種類の武器かを選択します。");
        wt.setItems(sjItems(kWeaponTypeItems));
        wt.inputMethodOff = true;
        for (const Column& c : weaponColumns) {
            const std::string name = c.prefix + d;
            EditBox& e = add(edits_, name, fieldForControl(name)->cap);
            e.setHint(c.hint);
            e.inputMethodOff = true;
        }
    }

    // The pack columns, top to bottom.
    for (int p = 1; p <= 4; ++p) {
        const std::string ps = "P" + std::to_string(p);
        for (int w = 1; w <= 5; ++w)
            add(edits_, ps + std::to_string(w), 2).setHint("該当する武器の弾数を入力します。");
        add(edits_, ps + "ecm", 2)
            .setHint(
                "パックごとのＥＣＭの能力値を入力します。（この値が大きいほど、ミサイルに当たりにくくなります。）");
        add(edits_, ps + "tank", 2).setHint("パックごとの、増加燃料タンクの数を入力します。");
        add(edits_, ps + "fuel", 5).setHint("パックごとの燃料の量を入力します。");
    }

    add(pages_, "Unation_grp");
    for (int k = 1; k <= 16; ++k) {
        CheckBox& c = add(checks_, "Unat_" + std::to_string(k));
        c.setHint(
            "このユニットの所属する国を、選択します。また、ポップアップメニューから「国名編集」を選択すると、国の名前を変更することができます。");
        if (k > 12) c.setVisible(false);
    }

    const std::pair<const char*, const char*> menuItems[] = {
        {"F1", "ファイル(&F)"},
        {"File1", "ユニットデータを開く(&O)"},
        {"N2", "ユニットデータ書き込み(&W)"},
        {"N5", "差分データ読み込み(&L)"},
        {"N6", "差分ファイル書き込み(&S)"},
        {"Exit1", "終了(&X)"},
        {"N4", "現在のデータで確定する(&S)"},
        {"Edit1", "編集(&E)"},
        {"Copy1", "コピー(&C)"},
        {"N1", "張り付け(&P)"},
        {"E1", "オプション(&O)"},
        {"S1", "ヒントを表示する(&S)"},
        {"N8", "新規ユニット警告の抑止(&N)"},
        {"Help1", "ヘルプ(&H)"},
        {"N3", "About(&A)"},
        {"N7", "国名編集"},
    };
    for (const auto& [name, caption] : menuItems) add(menus_, name, caption);
    menu("S1").setHint("ここにチェックが付いていれば、ヒントが表示されます。");
}

}  // namespace varn
