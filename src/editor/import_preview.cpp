/*
 * Shows what a patch would change in the open document and stores the part the user picks as one
 * named step. importChanges() leads the way: previewImport() tries the patch without touching the
 * document and groups the real changes by unit, the dialog returns a choice for each group, and
 * applyImport() hands the chosen entries to storePatchAsStep(). In the preview, list.rows,
 * patch.entries and groupOf run in parallel, as do list.groups and unitOfGroup. The document must
 * not change between preview and storing, because the entries describe the image as previewed.
 */
#include "editor/import_preview.h"

#include <algorithm>

#include "editor/main_form.h"
#include "transfer/change_check.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"

namespace varn {
namespace {

using Kind = PatchPlace::Kind;

// For these two kinds place.index is a unit number counted from 1; for a nation it is the nation's
// number, so test this before using it as a unit.
bool isUnit(const PatchPlace& p) {
    return p.kind == Kind::Field || p.kind == Kind::RecordByte;
}

}  // namespace

// A coded field gets its item's text by writing the value into a blank record and formatting that.
// Raw bytes turn into two hex digits, which needs values from 0 to 255: "171" gives 10 and 11, so
// "0xAB". Nation names and plain fields stay as they are.
std::string shownPatchValue(const PatchPlace& p, const std::string& value) {
    if (p.kind == Kind::Field && hasItemText(*p.field)) {
        std::vector<std::uint8_t> record(kRecordSize);
        record[p.field->offset] = static_cast<std::uint8_t>(std::stoi(value));
        const std::string item = formatItemText(record, *p.field);
        return item.empty() ? value : value + "（" + item + "）";
    }
    if (p.kind != Kind::Field && p.kind != Kind::Nation) {
        constexpr char kHex[] = "0123456789ABCDEF";
        const int v = std::stoi(value);
        return std::string("0x") + kHex[v >> 4] + kHex[v & 0xF];
    }
    return value;
}

std::string patchPlaceLabel(const PatchPlace& p) {
    switch (p.kind) {
        case Kind::Field:
            return std::string(p.field->label);
        case Kind::Nation:
            return "国名 " + std::to_string(p.index);
        case Kind::RecordByte:
            return "バイト " + std::to_string(p.offset);
        case Kind::HeaderByte:
            return "ヘッダーのバイト " + std::to_string(p.offset);
        case Kind::TailByte:
            return "末尾のバイト " + std::to_string(p.offset);
    }
    return {};
}

ImportPreview previewImport(const TVarn_Main& form, const Patch& patch, std::string title) {
    ImportPreview preview;
    preview.list.title = std::move(title);
    preview.list.heads.assign(std::begin(kImportHeads), std::end(kImportHeads));
    const std::span<const std::uint8_t> image = form.document.image().bytes;
    // Each entry as the image stands now: what it would change, and whether it finds the value
    // it was made against.
    const PatchApplication trial = applyPatch(image, patch, true);
    // Indexed like patch.entries, with null for no conflict. The pointers lead into trial, which
    // must therefore outlive them.
    std::vector<const PatchConflict*> conflictOf(patch.entries.size(), nullptr);
    for (const PatchConflict& c : trial.conflicts)
        for (std::size_t i = 0; i < patch.entries.size(); ++i)
            if (patch.entries[i].place == c.entry.place) conflictOf[i] = &c;
    // What the import would make that no editor writes: a difference file taken against another
    // original than its own.
    const std::vector<MadeProblem> problems = problemsMade(image, trial.image);
    const auto problemOf = [&](const PatchPlace& p) -> const MadeProblem* {
        if (p.kind != Kind::Field) return nullptr;
        // MadeProblem counts units from 0 and the place from 1: unit 22 matches index 23.
        for (const MadeProblem& m : problems)
            if (m.unit == p.index - 1 && m.field == p.field) return &m;
        return nullptr;
    };
    // Comparing the two images again, instead of listing the patch's own entries, drops changes
    // the image already has and makes each entry's before the present value.
    const auto made = makePatch(image, trial.image);
    const Patch now = made ? made.value() : Patch{};
    // Each unit's changes together (its fields, then the bytes no field shows), the header's last.
    std::vector<const PatchEntry*> listed;
    for (const PatchEntry& e : now.entries) listed.push_back(&e);
    const auto unitOf = [](const PatchEntry* e) {
        // A number above the last unit's sorts the header's entries to the end.
        return isUnit(e->place) ? e->place.index : kUnitCount + 1;
    };
    std::stable_sort(listed.begin(), listed.end(), [&](const PatchEntry* a, const PatchEntry* b) {
        return unitOf(a) < unitOf(b);
    });
    for (const PatchEntry* entry : listed) {
        const PatchEntry& e = *entry;
        const auto from = std::find_if(patch.entries.begin(), patch.entries.end(),
                                       [&](const PatchEntry& p) { return p.place == e.place; });
        const PatchConflict* conflict =
            from == patch.entries.end()
                ? nullptr
                : conflictOf[static_cast<std::size_t>(from - patch.entries.begin())];
        const int unit = isUnit(e.place) ? e.place.index - 1 : -1;
        // A change of unit opens a new group. This relies on the sort above; unsorted entries
        // would give one unit several groups.
        if (preview.unitOfGroup.empty() || preview.unitOfGroup.back() != unit) {
            preview.unitOfGroup.push_back(unit);
            const std::string name =
                unit < 0 ? "ヘッダー（国名など）"
                         : threeDigitCode(unit + 1) + " " +
                               formatCell(form.document.record(unit), *fieldForKey("name"));
            preview.list.groups.push_back({name, true});
        }
        const std::size_t group = preview.list.groups.size() - 1;
        ChoiceList::Row row;
        row.group = group;
        // The row's own before cell shows the present value, the note the one the patch expected.
        // For a patch from 5 to 8 on a present 6, the cells read 6 and 8 and the note names 5.
        std::string note =
            conflict ? "食い違い（元の値 " + shownPatchValue(e.place, conflict->entry.before) + "）" : "";
        const MadeProblem* problem = problemOf(e.place);
        if (problem) note += (note.empty() ? "" : " ") + problem->message;
        row.cells = {unit < 0 ? "" : threeDigitCode(unit + 1), patchPlaceLabel(e.place),
                     shownPatchValue(e.place, e.before), shownPatchValue(e.place, e.after), note};
        if (conflict || problem) {
            row.marked = true;
            // One marked row leaves the whole group unticked, since the choice is made by group.
            preview.list.groups[group].chosen = false;
        }
        preview.conflicts += conflict ? 1 : 0;
        preview.problems += problem ? 1 : 0;
        preview.list.rows.push_back(std::move(row));
        preview.patch.entries.push_back(e);
        preview.groupOf.push_back(group);
    }
    // The present image's fingerprint, not the incoming patch's, because the entries were made
    // against this image.
    preview.patch.original = fingerprintOf(image);
    preview.list.summary =
        std::to_string(preview.list.groups.size()) + " か所 " +
        std::to_string(preview.list.rows.size()) + " 件の変更" +
        (preview.conflicts ? "（食い違い " + std::to_string(preview.conflicts) +
                                 " 件: 今の値がパッチの元の値と違います。選ぶと上書きします）"
                           : "") +
        (preview.problems ? "（どのエディターも書かない値 " + std::to_string(preview.problems) +
                                " 件: 別の元データで作られたファイルかもしれません）"
                          : "") +
        "。読み込むユニットを選んでください。";
    return preview;
}

std::size_t applyImport(TVarn_Main& form, const ImportPreview& preview,
                        const std::vector<bool>& chosen, const std::string& step) {
    Patch kept;
    kept.original = preview.patch.original;
    // chosen needs a flag for each group; at() throws if it is shorter.
    for (std::size_t i = 0; i < preview.patch.entries.size(); ++i)
        if (chosen.at(preview.groupOf[i])) kept.entries.push_back(preview.patch.entries[i]);
    return storePatchAsStep(form, kept, step);
}

std::size_t storePatchAsStep(TVarn_Main& form, const Patch& kept, const std::string& step) {
    if (kept.entries.empty()) return 0;
    const PatchApplication a = applyPatch(form.document.image().bytes, kept, true);
    // Leaving before beginStep() keeps an import without effect from opening a step.
    if (a.changed == 0) return 0;
    {
        const auto scope = form.document.beginStep(step);
        form.document.replaceImage(UnitFileImage{a.image});
        // The names the import brings replace those renamed, even where the header had them.
        NationNames names = form.document.nationNames();
        // Read after replaceImage(), so the header already holds the imported names. Nations
        // without an entry in kept retain their present name.
        const NationNames brought = nationNamesFromHeader(form.document.image().header());
        for (const PatchEntry& e : kept.entries)
            if (e.place.kind == Kind::Nation)
                names[static_cast<std::size_t>(e.place.index - 1)] =
                    brought[static_cast<std::size_t>(e.place.index - 1)];
        form.document.renameNations(names);
    }
    // Remembered before the list is refilled; an index of -1, nothing selected, becomes the first
    // unit.
    const int shownUnit = std::max(form.list("Uno").index(), 0);
    form.fillUnitList();
    form.list("Uno").setIndex(shownUnit);
    form.showUnit(shownUnit);
    form.sendEditEvent(EditEvent::Changed);
    form.sendEditEvent(EditEvent::Confirmed);
    return a.changed;
}

bool importChanges(TVarn_Main& form, ChoiceDialogs& choices, Questions& questions,
                   const Patch& patch, const std::string& title, const std::string& step,
                   std::string_view done) {
    const ImportPreview preview = previewImport(form, patch, title);
    if (preview.list.rows.empty()) {
        questions.notice(
            "読み込むファイルの変更は、すべて今のデータにあります。何も変わりません。");
        return false;
    }
    const auto chosen = choices.chooseGroups(preview.list);
    // A cancelled dialog ends here before chosen is dereferenced. An answer with no group ticked
    // stores nothing and also returns false, without the closing notice.
    if (!chosen || applyImport(form, preview, *chosen, step) == 0) return false;
    questions.notice(done);
    return true;
}

}  // namespace varn
