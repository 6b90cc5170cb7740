#pragma once

#include <optional>
#include <string_view>

#include "app/file_lock.h"
#include "cli/commands.h"

namespace varn::cli {

// The right to write a unit data file that a command writes into, taken before the command reads
// anything, as an editor takes it before its load: an existing file held by an editor or another
// command is refused (told on io.err as "varn-unit COMMAND: …"), unless force, which goes on and
// says what that risks. A new file, or "-", needs no lock. Nothing when refused.
std::optional<FileLock> lockForWriting(std::string_view name, bool force, std::string_view command,
                                       Io& io);

}  // namespace varn::cli
