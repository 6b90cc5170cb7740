#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "editor/table_controller.h"
#include "editor/table_edits.h"
#include "editor/unit_table.h"

namespace varn::win32 {

// The unit table's two dialogs, modal over the table window.

// A bulk edit of one column (see TableDialogs::askBulkEdit).
std::optional<TableDialogs::BulkChoice> runBulkEditDialog(HINSTANCE instance, HWND owner,
                                            const TableColumn& column, std::size_t cells);

// What a paste will do, cell by cell, before anything changes (see TableDialogs::previewPaste).
bool runPastePreview(HINSTANCE instance, HWND owner, const PastePlan& plan);

// Titles and child ids, for a test driver.
inline constexpr wchar_t kBulkEditTitle[] = L"一括変更";
inline constexpr wchar_t kPastePreviewTitle[] = L"貼り付けの確認";
inline constexpr int kBulkOperationId = 101;
inline constexpr int kBulkOperandId = 102;
inline constexpr int kPasteSummaryId = 201;
inline constexpr int kPasteCellsId = 202;

}  // namespace varn::win32
