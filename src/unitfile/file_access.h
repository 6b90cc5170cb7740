#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "unitfile/result.h"

namespace varn {

namespace fs = std::filesystem;

// True when anything (file, folder, dangling link) exists at path.
bool somethingExists(const fs::path& path);

// True when path itself is a symbolic link.
bool isLink(const fs::path& path);

// The file a link at path names, every link on the way followed, as a user who names a link
// means; path itself when it is no link, or a dangling one.
fs::path resolveLinks(const fs::path& path);

// Reads a whole regular file of minSize … maxSize bytes. The error names the file and the reason.
Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::size_t minSize,
                                                std::size_t maxSize);

// Reads the first n bytes of a regular file; fails when it holds fewer.
Result<std::vector<std::uint8_t>> readFilePrefix(const fs::path& path, std::size_t n);

// Reads at most the first n bytes of a regular file of any size.
Result<std::vector<std::uint8_t>> readFileHead(const fs::path& path, std::size_t n);

// Which file a name stood for and what it held when it was read or written: a write checks that
// the name still stands for that file, unchanged, before it touches it.
struct FileIdentity {
    std::uint64_t device = 0;  // on Windows the volume's serial number
    std::uint64_t inode = 0;   // on Windows the file's index
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // the last change of its content, in the system's units
    bool operator==(const FileIdentity&) const = default;
    // The same file, whatever it holds now.
    bool sameFile(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
};

struct IdentifiedBytes {
    std::vector<std::uint8_t> bytes;
    FileIdentity identity;
};

// Reads a whole regular file as readWholeFile does, but never through a link at path (refused
// with IsLink), and gives the identity of the file the bytes came from.
Result<IdentifiedBytes> readIdentifiedFile(const fs::path& path, std::size_t minSize,
                                           std::size_t maxSize);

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

// Writes content over the file at path as writeFileSafely does (MustExist), but only when path
// still stands for the file that was read (same device and inode) and it still holds
// expectedContent (a file touched without a change of its bytes is not changed);
// otherwise nothing is written and the error is ChangedOnDisk, or IsLink for a link put in its
// place, which is never followed. Gives the identity of the file written.
Result<FileIdentity> writeIdentifiedFile(const fs::path& path, std::span<const std::uint8_t> content,
                                         const FileIdentity& expected,
                                         std::span<const std::uint8_t> expectedContent);

// A file the user named to be written (a command's output), decided before anything is read: a
// link the user named is followed there and then, to the file it names at that moment, as the
// user chose it; existing says which file stood at that path then.
struct ChosenFile {
    fs::path path;
    std::optional<FileIdentity> existing;
};
ChosenFile chooseFileToWrite(const fs::path& named);

// Writes content to the chosen file as writeFileSafely does (created or replaced, every name of
// an existing file kept), but never through a link found at its path now (refused with IsLink,
// the file it names untouched), and, where a file stood there when it was chosen, only while the
// path still names that very file (else ChangedOnDisk, or Vanished, and nothing is written).
Status writeChosenFile(const ChosenFile& chosen, std::span<const std::uint8_t> content);

// Writes one of the program's own files (settings, table settings, journal) as writeFileSafely
// does, except that a link is never followed: a symbolic link at path is refused (IsLink, the
// file it names untouched), and a file that another name links is replaced by a new one, never
// written in place.
Status writeOwnFile(const fs::path& path, std::span<const std::uint8_t> content);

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
