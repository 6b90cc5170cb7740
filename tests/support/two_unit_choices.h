#pragma once

#include "platform/choices.h"

namespace varn::test {

// A list of changes to choose from in two units, the second one's change a conflict (and so
// unchosen as it opens), as the import shows them.
inline ChoiceList twoUnitChoices() {
    ChoiceList list;
    list.title = "差分データ読み込み";
    list.summary = "2 か所 3 件の変更";
    list.heads = {"ユニット", "項目", "現在", "読み込み後", "注意"};
    list.groups = {{"023 戦車", true}, {"041 戦闘機", false}};
    list.rows = {{0, {"023", "耐久力", "43", "45", ""}, false},
                 {0, {"023", "値段", "100", "110", ""}, false},
                 {1, {"041", "耐久力", "9", "3", "食い違い（元の値 4）"}, true}};
    return list;
}

}  // namespace varn::test
