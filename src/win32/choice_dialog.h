#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/choices.h"

namespace varn::win32 {

// A list of changes to keep or leave out group by group (ChoiceList), modal over owner: each
// group's line has a check box, its rows follow it without one, conflicts in red; すべて選ぶ and
// すべて外す set every group. The groups kept on OK, nothing on キャンセル.
std::optional<std::vector<bool>> runChoiceDialog(HINSTANCE instance, HWND owner,
                                                 const ChoiceList& list);

// Child ids, for a test driver.
inline constexpr int kChoiceSummaryId = 301;
inline constexpr int kChoiceListId = 302;
inline constexpr int kChooseAllId = 303;
inline constexpr int kChooseNoneId = 304;

}  // namespace varn::win32
