// The arguments as the system passes them: their bytes are the texts.
#include "cli/process_args.h"

namespace varn::cli {

std::vector<std::string> processArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace varn::cli
