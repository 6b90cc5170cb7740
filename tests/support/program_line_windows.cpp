#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "support/program_line.h"

namespace varn::test {

// The build names the program from the root of its drive ("/…/varn-unit.exe"); the test program
// lies in the same build tree, so its drive is the program's.
std::string quotedProgramPath() {
    wchar_t self[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::filesystem::path program =
        std::filesystem::path(std::wstring(self, n)).root_name() / VARN_UNIT_PATH;
    const std::u8string text = program.make_preferred().u8string();
    std::string quoted = "\"";
    quoted.append(text.begin(), text.end());
    quoted += '"';
    return quoted;
}

int runShell(const std::string& command) {
    // cmd /c takes away a first and a last quote: the line goes in a pair of its own.
    std::string line = "\"";
    line += command;
    line += '"';
    return std::system(line.c_str());  // cmd's exit status is the program's
}

}  // namespace varn::test
