// Runs a program as an administrator or as a user without administrator rights would, and says
// how it ended: run_as admin|user PROGRAM [ARGS...], with Windows paths. "user" gives it a token
// whose Administrators group is for denial only (what Windows gives a standard user's process,
// and what Wine, which runs every program as an administrator, gives none). It prints the
// program's whole exit status on its own line (a Unix caller sees only its low byte) and ends
// with it; 120 and up when the program could not be started.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    const std::wstring who = argc > 1 ? argv[1] : L"";
    if (argc < 3 || (who != L"admin" && who != L"user")) {
        std::fputws(L"usage: run_as admin|user PROGRAM [ARGS...]\n", stderr);
        return 120;
    }
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token)) return 121;
    if (who == L"user") {
        SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
        PSID administrators = nullptr;
        if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                      DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators))
            return 122;
        SID_AND_ATTRIBUTES disabled{administrators, 0};
        HANDLE limited = nullptr;
        if (!CreateRestrictedToken(token, DISABLE_MAX_PRIVILEGE, 1, &disabled, 0, nullptr, 0,
                                   nullptr, &limited))
            return 123;
        token = limited;
    }
    // The program quoted, and an argument only when it holds a space, as a command prompt passes
    // them; never an NSIS uninstaller's _?=, which must stay bare.
    std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
    for (int i = 3; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const bool bare = argument.find(L' ') == std::wstring::npos || argument.rfind(L"_?=", 0) == 0;
        command += L' ';
        command += bare ? argument : L"\"" + argument + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessAsUserW(token, nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process)) {
        std::fwprintf(stderr, L"run_as: cannot start %ls (%lu)\n", argv[2], GetLastError());
        return 124;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    std::wprintf(L"%lu\n", status);
    return static_cast<int>(status);
}
