// varn-unit.exe in a console window of its own, as a user at a command prompt meets it: the
// Japanese help text shows as its characters, and the console keeps the code page it had, which
// the other programs run in the same window rely on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/program_line.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

// The lines the console shows, from its top, as UTF-8.
std::string consoleLines(HANDLE console, int lines) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console, &info)) return {};
    std::string text;
    for (SHORT row = 0; row < lines; ++row) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(console, line.data(), static_cast<DWORD>(line.size()),
                                      COORD{0, row}, &read);
        line.resize(read);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += win32::utf8FromWide(line) + "\n";
    }
    return text;
}

TEST(ConsoleOutput, TheHelpShowsInJapaneseAndTheConsoleKeepsItsCodePage) {
    const HANDLE kept[] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                           ::GetStdHandle(STD_ERROR_HANDLE)};
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole());
    const UINT before = ::GetConsoleOutputCP();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherit, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);

    std::wstring line = win32::wideFromUtf8(quotedProgramPath() + " --help");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = console;
    startup.hStdError = console;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process));
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);

    EXPECT_EQ(status, 0u);
    EXPECT_EQ(::GetConsoleOutputCP(), before);
    const std::string shown = consoleLines(console, 4);
    EXPECT_EQ(
        shown.rfind(
            "使い方: varn-unit コマンド [引数…]\n"
            "リアルタイムヴェルダリスのユニットデータファイル (Unit.vz4) を読み書きします。\n",
            0),
        0u)
        << shown;

    ::CloseHandle(console);
    ::FreeConsole();
    ::SetStdHandle(STD_INPUT_HANDLE, kept[0]);
    ::SetStdHandle(STD_OUTPUT_HANDLE, kept[1]);
    ::SetStdHandle(STD_ERROR_HANDLE, kept[2]);
}

}  // namespace
}  // namespace varn::test
