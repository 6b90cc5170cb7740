#include "win32/win32_platform.h"

#include <commdlg.h>

#include <cstring>

#include <filesystem>
#include <vector>

#include "pictures/bmp_header.h"
#include "unitfile/path_text.h"
#include "unitfile/sjis_codec.h"
#include "win32/modal_windows.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

// The buttons of the next message box this thread opens get Japanese captions, whatever the
// system's language.
HHOOK captionHook = nullptr;

LRESULT CALLBACK renameButtons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        auto* box = reinterpret_cast<HWND>(wParam);
        ::SetDlgItemTextW(box, IDYES, L"はい(&Y)");
        ::SetDlgItemTextW(box, IDNO, L"いいえ(&N)");
        ::SetDlgItemTextW(box, IDOK, L"OK");
        ::UnhookWindowsHookEx(captionHook);
        captionHook = nullptr;
        return 0;
    }
    return ::CallNextHookEx(captionHook, code, wParam, lParam);
}

int messageBox(HWND owner, std::string_view text, const char* title, UINT type) {
    captionHook = ::SetWindowsHookExW(WH_CBT, renameButtons, nullptr, ::GetCurrentThreadId());
    const int pressed = ::MessageBoxW(owner, wideFromUtf8(text).c_str(),
                                      wideFromUtf8(title).c_str(), type | MB_SETFOREGROUND);
    if (captionHook) {
        ::UnhookWindowsHookEx(captionHook);
        captionHook = nullptr;
    }
    return pressed;
}

}  // namespace

HWND Win32Platform::owner() const {
    return owner_ && ::IsWindowVisible(owner_) ? owner_ : nullptr;
}

Answer Win32Platform::askYesNo(std::string_view question) {
    // Yes and No only: without a Cancel button neither Escape nor the close box answers.
    switch (messageBox(owner(), question, "確認", MB_YESNO | MB_ICONQUESTION)) {
        case IDYES:
            return Answer::Yes;
        case IDNO:
            return Answer::No;
        default:
            return Answer::Closed;
    }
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
    if (!initial.empty() && !fs::is_directory(initial, ec)) {
        folder = initial.parent_path();
        file = initial.filename().wstring();
    }
    if (folder.empty() || !fs::is_directory(folder, ec)) folder = fs::current_path(ec);
    const std::wstring start = fs::absolute(folder, ec).wstring();

    std::vector<wchar_t> chosen(32768, L'\0');
    file.copy(chosen.data(), std::min(file.size(), chosen.size() - 1));
    const std::wstring filter = dialogFilter(options.filter);
    const std::wstring ext = wideFromUtf8(options.defaultExt);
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
    if (!::OpenClipboard(owner_)) return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = utf8FromWide(wide);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

namespace {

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
    if (!::OpenClipboard(owner_)) return;
    ::EmptyClipboard();
    const std::wstring wide = wideFromUtf8(text);
    putClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    // Programs that read only the narrow text get it in code page 932, where the text has it.
    if (const auto sjis = encodeSjis(text)) putClipboard(CF_TEXT, sjis->c_str(), sjis->size() + 1);
    ::CloseClipboard();
}

std::optional<PictureSize> Win32Platform::loadPicture(const std::string& path) {
    const auto size = readBmpSize(pathFromText(path));
    if (!size) return std::nullopt;
    return size.value();
}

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

}  // namespace varn::win32
