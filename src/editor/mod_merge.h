#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/questions.h"
#include "transfer/patch_file.h"
#include "unitfile/result.h"

namespace varn {

class TVarn_Main;

// A mod as it was added: a patch file, a difference file or a whole data file, as its changes
// against the original the editor compares with (the backup behind the tints and the change list).
struct Mod {
    enum class Source : std::uint8_t { Patch, Difference, UnitFile };
    Source source = Source::Patch;
    std::string name;  // the file's name (UTF-8), as the list shows it
    Patch patch;       // a patch file's entries as written; the others' against the original
    // A patch made on another file than the original (its fingerprint differs).
    bool otherOriginal = false;
    // For a difference file, the places where it makes a value no editor writes: the mark of one
    // taken against another original, which carries no values before of its own.
    std::vector<PatchPlace> suspect;
};

// Reads the file as a mod over original: *.json as a patch, *.dsb as a difference file, any other
// as a data file of the original's size. Refused with a Japanese message.
Result<Mod> readMod(const std::filesystem::path& file, std::span<const std::uint8_t> original);

// What a row of the grid says of its place.
enum class MergeKind : std::uint8_t {
    Single,      // one mod changes it
    Agreeing,    // several bring the same value
    Disagreeing, // several bring different values: the later one wins unless chosen
    Unexpected,  // a mod found another value there than the original holds
};

struct MergeRow {
    PatchPlace place;
    int unit = -1;         // 0 … 399; -1 for the header's and the tail's bytes
    std::string original;  // the original's value, as a patch writes it
    bool inFile = true;    // false for a place past the original's end: it cannot be changed
    // Each mod's value (as a patch writes it), nothing for a mod that leaves the place alone.
    std::vector<std::optional<std::string>> values;
    MergeKind kind = MergeKind::Single;
    std::optional<std::size_t> winner;  // the mod whose value the result takes; none keeps the original's
};

// The mods in their order and the grid of every place any of them changes, with the winner of each;
// decided here, drawn by the views.
class ModMerge {
  public:
    explicit ModMerge(std::vector<std::uint8_t> original);

    const std::vector<std::uint8_t>& original() const { return original_; }
    const std::vector<Mod>& mods() const { return mods_; }
    const std::vector<MergeRow>& rows() const { return rows_; }

    // The list's changes. A place keeps the winner chosen for it while that mod still changes it;
    // the others take the rule's again (the only one, the first of those alike, the later one).
    void add(Mod mod);
    void remove(std::size_t mod);
    // False when the mod is already first (last).
    bool moveUp(std::size_t mod);
    bool moveDown(std::size_t mod);

    // The winner of a row, or of every row of a unit (-1: the header's) that the mod changes;
    // none keeps the original's value (for a unit: every row of it). A mod that leaves the row's
    // place alone cannot win it: false, nothing changed.
    bool choose(std::size_t row, std::optional<std::size_t> mod);
    void chooseForUnit(int unit, std::optional<std::size_t> mod);

    // The result as a patch on the original: each row with a winner, its value before the
    // original's and after the winner's.
    Patch result() const;

    // The grid's columns: unit, field, the original's value, each mod's, the winner, the result
    // and the kind; and a cell's text, values as the import's list shows them.
    std::vector<std::string> heads() const;
    std::string cell(std::size_t row, std::size_t column) const;
    // The line under the grid: how many places, and of what kinds.
    std::string summary() const;
    // A mod's line in the list: its place in the order, its name and what it is.
    std::string modLabel(std::size_t mod) const;
    // What a row's winner may be, in the views' list of them: the original's value, then each mod.
    std::vector<std::string> winnerChoices() const;

  private:
    void rebuild();

    std::vector<std::uint8_t> original_;
    FileFingerprint fingerprint_;
    std::vector<Mod> mods_;
    std::vector<std::size_t> ids_;  // each mod's own number, which moves with it
    std::size_t nextId_ = 0;
    std::vector<MergeRow> rows_;
    // The winner chosen for a place, by the chosen mod's number; none for the original's.
    struct Choice {
        PatchPlace place;
        std::optional<std::size_t> id;
    };
    std::vector<Choice> chosen_;  // in placeBefore order
};

inline constexpr const char* kMergeKindTexts[] = {"単独", "一致", "競合", "元の値が違う"};

// The window's captions, one text for both views.
inline constexpr const char* kModMergeTitle = "MOD の組み合わせ";
inline constexpr const char* kModAddCaption = "追加(&A)…";
inline constexpr const char* kModRemoveCaption = "削除(&D)";
inline constexpr const char* kModUpCaption = "上へ(&U)";
inline constexpr const char* kModDownCaption = "下へ(&N)";
inline constexpr const char* kModWinnerLabel = "採用(&W):";
inline constexpr const char* kModChooseRowsCaption = "選んだ行に(&R)";
inline constexpr const char* kModChooseUnitsCaption = "選んだ行のユニット全体に(&E)";
inline constexpr const char* kModApplyCaption = "適用(&P)";
inline constexpr const char* kModSaveCaption = "パッチとして保存(&S)…";
inline constexpr const char* kModListLabel = "MOD（下のものほど優先）:";

// The result made in the form's image over its edits as one step of the history, named for the
// merge; the same unit is shown again. The number of values changed.
std::size_t applyMerge(TVarn_Main& form, const ModMerge& merge);

// The window's commands, for both views: a mod added through the open dialog (told when refused),
// the result applied (told when there is nothing to change), and written as a patch through the
// save dialog. The window opens only over an original: nothing when there is none (told).
std::optional<ModMerge> startModMerge(TVarn_Main& form, Questions& questions);
void addModFile(ModMerge& merge, Questions& questions, FileDialogs& dialogs);
bool applyModMerge(TVarn_Main& form, const ModMerge& merge, Questions& questions);
void saveModMerge(TVarn_Main& form, const ModMerge& merge, Questions& questions, FileDialogs& dialogs);

}  // namespace varn
