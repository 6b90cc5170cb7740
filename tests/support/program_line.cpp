/*
 * Puts the quoted program path in place of each "varn-unit" and runs the result in the shell.
 */
#include "support/program_line.h"

namespace varn::test {

int runProgramLine(const std::string& line) {
    static constexpr std::string_view kProgram = "varn-unit";
    std::string command;
    for (std::size_t i = 0; i < line.size();) {
        // Near the end compare sees a shorter tail, which cannot match.
        if (line.compare(i, kProgram.size(), kProgram) == 0) {
            command += quotedProgramPath();
            i += kProgram.size();
        } else {
            command += line[i++];
        }
    }
    return runShell(command);
}

}  // namespace varn::test
