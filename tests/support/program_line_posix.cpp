/*
 * Quotes the built program's path for the shell and decodes the wait status of system() into an
 * exit code.
 */
#include <sys/wait.h>

#include <cstdlib>

#include "support/program_line.h"

namespace varn::test {

std::string quotedProgramPath() {
    return "'" VARN_UNIT_PATH "'";
}

int runShell(const std::string& command) {
    const int status = std::system(command.c_str());
    // A shell ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace varn::test
