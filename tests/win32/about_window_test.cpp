// The About window in this process: its place and size, its caption and where each line stands
// and that it is not cut off, the faces of its fonts and the red caution line; and the program's
// icon as the program file holds it, which the windows and Explorer show.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor_driver.h"
#include "pictures/picture_geometry.h"
#include "text_width.h"
#include "varn_version.h"
#include "win32/fonts.h"
#include "win32/modal_windows.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

// Both the key by which aboutWindow finds the window and the text whose width the caption check
// measures, so it must match the real caption to the letter.
const wchar_t kAboutTitle[] = L"リアルタイムヴェルダリスユニットエディターについて";

// Held outside withAboutWindow because the timer procedure is a plain function pointer: its lambda
// can capture nothing and reaches the caller's look through here.
std::function<void(HWND)> lookAtAbout;
int ticks = 0;

// Walks the top-level windows of this thread for a visible one with exactly the About caption;
// null while there is none. The visibility test keeps a window that is created but not yet shown
// from being looked at too early.
HWND aboutWindow() {
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) -> BOOL {
            wchar_t title[128] = L"";
            ::GetWindowTextW(hwnd, title, 128);
            // In an enumeration callback TRUE means go on to the next window and FALSE means stop,
            // so the first match ends the search.
            if (std::wstring(title) != kAboutTitle || !::IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs the About window and, once it is shown, calls look with it, then presses its ＯＫ.
void withAboutWindow(const std::function<void(HWND)>& look) {
    // runAboutWindow does not return until the window is closed, so the look has to happen from
    // inside its message loop. A thread timer does that: it is set before the window opens and its
    // ticks are dispatched by that loop.
    lookAtAbout = look;
    ticks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND about = aboutWindow();
        // Ticks are counted just while the window is not found: 250 of them at 20 ms each make
        // about five seconds before giving up.
        if (!about && ++ticks < 250) return;
        ::KillTimer(nullptr, id);
        if (!about) {
            ADD_FAILURE() << "the About window did not show";
            return;
        }
        // A failed ASSERT inside look leaves look alone and comes back here, so ＯＫ is still
        // pressed and the modal loop still ends.
        lookAtAbout(about);
        ::SendMessageW(::GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
    });
    // This ASSERT returns from the helper, not from the test that called it; a test that must know
    // whether its look ran keeps a flag of its own.
    ASSERT_NE(timer, 0u);
    win32::runAboutWindow(::GetModuleHandleW(nullptr), nullptr, Point{100, 80});
    ::KillTimer(nullptr, timer);
    // The callback may refer to locals of the calling test, so it is dropped before they go out of
    // scope.
    lookAtAbout = nullptr;
}

// Finds a control by its exact text, at any depth below the parent, and gives null when none has
// it. The text wanted and the window found travel together through the callback's one LPARAM.
HWND childWithText(HWND parent, const std::wstring& text) {
    struct Search {
        const std::wstring* text;
        HWND found;
    } search{&text, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t got[128] = L"";
            ::GetWindowTextW(hwnd, got, 128);
            // At most 127 characters are read, so a longer text would never compare equal.
            if (*s->text != got) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the system drew a control's text in: the face GDI really chose and the widths of two
// letters that differ only in a proportional face.
struct DrawnFont {
    // The face as GDI names it after matching, which can differ from the name the program asked
    // for when that font is not installed.
    std::wstring face;
    // Widths in pixels of "i" and "W": equal in a fixed-pitch face, the first smaller in a
    // proportional one.
    int narrow = 0;
    int wide = 0;
};

// Selects the control's own font, got with WM_GETFONT, into a screen DC and measures there. The
// font stays the control's property, so it is selected out again and not deleted.
DrawnFont drawnFont(HWND control) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawnFont drawn;
    wchar_t face[LF_FACESIZE] = L"";
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    drawn.face = face;
    SIZE size{};
    ::GetTextExtentPoint32W(dc, L"i", 1, &size);
    drawn.narrow = size.cx;
    ::GetTextExtentPoint32W(dc, L"W", 1, &size);
    drawn.wide = size.cx;
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return drawn;
}

// The same font may be reported under its Japanese or its English name, depending on the system's
// language, so either counts.
bool isMincho(const std::wstring& face) {
    return face.find(L"明朝") != std::wstring::npos || face.find(L"Mincho") != std::wstring::npos;
}

// Asks the window for a control's colour the way the control does when it paints:
// WM_CTLCOLORSTATIC with a DC, whose text colour is then read back. The colour set beforehand is
// neither red nor black, so a window that sets nothing is not mistaken for one that chose a
// colour.
COLORREF textColour(HWND window, HWND control) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetTextColor(dc, RGB(1, 2, 3));
    ::SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(control));
    const COLORREF colour = ::GetTextColor(dc);
    ::DeleteDC(dc);
    return colour;
}

struct Line {
    std::wstring text;
    // The top left corner in the client area at its design width, before the shift for a widened
    // window is added.
    POINT at;
    enum Face { Mincho, PGothic, Gothic } face;
};

TEST(Win32AboutWindow, EveryLineStandsWhollyAtItsPlaceInItsFace) {
    const std::vector<Line> lines = {
        {L"リアルタイム版ヴェルダリス", {64, 16}, Line::Mincho},
        {L"ユニットエディター", {88, 40}, Line::Mincho},
        {win32::wideFromUtf8(std::string("Version ") + kVersion), {88, 72}, Line::Mincho},
        {L"※注意", {16, 144}, Line::PGothic},
        {L"くれぐれも、このプログラムで改造した", {24, 168}, Line::Gothic},
        {L"データで、ネット対戦なんかしないでね。", {24, 184}, Line::Gothic},
    };
    // The expectations below run inside the callback, so without this flag a window that never
    // showed would leave them all unrun.
    bool looked = false;
    withAboutWindow([&](HWND about) {
        looked = true;
        // As large as its design, made wider only for the caption, and as much to either side
        // of the place it was given.
        RECT client;
        ::GetClientRect(about, &client);
        EXPECT_GE(client.right, kAboutWidth);
        EXPECT_EQ(client.bottom, kAboutHeight);
        // Half of the extra width goes to each side. A client 10 pixels wider than the design
        // gives a shift of 5; one 7 wider gives 3, and the next check then asks for 6 and fails,
        // so the widening has to be even.
        const int shift = (client.right - kAboutWidth) / 2;
        EXPECT_EQ(client.right, kAboutWidth + 2 * shift);
        RECT frame;
        ::GetWindowRect(about, &frame);
        // The window was asked to stand at 100, 80. Widening moves its left edge out by the shift,
        // which keeps the design's middle where it was; the top does not move.
        EXPECT_EQ(frame.left, 100 - shift);
        EXPECT_EQ(frame.top, 80);
        // A tool window has the small caption, which is why the small caption font and the small
        // button size are used in the next check.
        EXPECT_TRUE(::GetWindowLongPtrW(about, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        // The caption whole in the system's small caption font, beside the close button.
        EXPECT_LE(
            textWidth(systemFonts().lfSmCaptionFont, kAboutTitle) + ::GetSystemMetrics(SM_CXSMSIZE),
            frame.right - frame.left);
        for (const Line& line : lines) {
            SCOPED_TRACE(win32::utf8FromWide(line.text));
            HWND control = childWithText(about, line.text);
            ASSERT_TRUE(control);
            // Window rectangles come in screen coordinates; mapping the rectangle as two points
            // brings it into the client area, where the places of the lines are given.
            RECT r;
            ::GetWindowRect(control, &r);
            ::MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.left, shift + line.at.x);
            EXPECT_EQ(r.top, line.at.y);
            EXPECT_LE(r.right, client.right);
            // As wide and high as its text: nothing cut off.
            HDC dc = ::GetDC(control);
            // Measured in the control's own font, since the DC starts out with a default one whose
            // widths would say nothing about this text.
            HGDIOBJ old = ::SelectObject(
                dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
            SIZE text{};
            ::GetTextExtentPoint32W(dc, line.text.c_str(), static_cast<int>(line.text.size()),
                                    &text);
            ::SelectObject(dc, old);
            ::ReleaseDC(control, dc);
            EXPECT_GE(r.right - r.left, text.cx);
            EXPECT_GE(r.bottom - r.top, text.cy);
            const DrawnFont drawn = drawnFont(control);
            switch (line.face) {
                case Line::Mincho:
                    EXPECT_TRUE(isMincho(drawn.face)) << win32::utf8FromWide(drawn.face);
                    break;
                case Line::PGothic:
                    EXPECT_FALSE(isMincho(drawn.face)) << win32::utf8FromWide(drawn.face);
                    EXPECT_LT(drawn.narrow, drawn.wide) << "a proportional face";
                    break;
                case Line::Gothic:
                    EXPECT_FALSE(isMincho(drawn.face)) << win32::utf8FromWide(drawn.face);
                    EXPECT_EQ(drawn.narrow, drawn.wide) << "a fixed-pitch face";
                    break;
            }
        }
        // The caution line alone is red.
        EXPECT_EQ(textColour(about, childWithText(about, L"※注意")), RGB(255, 0, 0));
        // The first line of the warning's body, then the title: neither may take the red of the
        // heading.
        EXPECT_NE(textColour(about, childWithText(about, lines[4].text)), RGB(255, 0, 0));
        EXPECT_NE(textColour(about, childWithText(about, lines[0].text)), RGB(255, 0, 0));
    });
    EXPECT_TRUE(looked);
}

// The help text in its window, as a start with --help shows it: whole inside its box, in a
// fixed-pitch face in which the columns of the options line up.
TEST(Win32TextWindow, TheHelpStandsWholeInItsBoxAndItsColumnsLineUp) {
    const std::wstring text =
        L"使い方: varn-editor [ファイル.vz4 | フォルダー]\r\n"
        L"  ファイル.vz4   このユニットデータファイルを開き\r\n"
        L"  -h, --help     この説明を表示して終了します\r\n"
        L"設定フォルダー (%APPDATA%\\varn-editor_x) を使い\r\n";
    // Static for the same reason as lookAtAbout: the timer's lambda captures nothing, yet has to
    // hand its findings back to the test.
    static HWND box = nullptr;
    static TEXTMETRICW metrics{};
    static RECT room{};
    static std::vector<int> widths;
    static int column[2] = {0, 0};
    // Statics outlive one run of the test, so a repeated run in the same process must not start
    // with the old box and widths.
    box = nullptr;
    widths.clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND window = ::FindWindowW(L"VarnModal", L"varn-editor");
        if (!window || !::IsWindowVisible(window)) return;
        ::KillTimer(nullptr, id);
        // Everything is measured here while the window is open; once ＯＫ is pressed the box is gone
        // and its handle is good for nothing but the null check.
        box = ::FindWindowExW(window, nullptr, L"Edit", nullptr);
        if (box) {
            ::SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
            HDC dc = ::GetDC(box);
            HGDIOBJ before =
                ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(box, WM_GETFONT, 0, 0)));
            ::GetTextMetricsW(dc, &metrics);
            ::SelectObject(dc, before);
            ::ReleaseDC(box, dc);
            const auto lines = ::SendMessageW(box, EM_GETLINECOUNT, 0, 0);
            for (LRESULT n = 0; n < lines; ++n) {
                // EM_GETLINE reads the buffer's size in characters from its first element and
                // writes no closing null, so the string is built from the returned length.
                wchar_t line[256] = {255};
                const auto got = ::SendMessageW(box, EM_GETLINE, static_cast<WPARAM>(n),
                                                reinterpret_cast<LPARAM>(line));
                widths.push_back(textWidth(box, std::wstring(line, static_cast<std::size_t>(got))));
            }
            // The text up to where each description starts. In a fixed pitch with full-width
            // letters two columns wide, the first is 2 + 8 + 4 + 3 = 17 columns and the second 2 +
            // 10 + 5 = 17.
            column[0] = textWidth(box, L"  ファイル.vz4   ");
            column[1] = textWidth(box, L"  -h, --help     ");
        }
        ::SendMessageW(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_NE(timer, 0u);
    win32::runTextWindow(::GetModuleHandleW(nullptr), "varn-editor", win32::utf8FromWide(text));
    ASSERT_NE(box, nullptr);
    // Despite its name, this bit is set for a proportional font and clear for a fixed-pitch one.
    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the face is proportional";
    ASSERT_EQ(widths.size(), 5u);  // the last line end begins an empty line
    for (int width : widths) EXPECT_LE(width, room.right - room.left);
    // Height as well as width: five lines, the empty last one included, fit in the box's text area
    // without scrolling.
    EXPECT_LE(5 * metrics.tmHeight, room.bottom - room.top);
    EXPECT_EQ(column[0], column[1]);
}

// The icon as the program file holds it (what Explorer shows and the windows load): at each size
// the drawing's teal band at the top, its green tile and its yellow "V".
// varn-unit.exe of the build tree, named from its drive's root as the editor is.
std::filesystem::path unitProgramPath() {
    // Joins the drive of the editor's path to the configured path and turns the slashes into the
    // system's own.
    return (editorProgramPath().root_name() / VARN_UNIT_PATH).make_preferred();
}

// Both programs' file properties, as Explorer shows them: the product, its version, and what the
// program is.
TEST(Win32ProgramFile, EachProgramNamesTheProductItsVersionAndItself) {
    const struct {
        std::filesystem::path file;
        const char* name;
        const char* description;
    } programs[] = {
        {editorProgramPath(), "varn-editor", "リアルタイムヴェルダリス ユニットエディター"},
        {unitProgramPath(), "varn-unit",
         "リアルタイムヴェルダリスのユニットデータをコマンドラインで読み書きするツール"},
    };
    unsigned major = 0, minor = 0;
    // Takes just the first two numbers of the version: "1.4" gives 1 and 4. Anything after them is
    // covered by the string comparisons further down.
    ASSERT_EQ(std::sscanf(kVersion, "%u.%u", &major, &minor), 2);
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        // Zero means that the file has no version information or cannot be read, so there is
        // nothing to query.
        const DWORD size = ::GetFileVersionInfoSizeW(program.file.c_str(), nullptr);
        ASSERT_GT(size, 0u);
        std::vector<BYTE> data(size);
        ASSERT_TRUE(::GetFileVersionInfoW(program.file.c_str(), 0, size, data.data()));
        // The query hands out a pointer into data, so it needs no freeing and is valid as long as
        // data is.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(
            ::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // The major number stands in the high word and the minor in the low one: 1.4 is
        // 0x00010004.
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
        EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
        auto value = [&](const wchar_t* name) {
            wchar_t* text = nullptr;
            UINT chars = 0;
            // The strings sit under a block named for a language and code page; a resource built
            // with another pair would not be found under this key.
            const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
            if (!::VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text),
                                  &chars) ||
                !text)
                return std::string("(none)");
            // A missing value has already come back as "(none)", so the comparison fails with a
            // readable message and no null pointer is read.
            return win32::utf8FromWide(text);
        };
        EXPECT_EQ(value(L"ProductName"), "リアルタイムヴェルダリスユニットエディター");
        EXPECT_EQ(value(L"ProductVersion"), kVersion);
        EXPECT_EQ(value(L"FileVersion"), kVersion);
        EXPECT_EQ(value(L"FileDescription"), program.description);
        EXPECT_EQ(value(L"OriginalFilename"), std::string(program.name) + ".exe");
    }
}

TEST(Win32ProgramIcon, EachProgramFileHoldsTheDrawnIconAtEachSize) {
    for (const std::filesystem::path& file : {editorProgramPath(), unitProgramPath()}) {
        SCOPED_TRACE(file.filename().string());
        // Loaded as data, for its resources alone: none of the program's code runs.
        HMODULE program = ::LoadLibraryExW(
            file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(program);
        for (int size : {16, 32, 48, 256}) {
            SCOPED_TRACE(size);
            // Loaded without sharing, so this test owns the icon and destroys it at the end of
            // each round.
            auto* icon = static_cast<HICON>(
                ::LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
            ASSERT_TRUE(icon);
            ICONINFO info{};
            // GetIconInfo makes new copies of both bitmaps, which the caller has to delete.
            ASSERT_TRUE(::GetIconInfo(icon, &info));
            BITMAP bitmap{};
            ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
            EXPECT_EQ(bitmap.bmWidth, size);
            ::DeleteObject(info.hbmColor);
            ::DeleteObject(info.hbmMask);

            HDC dc = ::CreateCompatibleDC(nullptr);
            BITMAPINFO bmi{};
            // The negative height puts the top row first; 32 bits a pixel keep the colours exact,
            // whatever the screen's depth.
            bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            HBITMAP canvas = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
            HGDIOBJ old = ::SelectObject(dc, canvas);
            RECT all{0, 0, size, size};
            // A ground that none of the expected colours resembles: where the icon is transparent
            // the magenta shows through and the comparison fails.
            HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
            ::FillRect(dc, &all, magenta);
            ::DeleteObject(magenta);
            ::DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
            // A point of the 32-pixel grid, in this size's pixels.
            auto at = [&](int x, int y) { return ::GetPixel(dc, x * size / 32, y * size / 32); };
            // Eight steps of tolerance in each channel leave room for small differences of shade
            // between the sizes.
            auto similar = [](COLORREF got, COLORREF want) {
                return std::abs(GetRValue(got) - GetRValue(want)) <= 8 &&
                       std::abs(GetGValue(got) - GetGValue(want)) <= 8 &&
                       std::abs(GetBValue(got) - GetBValue(want)) <= 8;
            };
            // The points scale with the size: 16, 18 on the grid is pixel 8, 9 of the small icon
            // and 128, 144 of the largest.
            EXPECT_TRUE(similar(at(16, 0), RGB(0, 128, 128))) << std::hex << at(16, 0);
            EXPECT_TRUE(similar(at(0, 10), RGB(0, 96, 64))) << std::hex << at(0, 10);
            EXPECT_TRUE(similar(at(16, 18), RGB(255, 255, 0))) << std::hex << at(16, 18);
            ::SelectObject(dc, old);
            ::DeleteObject(canvas);
            ::DeleteDC(dc);
            ::DestroyIcon(icon);
        }
        ::FreeLibrary(program);
    }
}

}  // namespace
}  // namespace varn::test
