#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "unitfile/result.h"

namespace varn {

// Every data file has its own original (its bytes as an editor of a settings folder first saw
// them) and its own journal of unwritten changes, both in the settings folder and found again by
// the file. The settings' own data file keeps "UNIT_VZ4.BAK" and "UNIT_VZ4.JNL"; any other one
// "UNIT_VZ4.<key>.BAK" and "UNIT_VZ4.<key>.JNL", the original a plain copy as the backup is.
// Which file owns which is the record "UNIT_VZ4.<key>.INF", where key is 16 hex digits of the
// contentHash of the file's name: relative to the settings folder for a file inside it (so that a
// copied game folder finds its own file's record), else its full path. The record, text lines:
//   VARN-ORIGINAL 1
//   file=NAME            the name the key was made of, bytes outside '!' … '~' and '%' as %XX
//   original=FILE        the original's file name in the settings folder
//   journal=FILE         the journal's file name there
//   seen=SIZE,HASH       the data file as an editor of this folder last read or wrote it (decimal
//                        size, 16 hex digits of contentHash); 0,0 when not known
inline constexpr char kOriginalRecordHeading[] = "VARN-ORIGINAL 1";

struct FileOriginal {
    std::filesystem::path original;
    std::filesystem::path journal;
    // The file holds neither what it held when last read or written from this settings folder:
    // another program changed or replaced it since.
    bool changedSinceSeen = false;
};

// The name a data file is known by in the settings folder (see above).
std::string storedFileName(const std::filesystem::path& folder,
                           const std::filesystem::path& dataFile);

// At a start, the backup beside the settings belongs to the data file the settings name: copied
// from it when there is no backup yet, or, when one made before records existed is owned by no
// file, taken as that file's. Nothing when the file has its own original already. A failure is
// not reported: the file then gets an original of its own when it is loaded.
void claimSettingsBackup(const std::filesystem::path& folder,
                         const std::filesystem::path& dataFile);

// The data file's original and journal. A file without one gets one now: loaded, the bytes just
// read, is its original. With remember, the record keeps loaded as what was last seen of it (a
// read-only editor leaves that to the writer). Fails, with the reason, only when no original can
// be made.
Result<FileOriginal> findOriginal(const std::filesystem::path& folder,
                                  const std::filesystem::path& dataFile,
                                  std::span<const std::uint8_t> loaded, bool remember);

// The original of a data file of size bytes, read whole. A file of another size is refused with
// a message that says so: its bytes would be compared with the wrong places.
Result<std::vector<std::uint8_t>> readOriginal(const std::filesystem::path& original,
                                               std::size_t size);

// After a write: the file now holds written, which is no change by another program.
void rememberSeen(const std::filesystem::path& folder, const std::filesystem::path& dataFile,
                  std::span<const std::uint8_t> written);

}  // namespace varn
