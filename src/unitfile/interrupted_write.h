#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "unitfile/result.h"

namespace varn {

// A file written in place (see writeFileSafely) has a copy of its old content kept until the new
// content is whole on disk. A writer ended midway (killed, the machine stopped) leaves that copy,
// and the file may hold the new content up to some byte and the old after it. The copy's name
// says which file it was taken of and what the write was to leave there:
// "NAME.before-write-FILE-OLD-NEW-XXXXXX", FILE from the file's device and inode, OLD and NEW
// the first 16 hex digits of the SHA-256 of the old and of the new content. Only a copy that this
// user made, whole, of that very file counts; copies of other files are left alone.

// For a writer that holds the file's lock, before it reads the file: a file left half-written is
// given back its old content from the copy; a copy of a write that never began or that ended
// whole is removed, as are the file's temporary files that killed replacements left beside it
// (this user's, older than ten minutes). The note says what was put back, in Japanese; empty
// when nothing needed saying. When the file cannot be put back the copy stays and the error says
// where it is. A restored file may be a new file in the old one's place: the lock must follow it.
Result<std::string> settleInterruptedWrite(const std::filesystem::path& path);

// For a command that reads many files in one go (varn-unit check of a whole folder): each folder
// a write keeps its copies in is listed once, at the first file read, instead of once for every
// file (a folder of a thousand files was listed a thousand times). The names that may be copies
// are kept; a copy made after the listing is not seen by the files read after it.
class CopyListing {
  public:
    // Whether folder held, when first listed, a name that begins with prefix.
    bool anyNamed(const std::filesystem::path& folder, std::string_view prefix);

  private:
    std::map<std::filesystem::path, std::vector<std::string>> names_;
};

// For a reader without the lock: when the file holds neither the old nor the new content of a
// write that left its copy (it ended midway, or another program is writing it now), says so and
// where the copy is, in Japanese; empty otherwise. Changes nothing. With a listing, the folders
// are looked at through it.
std::string interruptedWriteWarning(const std::filesystem::path& path,
                                    CopyListing* listing = nullptr);

}  // namespace varn
