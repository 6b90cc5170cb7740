// The Windows list of changes to keep: each group's line with its check box, its rows under it
// without one, conflicts in red, and the answer it gives.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "report_list.h"
#include "modal_answer.h"
#include "support/two_unit_choices.h"
#include "win32/choice_dialog.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

const wchar_t kTitle[] = L"差分データ読み込み";

// The call returns only once the dialog is answered, so each test first hands whileModal the steps
// to take and calls this afterwards. An empty optional means the dialog was cancelled.
std::optional<std::vector<bool>> run() {
    return win32::runChoiceDialog(::GetModuleHandleW(nullptr), nullptr, twoUnitChoices());
}

// The list view keeps the state image index in bits 12 to 15 of the item state, so a state of
// 0x2000 gives 2 and a line without an image gives 0.
int stateImage(HWND list, int line) {
    return static_cast<int>(
        (::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(line), LVIS_STATEIMAGEMASK) &
         LVIS_STATEIMAGEMASK) >>
        12);
}

void setStateImage(HWND list, int line, int image) {
    LVITEMW item{};
    // Limits the change to the image bits, so the line's selection and focus stay as they are.
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(image);
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(line),
                   reinterpret_cast<LPARAM>(&item));
}

std::wstring cell(HWND list, int line, int column) {
    return listCell(list, line, column);
}

COLORREF textColour(HWND dialog, int line) {
    return askLineColours(dialog, win32::kChoiceListId, line).clrText;
}

TEST(Win32ChoiceDialog, ShowsEachGroupWithItsRowsAndAnswersWithTheChecks) {
    // Everything is copied out while the dialog is up and compared after it has closed, when its
    // windows can no longer be asked.
    std::wstring summary;
    std::vector<std::wstring> firstCells;
    std::vector<int> images, imagesAfterTries;
    std::vector<COLORREF> colours;
    whileModal(kTitle, [&](HWND dialog) {
        wchar_t text[128] = L"";
        ::GetDlgItemTextW(dialog, win32::kChoiceSummaryId, text, 128);
        summary = text;
        HWND list = ::GetDlgItem(dialog, win32::kChoiceListId);
        const int lines = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int line = 0; line < lines; ++line) {
            firstCells.push_back(cell(list, line, 0) + L"|" + cell(list, line, 3));
            images.push_back(stateImage(list, line));
            colours.push_back(textColour(dialog, line));
        }
        // A row under a group takes no check box, as a space or a click on it would ask; the
        // person changes their mind on both groups.
        setStateImage(list, 1, 2);
        // Both groups are turned round from their starting checks, 2 to 1 and 1 to 2, so an answer
        // built from the initial choices would fail below.
        setStateImage(list, 0, 1);
        setStateImage(list, 3, 2);
        for (int line = 0; line < lines; ++line) imagesAfterTries.push_back(stateImage(list, line));
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const auto kept = run();
    EXPECT_EQ(summary, L"2 か所 3 件の変更");
    EXPECT_EQ(firstCells, (std::vector<std::wstring>{L"023 戦車|", L"023|45", L"023|110",
                                                     L"041 戦闘機|", L"041|3"}));
    // 2 checked, 1 unchecked, 0 none: a conflict's group starts unchosen
    EXPECT_EQ(images, (std::vector<int>{2, 0, 0, 1, 0}));
    EXPECT_EQ(imagesAfterTries, (std::vector<int>{1, 0, 0, 2, 0}));
    ASSERT_EQ(colours.size(), 5u);
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(colours[static_cast<std::size_t>(line)] == RGB(0xFF, 0, 0), line == 4) << line;
    ASSERT_TRUE(kept);
    // The answer has one entry per group, not per line: five lines give two values.
    EXPECT_EQ(*kept, (std::vector<bool>{false, true}));
}

TEST(Win32ChoiceDialog, CancelAnswersNothingAndTheButtonsChooseAllOrNone) {
    whileModal(kTitle, [](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(run(), std::nullopt);
    for (const bool all : {true, false}) {
        whileModal(kTitle, [all](HWND dialog) {
            ::SendDlgItemMessageW(dialog, all ? win32::kChooseAllId : win32::kChooseNoneId,
                                  BM_CLICK, 0, 0);
            ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        // Choosing none still gives an answer, {false, false}, which differs from the nullopt of a
        // cancel.
        EXPECT_EQ(run(), std::vector<bool>(2, all));
    }
}

}  // namespace
}  // namespace varn::test
