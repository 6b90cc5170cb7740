/*
 * Answers a modal dialog from inside its own message loop: a 20 ms thread timer, which that loop
 * dispatches, looks for a visible window of this thread by title and hands it to the stored
 * callback once.
 */
#include "modal_answer.h"

#include <string>

namespace varn::test {
namespace {

std::function<void(HWND)> modalAnswer;
const wchar_t* modalTitle = nullptr;

}  // namespace

void whileModal(const wchar_t* title, std::function<void(HWND)> answer) {
    modalTitle = title;
    modalAnswer = std::move(answer);
    ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND found = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hwnd, LPARAM out) -> BOOL {
                wchar_t text[64] = L"";
                ::GetWindowTextW(hwnd, text, 64);
                if (::IsWindowVisible(hwnd) && std::wstring(text) == modalTitle) {
                    *reinterpret_cast<HWND*>(out) = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (!found || !modalAnswer) return;
        ::KillTimer(nullptr, id);
        // Moved out and cleared before the call, so the answer can itself call whileModal for a
        // further dialog without its callback being wiped.
        auto answer = std::move(modalAnswer);
        modalAnswer = nullptr;
        answer(found);
    });
}

}  // namespace varn::test
