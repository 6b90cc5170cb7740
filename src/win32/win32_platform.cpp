/*
 * Carries out the Platform's dialogs, clipboard access, picture size lookup and pointer query with
 * Win32 calls, turning UTF-8 text into UTF-16 on the way in and back on the way out. Questions and
 * notices all go through messageBox, which breaks the text into lines and installs a thread hook
 * that renames, fits and places the box while it is being created. That hook and the Escape
 * handling keep their state in namespace variables, so they serve one message box at a time. File
 * dialogs share one routine for opening and saving, while the input box, choice dialog and
 * secondary windows are handed on to their own run functions.
 */
#include "win32/win32_platform.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>

#include <filesystem>
#include <vector>

#include "editor/message_lines.h"
#include "pictures/bmp_header.h"
#include "unitfile/path_text.h"
#include "unitfile/sjis_codec.h"
#include "win32/choice_dialog.h"
#include "win32/modal_windows.h"
#include "win32/screen_places.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

// The buttons of the next message box this thread opens get Japanese captions, whatever the
// system's language, and room for them.
HHOOK captionHook = nullptr;

// The box's buttons made as wide as their longest caption needs in the box's font, side by side
// with the gap the box gave them, centred; the box grows when they no longer fit in it.
void fitButtons(HWND box) {
    // Collected in the order of the ids, which is taken as the order on screen: the gap below is
    // measured between the first two, and the row is laid out again in this sequence.
    std::vector<HWND> buttons;
    for (int id : {IDYES, IDNO, IDCANCEL, IDOK})
        if (HWND b = ::GetDlgItem(box, id)) buttons.push_back(b);
    // The code below reads places[0], so a box with none of these ids must leave here.
    if (buttons.empty()) return;
    std::vector<RECT> places;
    int needed = 0;
    HDC dc = ::GetDC(box);
    HGDIOBJ before =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(box, WM_GETFONT, 0, 0)));
    for (HWND b : buttons) {
        RECT r;
        ::GetWindowRect(b, &r);
        ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        places.push_back(r);
        wchar_t text[64] = L"";
        ::GetWindowTextW(b, text, 64);
        RECT measured{0, 0, 0, 0};
        ::DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        // DT_CALCRECT only measures and draws nothing; the 16 pixels leave room around the
        // caption. One width serves all buttons, so the widest caption decides it.
        needed = std::max<int>(needed, measured.right + 16);
    }
    ::SelectObject(dc, before);
    ::ReleaseDC(box, dc);
    // Only the first button's width is compared. When the captions fit, the system's own layout
    // stays untouched.
    if (needed <= places[0].right - places[0].left) return;
    const int count = static_cast<int>(buttons.size());
    const int gap = count > 1 ? places[1].left - places[0].right : 0;
    const int row = count * needed + (count - 1) * gap;
    RECT client;
    ::GetClientRect(box, &client);
    const int margin = std::max<int>(places[0].left, 0);
    // Example: three buttons of 100 with gaps of 8 make a row of 316. With a margin of 12 on each
    // side, 340 is needed; a client width of 300 makes the box grow by 40, and the row then starts
    // at (340 - 316) / 2 = 12.
    if (row + 2 * margin > client.right) {
        RECT frame;
        ::GetWindowRect(box, &frame);
        // Half of the growth goes to the left, so the box keeps its centre. The client width grows
        // by the same amount as the frame, because the borders do not change.
        const int grow = row + 2 * margin - client.right;
        ::SetWindowPos(box, nullptr, frame.left - grow / 2, frame.top,
                       frame.right - frame.left + grow, frame.bottom - frame.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        client.right += grow;
    }
    int x = (client.right - row) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ::SetWindowPos(buttons[i], nullptr, x, places[i].top, needed,
                       places[i].bottom - places[i].top, SWP_NOZORDER | SWP_NOACTIVATE);
        x += needed + gap;
    }
}

// A question with キャンセル is answered by its buttons alone, as one of はい and いいえ is:
// Escape, the close box and Alt+F4 do nothing.
bool answerOnly = false;
HHOOK escapeHook = nullptr;
// The procedure the box had before answeredByButtons replaced it; everything not swallowed there
// is passed on to it.
WNDPROC boxProc = nullptr;

// Runs for messages fetched by the box's own modal loop. A nonzero result tells the loop that the
// message is dealt with, so Escape never reaches the dialog handling that would turn it into a
// cancel. A negative code must be passed on unexamined.
LRESULT CALLBACK swallowEscape(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
        msg->wParam == VK_ESCAPE)
        return 1;
    return ::CallNextHookEx(escapeHook, code, wParam, lParam);
}

LRESULT CALLBACK answeredByButtons(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low four bits of a WM_SYSCOMMAND's wParam are used by the system itself, so they are
    // masked off before the comparison.
    if (message == WM_CLOSE || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE))
        return 0;
    return ::CallWindowProcW(boxProc, hwnd, message, wParam, lParam);
}

// Once the box has laid itself out (its WM_INITDIALOG has returned) and before it is shown.
LRESULT CALLBACK renameButtons(int code, WPARAM wParam, LPARAM lParam) {
    // Called first, because the hook may be removed and captionHook cleared further down.
    const LRESULT next = ::CallNextHookEx(captionHook, code, wParam, lParam);
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // Setting captions sends further messages through this same hook; they are not WM_INITDIALOG,
    // so they pass straight through. Ids the box does not have are simply not found.
    if (code == HC_ACTION && sent->message == WM_INITDIALOG) {
        ::SetDlgItemTextW(sent->hwnd, IDYES, L"はい(&Y)");
        ::SetDlgItemTextW(sent->hwnd, IDNO, L"いいえ(&N)");
        ::SetDlgItemTextW(sent->hwnd, IDCANCEL, L"キャンセル");
        ::SetDlgItemTextW(sent->hwnd, IDOK, L"OK");
        if (answerOnly) {
            boxProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
                sent->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(answeredByButtons)));
            ::EnableMenuItem(::GetSystemMenu(sent->hwnd, FALSE), SC_CLOSE,
                             MF_BYCOMMAND | MF_GRAYED);
        }
        // After the captions, since it measures them, and before the placing, since it may widen
        // the box.
        fitButtons(sent->hwnd);
        // A box with an owner stands over it (the system puts it in the middle of the screen).
        placeOverOwner(sent->hwnd, ::GetWindow(sent->hwnd, GW_OWNER));
        ::UnhookWindowsHookEx(captionHook);
        captionHook = nullptr;
    }
    return next;
}

// The message broken into lines by the editor's rule, in the font of message boxes, so that the
// box is as wide as its widest line and cuts nothing.
std::string messageText(std::string_view text) {
    // If the metrics cannot be read, the text goes back unbroken and the message box wraps it
    // itself.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return std::string(text);
    HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ before = ::SelectObject(dc, font);
    // Handed to messageLines to get a line's width in pixels. It uses the device context with the
    // message font selected, so it is valid only until that font is deselected below.
    auto measure = [dc](std::string_view line) {
        const std::wstring wide = wideFromUtf8(line);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    };
    std::string lines = messageLines(text, kMessageLineWidth, measure);
    ::SelectObject(dc, before);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    return lines;
}

// Shows one box and returns the id of the pressed button, or 0 when the box could not be shown.
// The hook is limited to the calling thread and normally removes itself at the box's
// WM_INITDIALOG.
int messageBox(HWND owner, std::string_view text, const char* title, UINT type) {
    captionHook =
        ::SetWindowsHookExW(WH_CALLWNDPROCRET, renameButtons, nullptr, ::GetCurrentThreadId());
    const int pressed = ::MessageBoxW(owner, wideFromUtf8(messageText(text)).c_str(),
                                      wideFromUtf8(title).c_str(), type | MB_SETFOREGROUND);
    // Still set only when no WM_INITDIALOG came, for instance because the box failed to open. Left
    // in place, it would rename the buttons of some later dialog on this thread.
    if (captionHook) {
        ::UnhookWindowsHookEx(captionHook);
        captionHook = nullptr;
    }
    return pressed;
}

}  // namespace

// A window that is not yet shown, or is hidden, does not count as an owner; dialogs then open
// without one.
HWND Win32Platform::owner() const {
    return owner_ && ::IsWindowVisible(owner_) ? owner_ : nullptr;
}

namespace {

Answer answerOf(int pressed) {
    switch (pressed) {
        case IDYES:
            return Answer::Yes;
        case IDNO:
            return Answer::No;
        case IDCANCEL:
            return Answer::Cancel;
        // Takes every other result, including the 0 of a box that could not be shown, so a failure
        // is never read as a yes or a no.
        default:
            return Answer::Closed;
    }
}

}  // namespace

Answer Win32Platform::askYesNoCancel(std::string_view question) {
    // Must be set before the box opens, as renameButtons reads it during WM_INITDIALOG, and reset
    // afterwards, or the next box would also refuse to close.
    answerOnly = true;
    escapeHook = ::SetWindowsHookExW(WH_MSGFILTER, swallowEscape, nullptr, ::GetCurrentThreadId());
    const int pressed = messageBox(owner(), question, "確認", MB_YESNOCANCEL | MB_ICONQUESTION);
    ::UnhookWindowsHookEx(escapeHook);
    escapeHook = nullptr;
    answerOnly = false;
    return answerOf(pressed);
}

Answer Win32Platform::askYesNo(std::string_view question) {
    // Yes and No only: without a Cancel button neither Escape nor the close box answers.
    return answerOf(messageBox(owner(), question, "確認", MB_YESNO | MB_ICONQUESTION));
}

void Win32Platform::notice(std::string_view text) {
    messageBox(owner(), text, "確認", MB_OK | MB_ICONQUESTION);
}

void Win32Platform::error(std::string_view text) {
    messageBox(owner(), text, "エラー", MB_OK | MB_ICONERROR);
}

std::wstring dialogFilter(std::string_view filter) {
    std::wstring out = wideFromUtf8(filter);
    for (wchar_t& c : out)
        if (c == L'|') c = L'\0';
    // The first zero ends the last pattern, the second ends the list: "a|*.b" becomes a, zero,
    // *.b, zero, zero.
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

std::optional<std::string> Win32Platform::fileDialog(const FileDialogOptions& options, bool save) {
    // The dialog starts in the folder of the initial path, or else in the working folder.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path initial = pathFromText(options.initialPath);
    fs::path folder = initial;
    std::wstring file;
    // A path that is not an existing folder is split: "C:\data\a.dat" gives the folder C:\data and
    // the proposed name a.dat, whether or not that file exists. A bare "a.dat" has no parent, so
    // the working folder is used below.
    if (!initial.empty() && !fs::is_directory(initial, ec)) {
        folder = initial.parent_path();
        file = initial.filename().wstring();
    }
    if (folder.empty() || !fs::is_directory(folder, ec)) folder = fs::current_path(ec);
    const std::wstring start = fs::absolute(folder, ec).wstring();

    std::vector<wchar_t> chosen(32768, L'\0');
    // The buffer both proposes the name and receives the chosen path. Copying at most size - 1
    // characters keeps a terminating zero.
    file.copy(chosen.data(), std::min(file.size(), chosen.size() - 1));
    const std::wstring filter = dialogFilter(options.filter);
    const std::wstring ext = wideFromUtf8(options.defaultExt);
    // The structure only holds pointers, so filter, ext, start and chosen have to live until the
    // dialog returns.
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = chosen.data();
    ofn.nMaxFile = static_cast<DWORD>(chosen.size());
    ofn.lpstrInitialDir = start.c_str();
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST);
    const BOOL ok = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    // Cancelling and a failed dialog both end up here and look the same to the caller.
    if (!ok) return std::nullopt;
    return textOfPath(fs::path(chosen.data()));
}

std::optional<std::string> Win32Platform::openFileDialog(const FileDialogOptions& options) {
    return fileDialog(options, false);
}

std::optional<std::string> Win32Platform::saveFileDialog(const FileDialogOptions& options) {
    return fileDialog(options, true);
}

std::string Win32Platform::inputBox(std::string_view caption, std::string_view prompt,
                                    std::string_view defaultText, std::size_t maxBytes) {
    return runInputBox(instance_, owner(), caption, prompt, defaultText, maxBytes);
}

std::optional<std::string> Win32Platform::clipboardText() {
    // Nothing is returned both when the clipboard cannot be opened and when it holds no Unicode
    // text.
    if (!::OpenClipboard(owner_)) return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // Copied while the memory is locked. The handle stays the clipboard's property, so it
            // is unlocked but not freed.
            text = utf8FromWide(wide);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

namespace {

// Expects the clipboard to be open and emptied by the caller; size counts bytes and includes the
// terminating zero. Once SetClipboardData succeeds the system owns the memory, so it is freed here
// only on failure.
bool putClipboard(UINT format, const void* bytes, std::size_t size) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return false;
    void* to = ::GlobalLock(memory);
    std::memcpy(to, bytes, size);
    ::GlobalUnlock(memory);
    if (::SetClipboardData(format, memory)) return true;
    ::GlobalFree(memory);
    return false;
}

}  // namespace

void Win32Platform::setClipboardText(std::string_view text) {
    // Uses owner_ rather than owner(), so a hidden window still serves: EmptyClipboard makes the
    // opening window the clipboard's owner, and with none SetClipboardData fails.
    if (!::OpenClipboard(owner_)) return;
    ::EmptyClipboard();
    const std::wstring wide = wideFromUtf8(text);
    // Two characters make (2 + 1) * 2 = 6 bytes, the zero included.
    putClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    // Programs that read only the narrow text get it in code page 932, where the text has it.
    if (const auto sjis = encodeSjis(text)) putClipboard(CF_TEXT, sjis->c_str(), sjis->size() + 1);
    ::CloseClipboard();
}

// Reads the size only; no pixels are kept. Any failure of readBmpSize becomes an empty result,
// without its reason.
std::optional<PictureSize> Win32Platform::loadPicture(const std::string& path) {
    const auto size = readBmpSize(pathFromText(path));
    if (!size) return std::nullopt;
    return size.value();
}

// In screen coordinates; (0, 0) if the position cannot be read.
Point Win32Platform::mousePosition() {
    POINT p{};
    ::GetCursorPos(&p);
    return {p.x, p.y};
}

void Win32Platform::showEnlargedPicture(const std::string& path, const Rect& geometry) {
    runEnlargedPicture(instance_, owner(), path, geometry);
}

void Win32Platform::showAbout(const Point& topLeft) {
    runAboutWindow(instance_, owner(), topLeft);
}

std::optional<std::vector<bool>> Win32Platform::chooseGroups(const ChoiceList& list) {
    return runChoiceDialog(instance_, owner(), list);
}

}  // namespace varn::win32
