// The arguments from the UTF-16 command line (argv holds them in the narrow code page, which
// loses every character outside it), and the standard streams in binary mode.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <filesystem>

#include "cli/process_args.h"
#include "unitfile/path_text.h"

namespace varn::cli {

std::vector<std::string> processArguments(int, char**) {
    for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    int count = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.push_back(textOfPath(std::filesystem::path(wide[i])));
        ::LocalFree(wide);
    }
    return args;
}

}  // namespace varn::cli
