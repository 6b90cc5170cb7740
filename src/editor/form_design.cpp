// The controls of the main window with their captions, hints and list items, as designed.
#include <cassert>

#include "editor/form_arrangement.h"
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

// Boxes whose values are codes and digits: typing there starts without the input method.
bool inputMethodOff(const FieldDef& def) {
    const bool weaponRow = def.group >= FieldGroup::Weapon1 && def.group <= FieldGroup::Weapon5;
    return def.control == "Ustyle" || (weaponRow && def.encoding != FieldEncoding::Text);
}

}  // namespace

template <class T, class... Args>
T& TVarn_Main::add(std::deque<T>& store, Args&&... args) {
    T& c = store.emplace_back(std::forward<Args>(args)...);
    byName_.emplace(c.name(), &c);
    return c;
}

void TVarn_Main::buildControls() {
    ComboList& uno = add(lists_, "Uno");
    uno.setHint("ユニットの名称を選択します。");
    uno.dropDownRows = 20;
    uno.tabStop = false;
    add(buttons_, "Unit_Rev", "＜").setHint("前のユニットを選択します。");
    add(buttons_, "Unit_Fwd", "＞").setHint("後のユニットを選択します。");
    add(buttons_, "GrpUp", "＞").setHint("前の絵に切換えます。");
    add(buttons_, "GrpDown", "＜").setHint("次の絵に切換えます。");
    add(images_, "Unit_Image", 125, 33)
        .setHint(
            "ユニットの姿が拡縮小表示されます。なお、クリックすると正規の大きさで表示されます。");
    add(images_, "Image1", 25, 25).setVisible(false);
    add(buttons_, "MoveUp", "＞").setHint("移動データの値を、全て上昇させます。");
    add(buttons_, "MoveDown", "＜").setHint("移動データの値を、全て下降させます。");
    add(pages_, "Unation_grp");

    // Every field's control, with the hint and caption the layout table gives it.
    for (const FieldDef& def : recordLayout()) {
        Control* control = nullptr;
        switch (def.encoding) {
            case FieldEncoding::Text:
            case FieldEncoding::Byte:
            case FieldEncoding::Word: {
                EditBox& e = add(edits_, std::string(def.control), def.cap);
                e.inputMethodOff = inputMethodOff(def);
                // A confirm stores an empty number box as 0: the box says so while it is empty.
                if (def.cap > 0) e.emptyMeaning = "0";
                control = &e;
                break;
            }
            case FieldEncoding::UnitType:
            case FieldEncoding::StyleCode:
            case FieldEncoding::RideType:
            case FieldEncoding::WeaponType: {
                ComboList& l = add(lists_, std::string(def.control));
                if (def.encoding == FieldEncoding::UnitType) l.setItems(sjItems(kUnitTypeItems));
                if (def.encoding == FieldEncoding::RideType) l.setItems(sjItems(kRideTypeItems));
                if (def.encoding == FieldEncoding::WeaponType)
                    l.setItems(sjItems(kWeaponTypeItems));
                l.inputMethodOff = inputMethodOff(def);
                control = &l;
                break;
            }
            case FieldEncoding::Bit: {
                CheckBox& c = add(checks_, std::string(def.control));
                c.setCaption(sj(def.caption));
                control = &c;
                break;
            }
        }
        control->setHint(std::string(def.hint));
    }
    // Nation boxes 13 … 16 stand on the second page, hidden, and hold no field.
    for (int k = 13; k <= 16; ++k) {
        CheckBox& c = add(checks_, "Unat_" + std::to_string(k));
        c.setHint(std::string(fieldForControl("Unat_1")->hint));
        c.setVisible(false);
    }

    for (const auto* tree : {&mainMenuTree(), &nationPopupMenu()})
        for (const MenuPlace& place : *tree) add(menus_, place.name, place.caption);
    menu("S1").setHint("ここにチェックが付いていれば、ヒントが表示されます。");
}

}  // namespace varn
