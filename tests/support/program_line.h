#pragma once

#include <string>

namespace varn::test {

// Runs a command line through the system's shell (sh, or cmd on Windows) in which the word
// "varn-unit" stands for the built program; its exit status, or -1 when it did not end by itself.
// Redirections and pipes are written the same for both shells.
int runProgramLine(const std::string& line);

// The built program's path as the shell's command line names it, quoted
// (program_line_posix.cpp, program_line_windows.cpp).
std::string quotedProgramPath();

// The exit status of command run by the system's shell, or -1 when it did not end by itself.
int runShell(const std::string& command);

}  // namespace varn::test
