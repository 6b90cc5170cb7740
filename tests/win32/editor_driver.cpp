/*
 * Starts the editor as a separate process and works it from outside, finding its windows by
 * process id and class and its controls by id. Reading and setting text is sent and takes effect
 * before the call returns, while clicks, keys and commands are posted, since they may open a modal
 * window that would hold up a sender. Because posted work finishes later, settle() or one of the
 * waiting methods has to come between such an action and a check of its result. The main window
 * must have been waited for first, as the control lookups start from the handle stored then.
 */
#include "win32/editor_driver.h"

#include <commctrl.h>

#include <chrono>
#include <cwchar>
#include <thread>
#include <vector>

#include "editor/main_form.h"
#include "win32/control_ids.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

using win32::utf8FromWide;
using win32::wideFromUtf8;
constexpr auto kPatience = std::chrono::seconds(30);

// WM_GETTEXT is sent because GetWindowText does not fetch the text of a control in another
// process. Text beyond 4095 characters is cut, and a null window gives an empty string.
std::wstring windowText(HWND hwnd) {
    wchar_t buffer[4096];
    const LRESULT n =
        ::SendMessageW(hwnd, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer, static_cast<std::size_t>(n));
}

std::wstring className(HWND hwnd) {
    wchar_t buffer[256];
    const int n = ::GetClassNameW(hwnd, buffer, static_cast<int>(std::size(buffer)));
    return std::wstring(buffer, static_cast<std::size_t>(n));
}

// The visible top-level windows of a process with a class name.
std::vector<HWND> windowsOf(DWORD process, const wchar_t* cls, bool visibleOnly = true) {
    // EnumWindows takes a plain callback, so the lambda can capture nothing; the search and its
    // results travel through the LPARAM instead.
    struct Search {
        DWORD process;
        const wchar_t* cls;
        bool visibleOnly;
        std::vector<HWND> found;
    } search{process, cls, visibleOnly, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s.process && (!s.visibleOnly || ::IsWindowVisible(hwnd)) &&
                className(hwnd) == s.cls)
                s.found.push_back(hwnd);
            // TRUE keeps the enumeration going, so all matches are collected and not just the
            // first.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The common file dialogs' file name box: the explorer style's combo box, or the old style's edit.
constexpr int kFileNameBoxes[] = {0x47C, 0x480};

// Message boxes and common file dialogs share the class #32770; the file name box is what tells
// them apart.
bool isFileDialog(HWND dialog) {
    for (int id : kFileNameBoxes)
        if (::GetDlgItem(dialog, id)) return true;
    return false;
}

// Polls every 20 ms and returns false once patience has run out. The condition is tested before
// the clock, so it is tried at least once, and once more after the last sleep.
template <class F>
bool waitFor(F done, std::chrono::milliseconds patience = kPatience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

// The build names the program from its drive's root.
std::filesystem::path editorProgramPath() {
    wchar_t self[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (std::filesystem::path(std::wstring(self, n)).root_name() / VARN_EDITOR_PATH)
        .make_preferred();
}

Win32Editor::Win32Editor(const std::filesystem::path& folder, std::string_view arguments)
    : Win32Editor(editorProgramPath(), folder, arguments, {}) {}

// A failed start leaves process_ zeroed, which waitForMainWindow and the destructor check for. The
// folder is made absolute because the expected title is built from its full path.
Win32Editor::Win32Editor(const std::filesystem::path& program, const std::filesystem::path& folder,
                         std::string_view arguments, const Variable& variable)
    : folder_(std::filesystem::absolute(folder).lexically_normal()) {
    // The quotes keep a program path with spaces together, as CreateProcessW takes the program
    // from the command line here.
    std::wstring line = L"\"" + program.wstring() + L"\"";
    if (!arguments.empty()) line += L" " + wideFromUtf8(arguments);
    // This process's environment, the variable replaced: NAME=value strings, an empty one last.
    std::wstring environment;
    // The equals sign belongs to the compared prefix, so replacing APPDATA leaves a variable such
    // as APPDATA2 alone.
    const std::wstring name = wideFromUtf8(variable.name) + L"=";
    if (LPWCH own = ::GetEnvironmentStringsW()) {
        // The block is a run of null-terminated strings, so each step skips a string and its
        // terminator, and an empty string ends the walk.
        for (const wchar_t* v = own; *v; v += std::wcslen(v) + 1)
            if (variable.name.empty() || ::_wcsnicmp(v, name.c_str(), name.size()) != 0)
                environment.append(v).push_back(L'\0');
        ::FreeEnvironmentStringsW(own);
    }
    if (!variable.name.empty())
        environment.append(name + wideFromUtf8(variable.value)).push_back(L'\0');
    environment.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), folder.wstring().c_str(), &startup, &process_);
}

// A process still running is killed without any chance to save, which the crash recovery tests
// rely on. The wait after it lets the process end and release its files before another editor
// starts on the same folder.
Win32Editor::~Win32Editor() {
    if (process_.hProcess) {
        if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process_.hProcess, 9);
            ::WaitForSingleObject(process_.hProcess, 10000);
        }
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
}

HWND Win32Editor::waitForMainWindow() {
    if (!process_.hProcess) return nullptr;
    waitFor([this] {
        const auto found = windowsOf(process_.dwProcessId, win32::kMainWindowClass);
        main_ = found.empty() ? nullptr : found.front();
        return main_ != nullptr;
    });
    if (main_) settle();
    return main_;
}

// An id of 0 stands for an unknown name and gives nullptr instead of a lookup.
HWND Win32Editor::control(std::string_view name) const {
    const int id = win32::controlId(name);
    return id ? ::GetDlgItem(main_, id) : nullptr;
}

std::string Win32Editor::title() const {
    return utf8FromWide(windowText(main_));
}

// The qualifier is needed because the static member windowTitle(HWND) hides the free function of
// that name.
std::string Win32Editor::titleWith(const std::string& caption) const {
    return varn::windowTitle(folder_ / "Unit.vz4", caption);
}

std::string Win32Editor::text(std::string_view name) const {
    return utf8FromWide(windowText(control(name)));
}

// With a range selected this is the start of the range, as only the first position is asked for.
int Win32Editor::caret(std::string_view name) const {
    DWORD start = 0;
    ::SendMessageW(control(name), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

bool Win32Editor::checked(std::string_view name) const {
    return ::SendMessageW(control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string Win32Editor::listText(std::string_view name) const {
    HWND combo = control(name);
    const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Nothing is selected, so there is no item to measure or copy.
    if (index == CB_ERR) return {};
    std::wstring item(static_cast<std::size_t>(
                          ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)),
                      L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(item.data()));
    // Going through c_str() ends the text at its first null, as the reported length may be larger
    // than the text.
    return utf8FromWide(item.c_str());
}

// The key is posted so that it passes through the editor's message loop, where a key preview can
// see it; a sent message would go straight to the control.
void Win32Editor::pressKey(std::string_view name) {
    // Backspace with the caret at the start: a key that edits, which changes nothing there.
    ::SendMessageW(control(name), EM_SETSEL, 0, 0);
    ::PostMessageW(control(name), WM_KEYDOWN, VK_BACK, 1);
    ::PostMessageW(control(name), WM_KEYUP, VK_BACK, 0xC0000001);
    settle();
}

// Each WM_CHAR is sent, so the box has handled one character before the next arrives and no
// settle() is needed. These skip the message loop, which is why pressKey comes first where the
// edit must be noticed.
void Win32Editor::type(std::string_view name, std::string_view utf8) {
    HWND edit = control(name);
    for (wchar_t c : wideFromUtf8(utf8)) ::SendMessageW(edit, WM_CHAR, c, 1);
}

void Win32Editor::setText(std::string_view name, std::string_view utf8) {
    ::SendMessageW(control(name), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(wideFromUtf8(utf8).c_str()));
}

void Win32Editor::placeCaret(std::string_view name, int at) {
    ::SendMessageW(control(name), EM_SETSEL, static_cast<WPARAM>(at), at);
}

void Win32Editor::menu(std::string_view name) {
    ::PostMessageW(main_, WM_COMMAND, static_cast<WPARAM>(win32::menuCommandId(name)), 0);
}

void Win32Editor::settle() {
    // The window's messages are handled in the order they were posted: a change posted last to
    // one of its tooltips (the time before a tip shows) is seen once everything before it has
    // been handled; the tooltip is then given its own time back.
    const auto tips = windowsOf(process_.dwProcessId, TOOLTIPS_CLASSW, false);
    // Without a tooltip there is nothing to mark, so the call returns without waiting.
    if (tips.empty()) return;
    // Static, so each call posts a new value, 1001 first, and cannot take an earlier call's mark
    // for its own.
    static int marker = 1000;
    const int mark = ++marker;
    ::PostMessageW(tips.front(), TTM_SETDELAYTIME, TTDT_INITIAL, mark);
    // A sent query is handled ahead of posted messages, so it keeps returning the old time until
    // the queue has reached the posted mark.
    waitFor(
        [&] { return ::SendMessageW(tips.front(), TTM_GETDELAYTIME, TTDT_INITIAL, 0) == mark; });
    ::SendMessageW(tips.front(), TTM_SETDELAYTIME, TTDT_INITIAL, -1);
}

HWND Win32Editor::waitForMessageBox(std::chrono::milliseconds patience) {
    HWND box = nullptr;
    waitFor(
        [&] {
            // Cleared on every round, so a box that closed between two polls is not returned.
            box = nullptr;
            for (HWND w : windowsOf(process_.dwProcessId, L"#32770"))
                if (!isFileDialog(w)) box = w;
            return box != nullptr;
        },
        patience);
    return box;
}

HWND Win32Editor::waitForFileDialog() {
    HWND dialog = nullptr;
    waitFor([&] {
        for (HWND w : windowsOf(process_.dwProcessId, L"#32770"))
            if (isFileDialog(w)) dialog = w;
        return dialog != nullptr;
    });
    return dialog;
}

// Whichever of the two name boxes exists is filled. The text is sent and the OK click posted, so
// the name is in place before the dialog acts on it.
void Win32Editor::chooseFile(HWND dialog, const std::filesystem::path& file) {
    for (int id : kFileNameBoxes)
        if (HWND box = ::GetDlgItem(dialog, id))
            ::SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.wstring().c_str()));
    ::PostMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

std::string Win32Editor::messageText(HWND box) {
    // The longest static text of the box is its message (the other holds the icon).
    std::wstring message;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::_wcsicmp(className(child).c_str(), L"Static") == 0) {
            std::wstring t = windowText(child);
            if (t.size() > message.size()) message = t;
        }
    return utf8FromWide(message);
}

void Win32Editor::answer(HWND box, int button) {
    ::PostMessageW(::GetDlgItem(box, button), BM_CLICK, 0, 0);
}

// Counts every visible dialog of the class, file dialogs included, and settles only when they are
// gone, so the work that follows an answer is finished too.
bool Win32Editor::waitForNoMessageBox() {
    const bool gone =
        waitFor([this] { return windowsOf(process_.dwProcessId, L"#32770").empty(); });
    if (gone) settle();
    return gone;
}

void Win32Editor::rightClick(std::string_view name) {
    HWND target = control(name);
    RECT r;
    ::GetClientRect(target, &r);
    // A client rectangle starts at 0, 0, so half of right and bottom is the centre.
    const LPARAM centre = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessageW(target, WM_RBUTTONDOWN, MK_RBUTTON, centre);
    ::PostMessageW(target, WM_RBUTTONUP, 0, centre);
}

void Win32Editor::click(HWND window, POINT at) {
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

void Win32Editor::focus(std::string_view name) {
    HWND target = control(name);
    RECT r;
    ::GetClientRect(target, &r);
    ::PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
    ::PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(r.right + 20, r.bottom + 20));
    settle();
}

bool Win32Editor::pressKeys(const std::vector<WORD>& keys) {
    // A window shown without a window manager may become the foreground one only once the
    // display has told Wine it has the focus, late on a loaded machine; it is asked for then.
    const auto inFront = [this] {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(::GetForegroundWindow(), &owner);
        return owner == process_.dwProcessId;
    };
    // Most waits should end here; the foreground is asked for only after two seconds without it,
    // and then given the full patience.
    if (!waitFor(inFront, std::chrono::seconds(2))) {
        ::SetForegroundWindow(main_);
        if (!waitFor(inFront)) return false;
    }
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        input.push_back(down);
    }
    // Released in reverse, so Ctrl, Shift, S goes up as S, Shift, Ctrl and the modifiers stay down
    // for the whole of the last key.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(up);
    }
    // One call inserts the whole sequence, so no other input falls between its keys; a smaller
    // count means some were not accepted.
    return ::SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) ==
           input.size();
}

// GetFocus sees only the calling thread's windows, so the editor's first thread is asked for its
// state.
HWND Win32Editor::focused() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

HWND Win32Editor::waitForWindow(const wchar_t* cls) {
    HWND found = nullptr;
    waitFor([&] {
        const auto shown = windowsOf(process_.dwProcessId, cls);
        found = shown.empty() ? nullptr : shown.front();
        return found != nullptr;
    });
    return found;
}

bool Win32Editor::waitForNoWindow(const wchar_t* cls) {
    const bool gone = waitFor([&] { return windowsOf(process_.dwProcessId, cls).empty(); });
    if (gone) settle();
    return gone;
}

// Takes hidden windows too, so false means the window does not exist, not just that it is out of
// sight.
bool Win32Editor::hasWindow(const wchar_t* cls) const {
    return !windowsOf(process_.dwProcessId, cls, false).empty();
}

void Win32Editor::chooseMenuItem(HWND menu, int index) {
    // A pop-up opens with no item highlighted, so index 0 takes one Down and index 2 takes three.
    for (int i = 0; i <= index; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 1);
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 1);
}

std::string Win32Editor::windowTitle(HWND window) {
    return utf8FromWide(windowText(window));
}

// Looks only among the window's direct children and gives an empty string when there is no edit
// box.
std::string Win32Editor::editText(HWND window) {
    return utf8FromWide(windowText(::FindWindowExW(window, nullptr, L"Edit", nullptr)));
}

void Win32Editor::answerInput(HWND box, std::string_view utf8) {
    ::SendMessageW(::FindWindowExW(box, nullptr, L"Edit", nullptr), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(wideFromUtf8(utf8).c_str()));
    ::PostMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

// Answers no question itself: one left open keeps the process alive until the wait gives up with
// -1.
int Win32Editor::close() {
    ::PostMessageW(main_, WM_CLOSE, 0, 0);
    return waitForEnd();
}

int Win32Editor::waitForEnd() {
    // A process that never started has no handle, so the wait fails and gives -1 as a timeout
    // does.
    if (::WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
}

}  // namespace varn::test
