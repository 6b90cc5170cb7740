#pragma once

#include <string>
#include <vector>

namespace varn::cli {

// The arguments of this process as UTF-8 texts, without the program's name, with the standard
// streams made ready to carry bytes unchanged (on Windows: no line-end translation; a console
// is written in UTF-16, its code page untouched). One file per system: process_args_posix.cpp,
// process_args_windows.cpp.
std::vector<std::string> processArguments(int argc, char** argv);

}  // namespace varn::cli
