// Several mods over one original: the grid of every place they change, each place's winner, and
// the result made in the window as one step or written as a patch.
#include "editor/mod_merge.h"

#include <algorithm>
#include <cctype>

#include "editor/commands.h"
#include "editor/import_preview.h"
#include "editor/main_form.h"
#include "transfer/change_check.h"
#include "transfer/difference_file.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"

namespace varn {
namespace {

using Kind = PatchPlace::Kind;

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// non-ASCII byte may have as a char. ".JSON" and ".json" come out alike.
std::string lowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A place counts units from 1 and the grid from 0, so index 5 gives unit 4. Places that belong to
// no unit give -1.
int unitOf(const PatchPlace& p) {
    return p.kind == Kind::Field || p.kind == Kind::RecordByte ? p.index - 1 : -1;
}

// Looked up once and then shared. The layout must have a field with the key "name", as the pointer
// is dereferenced unchecked.
const FieldDef& nameField() {
    static const FieldDef* const name = fieldForKey("name");
    return *name;
}

std::string unitLabel(std::span<const std::uint8_t> image, int unit) {
    return threeDigitCode(unit + 1) + " " +
           formatCell(image.subspan(recordOffset(unit), kRecordSize), nameField());
}

// The field is compared by address, so the place must point at the layout's own FieldDef and not
// at a copy.
bool isNameOf(const PatchPlace& p, int unit) {
    return p.kind == Kind::Field && p.index == unit + 1 && p.field == &nameField();
}

}  // namespace

// Brings each of the three forms to one, a patch against original. The extension alone picks the
// reader: .json is a patch, .dsb a difference file, and anything else is taken as a whole unit
// file. A failure names the file and yields no mod.
Result<Mod> readMod(const std::filesystem::path& file, std::span<const std::uint8_t> original) {
    Mod mod;
    mod.name = displayName(file.filename());
    const auto refuse = [&](const std::string& why) {
        return Error{ErrorCode::InvalidContent, "ファイル「" + displayName(file) + "」: " + why};
    };
    const std::string ext = lowerExtension(file);
    if (ext == ".json") {
        mod.source = Mod::Source::Patch;
        auto bytes = readWholeFile(file, 0, kMaxPatchFileSize);
        if (!bytes) return refuse(bytes.error().message);
        auto patch = readPatch(std::string_view(reinterpret_cast<const char*>(bytes.value().data()),
                                                bytes.value().size()));
        if (!patch) return refuse(patch.error().message);
        mod.patch = std::move(patch.value());
        // A patch made on other data is flagged, not refused; rebuild() then compares its values
        // before with the original, place by place.
        mod.otherOriginal = !(mod.patch.original == fingerprintOf(original));
        return mod;
    }
    std::vector<std::uint8_t> modded;
    if (ext == ".dsb") {
        mod.source = Mod::Source::Difference;
        auto difference = readFilePrefix(file, original.size());
        if (!difference) return refuse(difference.error().message);
        modded = *applyDifference(original, difference.value(), original.size());
        // A difference file carries no values before: what it makes that no editor writes is
        // the sign of another original.
        for (const MadeProblem& p : problemsMade(original, modded)) {
            // Units count from 0 in a MadeProblem and from 1 in a place. rebuild() looks its rows
            // up in this list and marks those it finds as unexpected.
            PatchPlace place;
            place.index = p.unit + 1;
            place.field = p.field;
            mod.suspect.push_back(place);
        }
    } else {
        mod.source = Mod::Source::UnitFile;
        auto bytes = readWholeFile(file, 0, kMaxPatchFileSize);
        if (!bytes) return refuse(bytes.error().message);
        if (bytes.value().size() != original.size())
            return refuse("元のデータと大きさが違います（" + std::to_string(bytes.value().size()) +
                          " バイトと " + std::to_string(original.size()) +
                          " バイト）。ユニットデータなら、同じ大きさのはずです。");
        modded = std::move(bytes.value());
    }
    // A difference file and a unit file both arrive here as a complete changed image, from which
    // the entries are worked out.
    auto patch = makePatch(original, modded);
    if (!patch) return refuse(patch.error().message);
    mod.patch = std::move(patch.value());
    return mod;
}

// The fingerprint is taken from original_, as the parameter has been moved from by then; original_
// must therefore be declared before fingerprint_.
ModMerge::ModMerge(std::vector<std::uint8_t> original)
    : original_(std::move(original)), fingerprint_(fingerprintOf(original_)) {}

// Each mod gets an id that stays with it while its position changes. Choices are kept by id, so
// they survive reordering.
void ModMerge::add(Mod mod) {
    mods_.push_back(std::move(mod));
    ids_.push_back(nextId_++);
    rebuild();
}

// Choices made for the mod stay in chosen_, but their id is no longer found, so rebuild() gives
// those rows their default winner. Ids are not handed out again, so a mod added later cannot
// inherit them.
void ModMerge::remove(std::size_t mod) {
    if (mod >= mods_.size()) return;
    mods_.erase(mods_.begin() + static_cast<std::ptrdiff_t>(mod));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(mod));
    rebuild();
}

// mods_ and ids_ run in parallel and must be swapped together. The rebuild is needed because the
// order decides the default winners.
bool ModMerge::moveUp(std::size_t mod) {
    if (mod == 0 || mod >= mods_.size()) return false;
    std::swap(mods_[mod], mods_[mod - 1]);
    std::swap(ids_[mod], ids_[mod - 1]);
    rebuild();
    return true;
}

bool ModMerge::moveDown(std::size_t mod) {
    if (mod + 1 >= mods_.size()) return false;
    return moveUp(mod + 1);
}

// Makes all rows anew from the mods in their present order, then lays the user's choices over the
// default winners. Anything that changes mods_ must call this, since row values and winners are
// held as mod positions.
void ModMerge::rebuild() {
    std::vector<Patch> patches;
    patches.reserve(mods_.size());
    for (const Mod& m : mods_) patches.push_back(m.patch);
    rows_.clear();
    // The choices, in place order as the rows are, are walked beside them.
    auto choice = chosen_.begin();
    // The entries are pointers into patches, which therefore has to live until the loop ends.
    // Patches stand in mod order, so an entry's index is also its mod's position.
    for (const PlaceChanges& c : changesByPlace(patches)) {
        MergeRow row;
        row.place = c.place();
        row.unit = unitOf(row.place);
        // Nothing is found for a place outside this file. Such a row is unexpected, has no winner
        // and cannot be given one.
        const std::optional<std::string> found = valueAtPlace(original_, row.place);
        row.original = found.value_or("");
        row.inFile = found.has_value();
        row.values.resize(mods_.size());
        bool unexpected = !found;
        for (const auto& [index, entry] : c.entries) {
            row.values[index] = entry->after;
            const std::vector<PatchPlace>& suspect = mods_[index].suspect;
            unexpected = unexpected || (found && entry->before != *found) ||
                         std::find(suspect.begin(), suspect.end(), row.place) != suspect.end();
        }
        // The first match counts, so unexpected outranks the rest: two mods that bring the same
        // value are agreeing, but if one of them expected another value before, the row is
        // unexpected.
        row.kind = unexpected              ? MergeKind::Unexpected
                   : c.entries.size() == 1 ? MergeKind::Single
                   : c.alike               ? MergeKind::Agreeing
                                           : MergeKind::Disagreeing;
        row.winner = found ? c.winner(MergeWinner::Later) : std::nullopt;
        while (choice != chosen_.end() && placeBefore(choice->place, row.place)) ++choice;
        // Both sequences are sorted by placeBefore, so one forward pass is enough. Choices for
        // places that no mod changes now are stepped over but kept, and apply again if such a
        // place returns.
        if (found && choice != chosen_.end() && choice->place == row.place) {
            // A choice without an id means the original value was picked. That differs from having
            // no choice, where the later mod's value stands.
            if (!choice->id) {
                row.winner.reset();
            } else {
                const auto at = std::find(ids_.begin(), ids_.end(), *choice->id);
                const auto mod = static_cast<std::size_t>(at - ids_.begin());
                // The end test must come first, as mod is past the last value when the id is gone.
                // A mod that has no value here also leaves the default winner.
                if (at != ids_.end() && row.values[mod]) row.winner = mod;
            }
        }
        rows_.push_back(std::move(row));
    }
}

// Records the choice in the row and in chosen_, so that it shows at once and outlasts the next
// rebuild. Nothing for mod means the original value. Returns false, with nothing changed, for an
// unknown row, a mod without a value there or a place outside the file.
bool ModMerge::choose(std::size_t row, std::optional<std::size_t> mod) {
    if (row >= rows_.size()) return false;
    MergeRow& r = rows_[row];
    if (mod && (*mod >= mods_.size() || !r.values[*mod])) return false;
    if (!r.inFile) return false;
    r.winner = mod;
    // Inserting at the lower bound keeps chosen_ sorted with one choice for each place, which the
    // pass in rebuild() relies on.
    const auto at = std::lower_bound(chosen_.begin(), chosen_.end(), r.place,
                                     [](const Choice& c, const PatchPlace& p) {
                                         return placeBefore(c.place, p);
                                     });
    const std::optional<std::size_t> id = mod ? std::optional(ids_[*mod]) : std::nullopt;
    if (at != chosen_.end() && at->place == r.place)
        at->id = id;
    else
        chosen_.insert(at, Choice{r.place, id});
    return true;
}

// Rows for which the mod has no value keep their winner. Unit -1 takes in the rows that belong to
// no unit, such as the header's.
void ModMerge::chooseForUnit(int unit, std::optional<std::size_t> mod) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].unit == unit && (!mod || (*mod < mods_.size() && rows_[i].values[*mod])))
            choose(i, mod);
}

// Holds only rows with a winner; the others stay at the original value and need no entry. The
// values before come from the original, whatever a mod's own patch stated.
Patch ModMerge::result() const {
    Patch p;
    p.original = fingerprint_;
    // Each unit's name as the result has it, for the patch's readers.
    std::vector<const std::string*> names(kUnitCount, nullptr);
    // A separate pass, because an entry needs its unit's final name wherever the name's row
    // stands. The pointers refer to strings in rows_, which does not change here.
    for (const MergeRow& r : rows_)
        if (r.unit >= 0 && r.winner && isNameOf(r.place, r.unit))
            names[static_cast<std::size_t>(r.unit)] = &*r.values[*r.winner];
    for (const MergeRow& r : rows_) {
        if (!r.winner) continue;
        PatchEntry e{r.place, r.original, *r.values[*r.winner], {}};
        if (r.unit >= 0) {
            const std::string* name = names[static_cast<std::size_t>(r.unit)];
            e.unitName = name ? *name
                              : formatCell(std::span(original_).subspan(recordOffset(r.unit),
                                                                        kRecordSize),
                                           nameField());
        }
        p.entries.push_back(std::move(e));
    }
    return p;
}

// The order here must match the column numbers in cell().
std::vector<std::string> ModMerge::heads() const {
    std::vector<std::string> h = {"ユニット", "項目", "元の値"};
    for (const Mod& m : mods_) h.push_back(m.name);
    h.insert(h.end(), {"採用", "結果", "種類"});
    return h;
}

// The columns shift with the number of mods. With two mods, 0 to 2 are unit, item and original
// value, 3 and 4 the mods' values, 5 the winner, 6 the result and 7 the kind.
std::string ModMerge::cell(std::size_t row, std::size_t column) const {
    const MergeRow& r = rows_.at(row);
    const std::size_t n = mods_.size();
    const bool inFile = r.inFile;
    const auto value = [&](const std::optional<std::string>& v) {
        return v ? shownPatchValue(r.place, *v) : std::string();
    };
    if (column == 0) {
        // The label carries the unit's original name, even where the winning value renames it.
        if (r.unit >= 0) return unitLabel(original_, r.unit);
        return r.place.kind == Kind::Nation ? "国名" : "ヘッダー";
    }
    if (column == 1) return patchPlaceLabel(r.place);
    if (column == 2) return inFile ? value(r.original) : "（ファイルの外）";
    if (column < 3 + n) return value(r.values[column - 3]);
    if (column == 3 + n) return r.winner ? mods_[*r.winner].name : "元の値";
    // Without a winner the result is the original value, or blank when the place lies outside the
    // file.
    if (column == 4 + n)
        return r.winner ? value(r.values[*r.winner]) : inFile ? value(r.original) : "";
    return kMergeKindTexts[static_cast<std::size_t>(r.kind)];
}

std::string ModMerge::summary() const {
    if (mods_.empty())
        return "組み合わせる MOD（パッチ *.json、差分ファイル *.dsb、ユニットデータ）を追加してください。"
               "後の MOD ほど優先します。";
    // Indexed by MergeKind, as kMergeKindTexts is, so a new kind needs both arrays and the loop
    // below extended.
    std::size_t counts[4] = {};
    for (const MergeRow& r : rows_) ++counts[static_cast<std::size_t>(r.kind)];
    std::string s = std::to_string(rows_.size()) + " か所の変更（";
    for (std::size_t k = 0; k < 4; ++k)
        s += std::string(k ? "、" : "") + kMergeKindTexts[k] + " " + std::to_string(counts[k]);
    s += "）。競合は後の MOD の値を採用します。採用する MOD は行ごと、ユニットごとに選べます。";
    std::size_t other = 0;
    for (const Mod& m : mods_) other += m.otherOriginal ? 1 : 0;
    if (other)
        s += "別の元データで作られたパッチが " + std::to_string(other) +
             " 件あります（元の値が違う行を確かめてください）。";
    return s;
}

void TVarn_Main::ModsClick() {
    if (!onShowModMerge || readOnly()) return;
    // The merge lives only until onShowModMerge returns, so the view must be done with it by then.
    // The platform serves both as the questions and as the file dialogs.
    if (auto merge = startModMerge(*this, platform_)) onShowModMerge(*merge, platform_, platform_);
}

std::string ModMerge::modLabel(std::size_t mod) const {
    const Mod& m = mods_.at(mod);
    // Indexed by Mod::Source, so the texts must keep that enum's order.
    static constexpr const char* kSources[] = {"パッチ", "差分ファイル", "ユニットデータ"};
    std::string s = std::to_string(mod + 1) + ". " + m.name + "（" +
                    kSources[static_cast<std::size_t>(m.source)] + "、" +
                    std::to_string(m.patch.entries.size()) + " 件の変更";
    if (m.otherOriginal) s += "、別の元データから";
    if (!m.suspect.empty()) s += "、別の元データからかもしれません";
    return s + "）";
}

// Item 0 is the original value and item i + 1 is the mod at position i, so a picked index has to
// be lowered by one before it goes to choose().
std::vector<std::string> ModMerge::winnerChoices() const {
    std::vector<std::string> c = {"元の値"};
    for (const Mod& m : mods_) c.push_back(m.name);
    return c;
}

std::size_t applyMerge(TVarn_Main& form, const ModMerge& merge) {
    return storePatchAsStep(form, merge.result(), "MOD の組み合わせ");
}

// Gives nothing when no file is open, or, after a notice, when the backup is missing or shorter
// than the image.
std::optional<ModMerge> startModMerge(TVarn_Main& form, Questions& questions) {
    if (!form.document.loaded()) return std::nullopt;
    const auto& original = form.backupImage();
    if (!original || original->size() < form.document.image().size()) {
        questions.notice(
            "元のデータ（バックアップ）がないため、MOD を組み合わせられません。MOD はどれも元のデータとの違いとして組み合わせます。");
        return std::nullopt;
    }
    // Copies only as many bytes as the image has, so a longer backup is cut to the size a unit
    // file is compared with. Being a copy, it does not follow a later reload of the backup.
    return ModMerge(std::vector<std::uint8_t>(
        original->begin(), original->begin() + static_cast<std::ptrdiff_t>(
                                                   form.document.image().size())));
}

void addModFile(ModMerge& merge, Questions& questions, FileDialogs& dialogs) {
    const std::optional<std::string> chosen = dialogs.openFileDialog(
        FileDialogOptions{"OpenDialogMod",
                          "MOD（パッチ、差分ファイル、ユニットデータ）|*.json;*.dsb;*.vz4|"
                          "全てのファイル|*.*",
                          "json", ""});
    // Nothing is chosen when the dialog is cancelled, and the merge stays as it was.
    if (!chosen) return;
    auto mod = readMod(pathFromText(*chosen), merge.original());
    if (!mod) return questions.error(mod.error().message + "\nMOD は追加していません。");
    merge.add(std::move(mod.value()));
}

// True only when at least one value in the image changed.
bool applyModMerge(TVarn_Main& form, const ModMerge& merge, Questions& questions) {
    if (form.readOnly() || !form.document.loaded()) return false;
    // Edits still open in the window are settled before the merge is stored over the image. If
    // that is cancelled, refused or fails, nothing is merged.
    if (!form.sendEditEvent(EditEvent::Leaving)) return false;
    if (applyMerge(form, merge) > 0) {
        questions.notice(
            "MOD の組み合わせをメモリ上に読み込みました。\n実際にゲームで使用する場合は、ユニットデータの書き込みを行ってください。\n（元に戻すで、読み込む前に戻せます。）");
        return true;
    }
    questions.notice("組み合わせた結果は、すべて今のデータにあります。何も変わりません。");
    return false;
}

// Writes the merge's differences from the original; edits made in the window are not part of them.
// The image is left as it is.
void saveModMerge(TVarn_Main& form, const ModMerge& merge, Questions& questions,
                  FileDialogs& dialogs) {
    const Patch result = merge.result();
    if (result.entries.empty())
        return questions.notice("採用する変更がないため、パッチは書き込みませんでした。");
    savePatchFile(form, questions, dialogs, result);
}

}  // namespace varn
