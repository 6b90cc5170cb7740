#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "unitfile/file_access.h"

// What the two systems' file access (file_access_posix.cpp, file_access_windows.cpp) share: the
// calls of the test hooks, the checks of a read that do not depend on the system, and every
// reason a file is refused, in the same Japanese on both.
namespace varn::detail {

void reached(WriteStep step);

// "ファイル「NAME」" followed by the reason.
Error fileError(ErrorCode code, const fs::path& path, const std::string& reason);

// The reasons a system gives for a failure, as the user reads them.
enum class SystemReason { NotFound, NoAccess, DiskFull, ReadOnlyPlace, Folder };
std::string reasonText(SystemReason reason);
// Any other reason, in the system's own words.
std::string otherReason(const std::string& systemWords);

Error notRegularFile(const fs::path& path);
Error readOnlyFile(const fs::path& path);
Error vanished(const fs::path& path);
// A symbolic link stands at path, where a file of the program's own was to be written.
Error linkRefused(const fs::path& path);
// The data file was put a link in its place, or changed, since it was read.
Error linkSwappedIn(const fs::path& path);
Error changedSinceRead(const fs::path& path);
Error cutShort(ErrorCode code, const fs::path& path);
// No file may be made in folder, where target's temporary or backup was to be.
Error folderNotWritable(const fs::path& target, const fs::path& folder);

// Whole: the whole file, refused above maxSize. Head: its first maxSize bytes, or all of a
// shorter one.
enum class ReadPart { Whole, Head };

// How many bytes a read takes of a regular file of size bytes, or why the file is refused.
Result<std::size_t> bytesToRead(const fs::path& path, std::uintmax_t size, std::size_t minSize,
                                std::size_t maxSize, ReadPart part);

// True when got of the want bytes asked for make a whole read: a head may come out shorter when
// the file shrank meanwhile, never below minSize.
inline bool readIsWhole(std::size_t got, std::size_t want, std::size_t minSize, ReadPart part) {
    return got >= want || (part == ReadPart::Head && got >= minSize);
}

// The system's read of a regular file; anything else is refused without being opened for long
// enough to wait on it.
// With identity, a link at path is refused (IsLink) and the file's identity is stored there.
Result<std::vector<std::uint8_t>> readRegularFile(const fs::path& path, std::size_t minSize,
                                                  std::size_t maxSize, ReadPart part,
                                                  FileIdentity* identity = nullptr);

// The folder of target, "." for a bare name.
fs::path folderOf(const fs::path& target);

// Where the copy of the old content is kept while a file is written in place, in the order
// tried: the file's folder, where the others who may read the file find it too, else the folder
// the program keeps its own files in, else the system's temporary folder.
std::vector<fs::path> recoveryFolders(const fs::path& target);
// How the name of that copy begins for the file identity describes (see interrupted_write.h).
std::string recoveryCopyPrefix(const fs::path& target, const FileIdentity& identity);
// Where a write in place keeps its new content beside that copy: the copy's name and ".new". With
// it the next open tells a file the ended write left (each byte the old or the new one) from a
// file written again since.
fs::path newContentOf(const fs::path& copy);
// The first 16 hex digits of the SHA-256 of content, as that name holds them.
std::string contentTag(std::span<const std::uint8_t> content);

// True when path, not followed as a link, is a regular file of this user's with no other name:
// one that a write of this user's may have left behind.
bool isOwnLeftover(const fs::path& path);

// The name of the user who owns path, a regular file not followed as a link, when that is not
// this user; nothing otherwise (and always on Windows, where no write leaves such a copy).
std::optional<std::string> leftoverOwner(const fs::path& path);

// Removes path when it is such a file and nothing has it open (where the system can tell: on
// Windows no other handle, on Linux no other descriptor, by a write lease); true when removed.
bool removeOwnLeftover(const fs::path& path);

// Removes the temporary files ".NAME.tmp-XXXXXX" that replacements of target killed before their
// rename left beside it: only this user's, that nothing holds open and that are older than a
// write going on could be. Every other file is left alone.
void removeStaleTemporaries(const fs::path& target);

// The system's safe write behind writeFileSafely (own false) and writeOwnFile (own true).
Status writeFile(const fs::path& named, std::span<const std::uint8_t> content, Replace mode,
                 bool own);

// The system's side of writeChosenFile, after the path was found still to name existing (when
// given): a write as writeFileSafely's that never follows a link at path and, for a file written
// in place, checks again on the open file that it is existing.
Status writeChosen(const fs::path& path, std::span<const std::uint8_t> content,
                   const FileIdentity* existing);

// The file at path was replaced by another since the command that writes it began.
Error replacedSinceChosen(const fs::path& path);

// Ok when path, never followed as a link, is still the file expected describes and holds
// expectedContent; otherwise why not (IsLink, Vanished, ChangedOnDisk or the read's error).
Status stillAsRead(const fs::path& path, const FileIdentity& expected,
                   std::span<const std::uint8_t> expectedContent);

}  // namespace varn::detail
