#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/unit_document.h"
#include "unitfile/result.h"

namespace varn {

// The journal of a document's changes not yet written, so that a crash or a power cut loses none
// of them. Its file, version 1, little-endian:
//   header: "VARNJRNL", u32 version, u32 n, n bytes of the data file's absolute path, u64 size
//           and u64 contentHash of that file as it was on disk (the base), u64 contentHash of
//           the header's bytes before it;
//   entries, one per change: u32 kind (1 a unit, 2 the header, 3 the whole image, 4 the window's
//           names for the next write, 5 the window's values not yet confirmed: the unit's record
//           as they would make it, or n = 0 once there are none), u32 unit, u32 n, the n bytes
//           after the change, u64 contentHash of the entry's bytes before it.
// Replaying the entries in order over the base gives the image after the last change; the last
// entry of kind 5 gives what the window held unconfirmed.
inline constexpr std::uint32_t kJournalVersion = 1;

struct JournalEntry {
    DocumentChange::Kind kind;
    int unit = -1;
    std::vector<std::uint8_t> after;
    bool unconfirmed = false;  // kind 5: the window's values, not a change of the image
};

// The window's values not yet confirmed into a unit: the record they would make.
struct UnconfirmedUnit {
    int unit = 0;
    std::vector<std::uint8_t> record;  // 471 bytes

    bool operator==(const UnconfirmedUnit&) const = default;
};

struct JournalContents {
    FileStamp base;  // path absolute
    std::vector<JournalEntry> entries;
    std::uintmax_t wholeSize = 0;  // the header and the whole entries
    bool torn = false;             // bytes after them that make no whole entry
    // Those bytes are not what an append cut short leaves (the start of one entry running past
    // the end): an entry there is damaged, and what follows it may be whole.
    bool damaged = false;
};

// Reads a journal; fails when the file cannot be read or its header is not a whole version-1
// header. Entries are read up to the first that is not whole and valid.
Result<JournalContents> readJournal(const std::filesystem::path& path);

// The base image with every entry applied in order.
std::vector<std::uint8_t> replayJournal(std::vector<std::uint8_t> base,
                                        const std::vector<JournalEntry>& entries);

// The names the window held after the entries: those of the last renaming, or of the header an
// import or a revert left; nothing when no entry changed them.
std::optional<NationNames> replayedNames(const std::vector<JournalEntry>& entries);

// What the window held unconfirmed after the entries; nothing when that was confirmed or dropped.
std::optional<UnconfirmedUnit> replayedUnconfirmed(const std::vector<JournalEntry>& entries);

// True when the journal was made over the file the stamp describes.
bool journalMatches(const JournalContents& journal, const FileStamp& onDisk);

// Follows a document: every change is appended to the journal file and flushed to disk before
// the document's other listeners hear of it (add it first). Nothing is written before the first
// change after a load or a write; a load starts the journal over. Changes of a document whose
// image was never read from a file are not journalled: there is no base to replay them on.
class RecoveryJournal {
  public:
    RecoveryJournal(UnitDocument& document, std::filesystem::path path);
    ~RecoveryJournal();  // stops following; the file stays
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // Goes on with the journal already at path, made over the document's base, cutting it to its
    // whole entries.
    Status resume(std::uintmax_t wholeSize);
    // Removes the file: after a write, a close or a load nothing is left to recover.
    void restart();
    const std::filesystem::path& path() const { return path_; }

    // The window's values not yet confirmed (nothing once confirmed or dropped), appended like a
    // change when they differ from the last ones noted, so that a crash loses no typing either.
    void noteUnconfirmed(const std::optional<UnconfirmedUnit>& unconfirmed);

    // Told once when an append fails (until the next restart); the change itself stands.
    std::function<void(const Error&)> onFailure;

  private:
    void append(const DocumentChange& change);
    void appendEntry(const std::vector<std::uint8_t>& entry);

    UnitDocument& document_;
    std::filesystem::path path_;
    int listener_;
    bool started_ = false;
    bool failed_ = false;
    std::optional<UnconfirmedUnit> unconfirmed_;  // as last noted
};

}  // namespace varn
