#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "unitfile/result.h"

namespace varn {

namespace fs = std::filesystem;

// True when anything (file, folder, dangling link) exists at path.
bool somethingExists(const fs::path& path);

// Reads a whole regular file of minSize … maxSize bytes. The error names the file and the reason.
Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::size_t minSize,
                                                std::size_t maxSize);

// Reads the first n bytes of a regular file; fails when it holds fewer.
Result<std::vector<std::uint8_t>> readFilePrefix(const fs::path& path, std::size_t n);

// Reads at most the first n bytes of a regular file of any size.
Result<std::vector<std::uint8_t>> readFileHead(const fs::path& path, std::size_t n);

enum class Replace { MustExist, CreateOrReplace };

// Writes the whole content beside the target under a temporary name, flushes it to disk and
// renames it over the target, keeping the target's permissions, owner and group. Where a rename
// would make the target another file (another name links it, its owner or group cannot be given
// to a new file, it is mounted in its place, or its folder cannot be written), the target is
// written in place instead, with a copy of its old content kept meanwhile in g_recoveryFolder
// (else beside it, else in the system's temporary folder): a failure puts the old content back,
// or else leaves the copy and says where it is.
// A target marked read-only is refused; through a symbolic link the file it names is replaced.
// On any failure the target is left as it was, the temporary file is removed where the folder
// allows it, and the error says why. With MustExist a target that has vanished is not recreated.
// A write killed midway leaves the target whole and at most a stale ".<name>.tmp-XXXXXX" beside
// it, which nothing reads and later writes never reuse.
Status writeFileSafely(const fs::path& target, std::span<const std::uint8_t> content, Replace mode);

// The folder where the program keeps its own files (for the editor, the settings' folder); empty
// until set.
extern fs::path g_recoveryFolder;

// Copies source to target only when nothing exists at target; the copy appears whole or not at
// all and never replaces anything.
Status copyIfAbsent(const fs::path& source, const fs::path& target);

// Test hook: when set, called before each write(2) of a safe write with the bytes written so far;
// returning false makes that write fail as a full disk would.
extern std::function<bool(std::size_t)> g_writeFaultHook;

// The steps of a safe write and of a backup copy, in the order they are passed. A replacement
// passes TemporaryCreated … Closed, Renamed, FolderSynced; a write in place passes
// TemporaryCreated … Closed (for the copy of the old content), WrittenInPlace, TemporaryRemoved;
// a backup copy passes TemporaryCreated … Closed, Linked, TemporaryRemoved, FolderSynced.
enum class WriteStep {
    TemporaryCreated,  // the empty temporary file exists beside the target
    ContentWritten,    // all of the content is written to it
    Flushed,           // and flushed to disk
    Closed,            // and the file is closed: the temporary is whole
    Renamed,           // the temporary has replaced the target
    WrittenInPlace,    // the target itself holds the new content, flushed
    Linked,            // the backup is linked into place beside the temporary
    TemporaryRemoved,  // the temporary name of the backup is gone
    FolderSynced,      // the folder's entry is flushed to disk: the write is done
};

// Test hook: when set, called as each step is reached, so that a test can end the process there.
using WriteStepHook = void (*)(WriteStep);
extern WriteStepHook g_writeStepHook;

// The file's name as the user sees it in messages.
std::string displayName(const fs::path& path);

}  // namespace varn
