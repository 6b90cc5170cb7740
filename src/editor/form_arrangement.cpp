// Where every widget of the main window stands. Regular groups (movement costs, weapon rows,
// pack columns, flags, nations) are laid out from their tables; sizes leave each text its room at
// 11 or 12 pixels.
#include "editor/form_arrangement.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "unitfile/record_layout.h"

namespace varn {
namespace {

constexpr int kMargin = 8;
// Widths that show any byte value, 0 … 255, whole: at 12 and at 11 pixels.
constexpr int kByteEdit = 30;
constexpr int kSmallByteEdit = 28;

// The weapon table: the columns of one row, left to right, with their widths; each column is
// headed by the caption of its field.
struct WeaponColumn {
    // The weapon's number is appended to it: "Pow" and 3 make the control "Pow3".
    const char* prefix;
    int width;
};
// The order here is the order on screen and the tab order within a row. A wider or added column
// widens the weapon group, moves the pack group right and widens the window.
constexpr std::array<WeaponColumn, 13> kWeaponColumns = {{
    {"Wname", 86},
    {"Wtype", 114},
    {"Skym", kSmallByteEdit},
    {"Herim", kSmallByteEdit},
    {"Favm", kSmallByteEdit},
    {"Solm", kSmallByteEdit},
    {"Shpm", kSmallByteEdit},
    {"Subm", kSmallByteEdit},
    {"Pow", kSmallByteEdit},
    {"Rap", kSmallByteEdit},
    {"Lod", kSmallByteEdit},
    {"Lng", kSmallByteEdit},
    {"Eecm", kSmallByteEdit},
}};

// For names that must belong to a field. Buttons and the nation boxes without a field go through
// Builder::control(), which accepts a name that has none.
const FieldDef& field(const std::string& control) {
    const FieldDef* def = fieldForControl(control);
    assert(def);
    return *def;
}
std::string caption(const std::string& control) {
    return std::string(field(control).caption);
}
constexpr Rect rect(int left, int top, int width, int height) {
    return Rect{left, top, width, height};
}

constexpr int kGroupTop = 19;  // first line below a group box's title
// A heading starts at 19 and is 13 high, so one pixel stays free above the first row.
constexpr int kWeaponRowTop = 33;
constexpr int kRowPitch = 21;
constexpr int kSmallEdit = 20;  // height of the 11-pixel boxes
constexpr int kEdit = 22;       // height of the 12-pixel boxes and lists
constexpr int kCheck = 19;

// Six pixels inside each edge and one between columns; the loop also adds a gap after the last
// column, which the -1 takes back. The widths sum to 508, so x ends at 6 + 508 + 13 = 527 and the
// group is 532 wide.
int weaponGroupWidth() {
    int x = 6;
    for (const WeaponColumn& c : kWeaponColumns) x += c.width + 1;
    return x - 1 + 6;
}

constexpr int kPackLabelWidth = 34;
constexpr int kPackColumnLeft = 6 + kPackLabelWidth + 4;
constexpr int kPackColumnWidth = 42;
constexpr int kPackGroupWidth = kPackColumnLeft + 4 * (kPackColumnWidth + 1) - 1 + 6;

// 8 + 532 + 4 + 221 + 8 = 773. The lower groups thus set the window's width, and the upper rows
// align themselves to its right edge at 765.
int clientWidth() {
    return kMargin + weaponGroupWidth() + 4 + kPackGroupWidth + kMargin;
}

class Builder {
  public:
    std::vector<LayoutItem> items;

    void group(const std::string& name, const std::string& parent, Rect r, const std::string& title,
               const std::string& hint = {}) {
        items.push_back({LayoutKind::Group, name, parent, r, 12, title, {}, hint});
    }
    void frame(const std::string& name, const std::string& parent, Rect r) {
        items.push_back({LayoutKind::Frame, name, parent, r, 12, {}, {}, {}});
    }
    void label(const std::string& name, const std::string& parent, Rect r, const std::string& text,
               int px, Align align = Align::Left, const std::string& hint = {}) {
        items.push_back({LayoutKind::Label, name, parent, r, px, text, {}, hint, align});
    }
    // A control named as it is known to assistive tools: a field by its label.
    void control(const std::string& name, const std::string& parent, Rect r, int px,
                 const std::string& accessibleName = {}) {
        // A field's own label wins over accessibleName, so the argument counts just for controls
        // without a field, such as the step buttons.
        const FieldDef* def = fieldForControl(name);
        items.push_back({LayoutKind::Control,
                         name,
                         parent,
                         r,
                         px,
                         {},
                         def ? std::string(def->label) : accessibleName,
                         {}});
    }
    // A field's caption above its control.
    void labelled(const std::string& name, int x, int labelY, int y, int width, int labelWidth,
                  int height = kEdit) {
        label(name + "Label", {}, rect(x, labelY, labelWidth, 14), caption(name), 12);
        control(name, {}, rect(x, y, width, height), 12);
    }
};

void unitSelection(Builder& b, int right) {
    b.control("Unit_Rev", {}, rect(kMargin, 2, 24, 20), 12, "前のユニット ＜");
    b.control("Unit_Fwd", {}, rect(kMargin + 26, 2, 24, 20), 12, "次のユニット ＞");
    b.control("Uno", {}, rect(kMargin, 24, 206, kEdit), 12, "ユニット選択");

    // The identity row fills the width up to the picture step buttons at the right edge.
    const int stepX = right - 24;
    const int styleX = stepX - 4 - 70;
    // Worked out from the right edge: with right at 765, stepX is 741, styleX 667 and nickX 495.
    // Uname takes what is left, 495 - 6 - 220 = 269, and so absorbs any change of the window's
    // width in this row.
    const int nickX = styleX - 6 - 166;
    b.labelled("Uname", 220, 7, 24, nickX - 6 - 220, 80);
    b.labelled("Unickname", nickX, 7, 24, 166, 90);
    b.labelled("Ustyle", styleX, 7, 24, 70, 70);
    b.control("GrpUp", {}, rect(stepX, 2, 24, 20), 12, "戦闘表示 前の絵 ＞");
    b.control("GrpDown", {}, rect(stepX, 24, 24, kEdit), 12, "戦闘表示 次の絵 ＜");
}

void typeAndDefence(Builder& b) {
    b.labelled("Utype", kMargin, 53, 70, 132, 80);

    b.group("GroupBox1", {}, rect(146, 50, 135, 48), "高度別防御力");
    const char* const defence[4] = {"Udef_high", "Udef_low", "Udef_sfs", "Udef_deep"};
    for (int i = 0; i < 4; ++i)
        b.control(defence[i], "GroupBox1", rect(6 + 31 * i, 20, kByteEdit, kEdit), 12);

    b.group("GroupBox2", {}, rect(285, 50, 74, 48), "昼夜視界");
    b.control("Usite_day", "GroupBox2", rect(6, 20, kByteEdit, kEdit), 12);
    b.control("Usite_night", "GroupBox2", rect(38, 20, kByteEdit, kEdit), 12);
}

void organisation(Builder& b) {
    struct Column {
        const char* name;
        int x;
        int labelWidth;
        int width;
    };
    // A label may be wider than its box, and the places allow for that: Uhp's box ends at 80 but
    // its label at 90, so Uprice begins at 92.
    const Column columns[] = {
        {"Uorgno", kMargin, 40, 30}, {"Uhp", 50, 40, 30},    {"Uprice", 92, 50, 50},
        {"Uride_pt", 148, 50, 30},   {"Uride", 200, 96, 96},
    };
    for (const Column& c : columns) b.labelled(c.name, c.x, 101, 116, c.width, c.labelWidth);
}

void carrying(Builder& b) {
    b.labelled("Uinstno_pt", kMargin, 150, 166, 30, 50);

    b.group("Uride_grp", {}, rect(60, 142, 264, 63), "搭載フラグ");
    // Two lines; flag 7 stands before flag 6.
    struct Place {
        int flag;
        int x;
        int y;
        int width;
    };
    const Place places[] = {
        {1, 8, 20, 64}, {2, 76, 20, 60}, {3, 140, 20, 56}, {4, 200, 20, 56},
        {5, 8, 41, 64}, {7, 76, 41, 60}, {6, 140, 41, 56},
    };
    for (const Place& p : places)
        b.control("Uinst_flg" + std::to_string(p.flag), "Uride_grp",
                  rect(p.x, p.y, p.width, kCheck), 12);
}

// The movement group, its two step buttons and the picture, right-aligned beside the left block.
void movementAndPicture(Builder& b, int right) {
    const int pictureX = right - 125;
    const int buttonX = pictureX - 6 - 24;
    constexpr int kPitch = kSmallByteEdit + 1;
    constexpr int kWidth = 6 + 8 * kPitch - 1 + 6;
    // With right at 765 the picture starts at 640, the buttons at 610 and this group, 243 wide, at
    // 363. GroupBox2 ends at 359, so a wider group or a narrower window would soon run into it.
    const int groupX = buttonX - 4 - kWidth;
    b.group("Umove_grp", {}, rect(groupX, 50, kWidth, 125), "移動データ",
            "移動する際に消費する移動力を入力します。");
    // Eight boxes to a line, each directly below its caption. Box 22 gives row 21 / 8 = 2 and
    // column 5: x is 151, the caption stands at 87 and the box from 100 to 120, inside the height
    // of 125.
    for (int k = 1; k <= 22; ++k) {
        const int row = (k - 1) / 8;
        const int column = (k - 1) % 8;
        const int x = 6 + kPitch * column;
        const std::string box = "Umove" + std::to_string(k);
        b.label(box + "Label", "Umove_grp", rect(x, kGroupTop + 34 * row, kSmallByteEdit, 13),
                caption(box), 11, Align::Center);
        b.control(box, "Umove_grp", rect(x, kGroupTop + 13 + 34 * row, kSmallByteEdit, kSmallEdit),
                  11);
    }
    b.control("MoveUp", {}, rect(buttonX, 86, 24, kEdit), 12, "移動データ 全て上昇 ＞");
    b.control("MoveDown", {}, rect(buttonX, 112, 24, kEdit), 12, "移動データ 全て下降 ＜");
    b.control("Unit_Image", {}, rect(pictureX, 52, 125, 33), 12, "戦闘表示の絵");
}

void supply(Builder& b, int right) {
    b.group("Usup_grp", {}, rect(kMargin, 209, right - kMargin, 43), "補給フラグ");
    struct Flag {
        const char* name;
        int width;
    };
    const Flag flags[] = {
        {"Plane_sap", 72}, {"Heli_sap", 58},  {"Fav_sap", 78}, {"Ship_sap", 60},
        {"Frytank", 84},   {"Helitank", 108}, {"Cartank", 84}, {"Shiptank", 84},
    };
    int total = 0;
    for (const Flag& f : flags) total += f.width;
    const int inner = right - kMargin - 16;
    // Eight flags leave seven gaps: 741 - 628 = 113, so each is 16 and one pixel is left over at
    // the right. Another flag needs another divisor, and the widths must stay below inner or the
    // flags overlap.
    const int gap = (inner - total) / 7;
    int x = 8;
    for (const Flag& f : flags) {
        b.control(f.name, "Usup_grp", rect(x, 20, f.width, kCheck), 12);
        x += f.width + gap;
    }
}

constexpr int kLowerTop = 256;

void weapons(Builder& b) {
    // Five rows without the gap after the last, then five pixels: 33 + 105 - 1 + 5 = 142.
    // kNationTop repeats this sum, so the two must change together.
    const int height = kWeaponRowTop + 5 * kRowPitch - 1 + 5;
    b.group("Wep_grp", {}, rect(kMargin, kLowerTop, weaponGroupWidth(), height), "武装データ");
    int x = 6;
    for (const WeaponColumn& c : kWeaponColumns) {
        // The ECM column's heading is only "？": it explains itself with the column's hint.
        const std::string first = std::string(c.prefix) + "1";
        const bool ecm = std::string_view(c.prefix) == "Eecm";
        b.label(std::string(c.prefix) + "Label", "Wep_grp",
                rect(x, kGroupTop, c.width + (ecm ? 0 : 1), 13), caption(first), 11, Align::Center,
                ecm ? std::string(field(first).hint) : std::string());
        x += c.width + 1;
    }
    for (int n = 1; n <= 5; ++n) {
        x = 6;
        // The same top and pitch as in packs(), which keeps a weapon on one line with its rounds;
        // row 5 gives y = 117.
        const int y = kWeaponRowTop + (n - 1) * kRowPitch;
        for (const WeaponColumn& c : kWeaponColumns) {
            b.control(c.prefix + std::to_string(n), "Wep_grp", rect(x, y, c.width, kSmallEdit), 11);
            x += c.width + 1;
        }
    }
}

void packs(Builder& b) {
    const int x0 = kMargin + weaponGroupWidth() + 4;
    const int extraTop = kWeaponRowTop + 5 * kRowPitch + 5;  // ECM, tanks, fuel below the rounds
    // extraTop is 143, so the height is 143 + 63 + 7 = 213 and the group ends at 469. That is
    // above the bottom of the nations at 478, which sets the window's height.
    b.group("Wpack_grp", {}, rect(x0, kLowerTop, kPackGroupWidth, extraTop + 3 * kRowPitch + 7),
            "武装パック");
    b.frame("GroupBox4", "Wpack_grp", rect(6, extraTop - 2, kPackLabelWidth, 3 * kRowPitch + 3));
    const char* const rowSuffix[3] = {"ecm", "tank", "fuel"};
    // The frame stands at extraTop - 2 and its labels start 2 inside it, so a label shares its y
    // with the boxes of its row. Pack 1's fields supply the captions for the four columns.
    for (int i = 0; i < 3; ++i)
        b.label(std::string("Pack") + rowSuffix[i] + "Label", "GroupBox4",
                rect(2, 2 + i * kRowPitch, kPackLabelWidth - 4, kSmallEdit),
                caption(std::string("P1") + rowSuffix[i]), 11, Align::Center);

    for (int p = 1; p <= 4; ++p) {
        const int x = kPackColumnLeft + (p - 1) * (kPackColumnWidth + 1);
        const std::string pack = std::string("P") + std::to_string(p);
        // A column is headed by what its fields' labels begin with ("Ｐ１ 燃料").
        const std::string_view label = field(pack + "fuel").label;
        // A label without a space is taken whole, as find() then gives npos. Cutting at a byte
        // works in UTF-8, where a space is never part of a longer character.
        const std::string column(label.substr(0, label.find(' ')));
        b.label(pack + "Label", "Wpack_grp", rect(x, kGroupTop, kPackColumnWidth, 13), column, 11,
                Align::Center);
        // The first digit is the pack, the second the weapon row: "P23" is row 3 of pack 2. Boxes
        // are added from top to bottom, so the tab key goes down one pack before the next.
        for (int w = 1; w <= 5; ++w)
            b.control(pack + std::to_string(w), "Wpack_grp",
                      rect(x, kWeaponRowTop + (w - 1) * kRowPitch, kPackColumnWidth, kSmallEdit),
                      11);
        for (int i = 0; i < 3; ++i)
            b.control(pack + rowSuffix[i], "Wpack_grp",
                      rect(x, extraTop + i * kRowPitch, kPackColumnWidth, kSmallEdit), 11);
    }
}

constexpr int kNationTop = kLowerTop + kWeaponRowTop + 5 * kRowPitch - 1 + 5 + 4;
constexpr int kNationHeight = 76;

void nations(Builder& b) {
    const int width = kMargin + weaponGroupWidth() - 26;
    b.label("NationLabel", {}, rect(kMargin, kNationTop + 22, 14, 45), "所\n属\n国", 12,
            Align::Center);
    // Pushed directly because control() would mark it as LayoutKind::Control and not as Tabs.
    b.items.push_back({LayoutKind::Tabs,
                       "Unation_grp",
                       {},
                       rect(26, kNationTop, width, kNationHeight),
                       12,
                       {},
                       "所属国",
                       {}});
    b.items.push_back({LayoutKind::Page, "TabSheet1", "Unation_grp", {}, 12, "国１～８", {}, {}});
    b.items.push_back({LayoutKind::Page, "TabSheet2", "Unation_grp", {}, 12, "国９～１２", {}, {}});
    for (int k = 1; k <= 16; ++k) {
        const int i = (k - 1) % 8;
        b.control("Unat_" + std::to_string(k), k <= 8 ? "TabSheet1" : "TabSheet2",
                  rect(6 + 118 * (i % 4), 4 + kRowPitch * (i / 4), 114, kCheck), 12, {});
    }
}

// The calls run in tab order, so moving one changes how the keyboard walks through the window.
std::vector<LayoutItem> build() {
    Builder b;
    const int right = clientWidth() - kMargin;
    unitSelection(b, right);
    typeAndDefence(b);
    organisation(b);
    carrying(b);
    movementAndPicture(b, right);
    supply(b, right);
    weapons(b);
    packs(b);
    nations(b);
    // A member of a local object is not moved by itself; without std::move the whole list would be
    // copied.
    return std::move(b.items);
}

}  // namespace

// Built on the first call and kept until the program ends, so references into it stay valid.
const std::vector<LayoutItem>& mainFormLayout() {
    static const std::vector<LayoutItem> items = build();
    return items;
}

Size mainFormClientSize() {
    return Size{clientWidth(), kNationTop + kNationHeight + 6};
}

// buildControls() creates a menu item for each entry, and other code finds it by its name, as
// showHistoryMenu() does with "Undo1". A renamed entry needs those places and its children's
// parent changed too.
const std::vector<MenuPlace>& mainMenuTree() {
    static const std::vector<MenuPlace> tree = {
        {"F1", "ファイル(&F)"},
        {"File1", "ユニットデータを開く(&O)", "F1"},
        {"N2", "ユニットデータ書き込み(&W)", "F1"},
        {"SaveAs1", "名前を付けて保存(&A)", "F1", false, false, "Ctrl+Shift+S"},
        {"N5", "差分データ読み込み(&L)", "F1"},
        {"N6", "差分ファイル書き込み(&S)", "F1"},
        {"PatchImport1", "パッチ読み込み(&P)", "F1", true},
        {"PatchExport1", "パッチ書き込み(&T)", "F1"},
        {"Mods1", "MOD の組み合わせ(&M)…", "F1"},
        {"Exit1", "終了(&X)", "F1", true},
        {"N4", "現在のデータで確定する(&S)"},
        {"Edit1", "編集(&E)"},
        {"Undo1", "元に戻す(&U)", "Edit1", false, false, "Ctrl+Z"},
        {"Redo1", "やり直し(&R)", "Edit1", false, false, "Ctrl+Y; Ctrl+Shift+Z"},
        {"Copy1", "コピー(&C)", "Edit1", true},
        {"CopyText1", "文章としてコピー(&T)", "Edit1"},
        {"N1", "張り付け(&P)", "Edit1"},
        {"View1", "表示(&V)"},
        {"Changes1", "変更一覧(&C)", "View1", false, false, "Ctrl+D"},
        {"UnitTable1", "ユニット一覧(&L)", "View1", false, true, "Ctrl+L"},
        {"Graph1", "グラフ(&G)", "View1", false, false, "Ctrl+G"},
        {"E1", "オプション(&O)"},
        {"S1", "ヒントを表示する(&S)", "E1", false, true},
        {"N8", "新規ユニット警告の抑止(&N)", "E1", false, true},
        {"Help1", "ヘルプ(&H)"},
        {"N3", "About(&A)", "Help1"},
    };
    return tree;
}

const std::vector<MenuPlace>& nationPopupMenu() {
    static const std::vector<MenuPlace> popup = {{"N7", "国名編集"}};
    return popup;
}

bool hasMenuChildren(const char* name) {
    const auto& tree = mainMenuTree();
    // Compares the text, as equal literals need not share an address, and tests p.parent first
    // because a string_view must not be built from null. "F1" gives true; "N4" gives false, so it
    // is a command on the bar itself.
    return std::any_of(tree.begin(), tree.end(), [name](const MenuPlace& p) {
        return p.parent && std::string_view(p.parent) == name;
    });
}

}  // namespace varn
