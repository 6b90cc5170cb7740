#pragma once

#include <windows.h>

#include "editor/mod_merge.h"

namespace varn {
class TVarn_Main;
}

namespace varn::win32 {

// ファイル → MOD の組み合わせ in Win32, modal over owner: the mods in their order (追加…, 削除,
// 上へ, 下へ), the grid of every place they change in a report list coloured by kind, the winner
// chosen for the rows or the units selected (or by a double click on a value), 適用 as one step
// and パッチとして保存. 閉じる, Escape and the close box close it.
void runModMergeWindow(HINSTANCE instance, HWND owner, TVarn_Main& form, ModMerge& merge,
                       Questions& questions, FileDialogs& dialogs);

// Child ids, for a test driver.
inline constexpr int kModListId = 401;
inline constexpr int kModAddId = 402;
inline constexpr int kModRemoveId = 403;
inline constexpr int kModUpId = 404;
inline constexpr int kModDownId = 405;
inline constexpr int kModSummaryId = 406;
inline constexpr int kModGridId = 407;
inline constexpr int kModWinnerId = 408;
inline constexpr int kModChooseRowsId = 409;
inline constexpr int kModChooseUnitsId = 410;
inline constexpr int kModApplyId = 411;
inline constexpr int kModSaveId = 412;

}  // namespace varn::win32
