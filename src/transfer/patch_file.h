#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "unitfile/record_layout.h"
#include "unitfile/result.h"

namespace varn {

// A patch: the changes a mod makes to a unit data file, field by field, readable and checked.
// Its file is JSON (UTF-8), one entry a line:
//   {"format": "varn-unit-patch", "version": 1,
//    "original": {"size": 188656, "sha256": "…"},
//    "entries": [
//     {"unit": 22, "name": "…", "key": "hp", "label": "耐久力", "before": "43", "after": "45"},
//     {"unit": 3, …, "key": "type", …, "before": "5", "after": "7",
//      "before_text": "…", "after_text": "…"},
//     {"nation": 3, "before": "…", "after": "…"},
//     {"header_byte": 200, "before": 0, "after": 18},
//     {"unit": 12, "byte": 470, "before": 0, "after": 1},
//     {"tail_byte": 188700, "before": 0, "after": 1}]}
// Values are the cells varn-unit dump writes (texts escaped as cell_text.h says, numbers and
// codes in decimal); bytes no field shows are numbers. "name", "label" and "*_text" are for
// readers and are not read back. The original is the file the patch was made on: its size and
// its SHA-256 (as sha256sum prints it).
struct PatchPlace {
    enum class Kind : std::uint8_t { Field, Nation, HeaderByte, RecordByte, TailByte };
    Kind kind = Kind::Field;
    int index = 0;                    // the unit (1 … 400) or the nation (1 … 12)
    const FieldDef* field = nullptr;  // for Field
    std::size_t offset = 0;           // in the record (RecordByte), in the file (Header, Tail)

    friend bool operator==(const PatchPlace&, const PatchPlace&) = default;
};
// The order entries are listed in: fields unit by unit in the window's order, the nations, the
// header's bytes, the records' bytes, the tail.
bool placeBefore(const PatchPlace& a, const PatchPlace& b);
// The place as a line of text names it: "unit 22 hp", "nation 3", "unit 12 byte 470", …
std::string placeText(const PatchPlace& place);

// The value at a place as a patch writes it; nothing where the file is too short to hold it.
std::optional<std::string> valueAtPlace(std::span<const std::uint8_t> image, const PatchPlace& place);

struct PatchEntry {
    PatchPlace place;
    std::string before;
    std::string after;
    std::string unitName;  // the unit's name in the modded file, escaped; for readers only
};

struct FileFingerprint {
    std::size_t size = 0;
    std::string sha256;  // 64 lower-case hex digits
    friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};
FileFingerprint fingerprintOf(std::span<const std::uint8_t> file);

struct Patch {
    FileFingerprint original;
    std::vector<PatchEntry> entries;  // in placeBefore order, one per place
};

// Everything by which modded differs from original, of the same size; applied to original it
// gives modded byte for byte.
Result<Patch> makePatch(std::span<const std::uint8_t> original, std::span<const std::uint8_t> modded);

std::string patchText(const Patch& patch);
// A patch file's text; refused with a Japanese message naming the entry and the reason.
Result<Patch> readPatch(std::string_view text);
inline constexpr std::size_t kMaxPatchFileSize = std::size_t{64} << 20;

// An entry whose value before is not what the file holds.
struct PatchConflict {
    PatchEntry entry;
    std::string found;
};
struct PatchApplication {
    std::vector<std::uint8_t> image;
    std::vector<PatchConflict> conflicts;
    std::size_t changed = 0;        // entries that changed the image
    bool sameOriginal = false;      // the file is the one the patch was made on
};
// Applies every entry whose value before is what the image holds (an entry whose value after is
// there already changes nothing and is no conflict); a conflicting entry is applied only when
// force is set, and is listed either way. Fields are applied before the bytes no field shows.
PatchApplication applyPatch(std::span<const std::uint8_t> image, const Patch& patch, bool force);

// Several patches merged into one, in their order. A place that only one patch changes, or that
// several change alike, is taken as it is; where they change it differently, the earlier or the
// later one wins, as chosen, and the place is listed as a conflict. Patches made on different
// originals are refused.
enum class MergeWinner { None, Earlier, Later };
// One place the patches change: each patch's entry there (its index and entry), in the patches'
// order, and whether they all bring the same value.
struct PlaceChanges {
    std::vector<std::pair<std::size_t, const PatchEntry*>> entries;
    bool alike = true;
    const PatchPlace& place() const { return entries.front().second->place; }
    // The patch whose value the merge takes: the only one's, the first of several alike, or
    // where they differ the earlier or the later one's (None takes no value there).
    std::optional<std::size_t> winner(MergeWinner prefer) const;
};
// Every place any of the patches change, in placeBefore order; the entries stay the patches'.
std::vector<PlaceChanges> changesByPlace(std::span<const Patch> patches);
struct MergeConflict {
    PatchPlace place;
    std::string before;
    std::vector<std::pair<std::size_t, std::string>> values;  // each patch (its index) and value
    std::size_t winner = 0;  // the index of the patch whose value was taken (not for None)
};
struct Merge {
    Patch merged;  // without the conflicting places when no winner is chosen
    std::vector<MergeConflict> conflicts;
};
Result<Merge> mergePatches(std::span<const Patch> patches, MergeWinner winner);

}  // namespace varn
