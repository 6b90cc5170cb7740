// The list of every change against the backup, its filter, and the revert of chosen rows.
#include "editor/change_list.h"

#include <algorithm>
#include <map>

#include "editor/commands.h"
#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

// Returns a view, not a copy, so it is valid only while the image's bytes stay in place. The unit
// counts from 0 and must lie inside the image, because subspan does not check its bounds.
std::span<const std::uint8_t> recordOf(std::span<const std::uint8_t> image, int unit) {
    return image.subspan(recordOffset(unit), kRecordSize);
}

// The field's own bytes from the backup: its bit alone for a flag, else its bytes and copies.
void copyField(std::span<std::uint8_t> to, std::span<const std::uint8_t> from,
               const FieldDef& def) {
    if (def.encoding == FieldEncoding::Bit) {
        // Other flags in the same byte must keep their present state, so only the masked bit
        // moves. With bit 3 the mask is 0x08: a present byte of 0x51 and a backup byte of 0xFF
        // give 0x59.
        const auto mask = static_cast<std::uint8_t>(1u << def.bit);
        to[def.offset] =
            static_cast<std::uint8_t>((to[def.offset] & ~mask) | (from[def.offset] & mask));
        return;
    }
    std::copy_n(from.begin() + def.offset, fieldSize(def), to.begin() + def.offset);
    // Each copy comes from the same place in the backup rather than from the field just restored,
    // so it returns to exactly what the backup held there.
    for (int a = 0; a < def.alsoCount; ++a) {
        const auto at = def.alsoLowByteAt[static_cast<std::size_t>(a)];
        to[at] = from[at];
    }
}

std::string nameOf(std::span<const std::uint8_t> image, int unit) {
    return decodeSjis(std::string(textField(recordOf(image, unit).first(kTextFieldSize))));
}

std::string nationLabel(int nation) {
    return "国名 " + std::to_string(nation + 1);
}

}  // namespace

// Nation rows are built from the names passed in, not from the image's header. They are compared
// as raw bytes and decoded only for the texts. Such a row has unit -1 and a null def, so the unit
// must be tested before def is followed.
std::vector<ChangeRow> listChanges(std::span<const std::uint8_t> backup,
                                   std::span<const std::uint8_t> image, const NationNames& names) {
    std::vector<ChangeRow> rows;
    const NationNames was = nationNamesFromHeader(backup.first(kHeaderSize));
    for (int k = 0; k < kNationCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (was[i] != names[i])
            rows.push_back(
                {-1, nullptr, k, nationLabel(k), decodeSjis(was[i]), decodeSjis(names[i]), {}});
    }
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const auto then = recordOf(backup, unit);
        const auto now = recordOf(image, unit);
        // Equal records are skipped before any decoding. The reverse does not hold: a record may
        // differ in bytes and still give no row, since the decoded values decide below.
        if (std::equal(then.begin(), then.end(), now.begin())) continue;
        const std::string name = nameOf(image, unit);
        for (const FieldDef& def : recordLayout()) {
            if (decodeField(then, def) == decodeField(now, def)) continue;
            // The row keeps a pointer into the layout table, which revertChanges follows later to
            // find the bytes to restore.
            rows.push_back({unit, &def, -1, std::string(def.label), shownValueText(then, def),
                            shownValueText(now, def), name});
        }
    }
    return rows;
}

ShownChanges shownChanges(TVarn_Main& form, std::string_view filter) {
    ShownChanges shown;
    const auto& backup = form.backupImage();
    if (!backup || !form.document.loaded()) {
        shown.count = "バックアップがないため、変更は表示できません。";
        return shown;
    }
    // Blanks around the filter, half- and full-width, are not part of it.
    for (const std::string_view blank : {" ", "\t", "\xE3\x80\x80"}) {
        while (filter.starts_with(blank)) filter.remove_prefix(blank.size());
        while (filter.ends_with(blank)) filter.remove_suffix(blank.size());
    }
    const auto image = std::span<const std::uint8_t>(form.document.image().bytes);
    shown.rows = listChanges(*backup, image, form.document.nationNames());
    const std::string wanted(filter);
    // Filtering comes before the count and canRevert, so both speak of the visible rows: a filter
    // that matches nothing also turns the revert off.
    std::erase_if(shown.rows, [&](const ChangeRow& r) { return !rowMatches(r, wanted, image); });
    shown.count = std::to_string(shown.rows.size()) + " 件";
    shown.canRevert = !form.readOnly() && !shown.rows.empty();
    return shown;
}

std::string changeRowUnit(const ChangeRow& row) {
    if (row.unit < 0) return "国名";
    const std::string number = threeDigitCode(row.unit + 1);
    return row.unitName.empty() ? number : number + " " + row.unitName;
}

void showChangedUnit(TVarn_Main& form, const ChangeRow& row) {
    if (row.unit >= 0) showUnitFromTable(form, row.unit);
}

// A number must match whole, while names, labels and keys match in part. Unit 22 is found by "023"
// or "23", but its number does not answer to "2". Nation rows return early because their def is
// null.
bool rowMatches(const ChangeRow& row, const std::string& filter,
                std::span<const std::uint8_t> image) {
    if (filter.empty()) return true;
    if (row.unit < 0) return row.label.find(filter) != std::string::npos;
    const std::string code = threeDigitCode(row.unit + 1);
    const std::string name = nameOf(image, row.unit);
    return code == filter || std::to_string(row.unit + 1) == filter ||
           name.find(filter) != std::string::npos || row.label.find(filter) != std::string::npos ||
           row.def->key.find(filter) != std::string_view::npos;
}

void revertChanges(TVarn_Main& form, std::span<const ChangeRow> rows) {
    const auto& backup = form.backupImage();
    if (form.readOnly() || !form.document.loaded() || !backup || rows.empty()) return;
    // A refusal here ends the revert with nothing changed. It must come before the names and
    // records are read below, so that they include whatever leaving the unit has stored.
    if (!form.sendEditEvent(EditEvent::Leaving)) return;
    UnitDocument& document = form.document;
    // Rows are gathered by unit so that each record is replaced once, however many of its fields
    // were chosen.
    std::map<int, std::vector<const FieldDef*>> byUnit;
    // Starts from the present names, so nations without a chosen row keep theirs.
    NationNames names = document.nationNames();
    const NationNames was = nationNamesFromHeader(std::span(*backup).first(kHeaderSize));
    bool namesChanged = false;
    for (const ChangeRow& row : rows) {
        if (row.unit >= 0) {
            byUnit[row.unit].push_back(row.def);
        } else {
            names[static_cast<std::size_t>(row.nation)] = was[static_cast<std::size_t>(row.nation)];
            namesChanged = true;
        }
    }
    {
        // The step lives until the closing brace, which ends it before the window is refreshed.
        const auto step = document.beginStep(std::to_string(rows.size()) + " 件の変更の取り消し");
        for (const auto& [unit, defs] : byUnit) {
            // Works on a copy of the present record, so fields that were not chosen keep their
            // current values.
            std::vector<std::uint8_t> record(document.record(unit).begin(),
                                             document.record(unit).end());
            for (const FieldDef* def : defs) copyField(record, recordOf(*backup, unit), *def);
            document.replaceRecord(unit, record);
        }
        if (namesChanged) {
            document.renameNations(names);
            document.setNationNames(names);
        }
    }
    for (const auto& entry : byUnit) form.refreshUnitListItem(entry.first);
    // A current unit outside the list, such as -1, is brought to the nearest valid one before it
    // is shown.
    form.showUnit(std::clamp(form.currentUnit, 0, kUnitCount - 1));
    form.sendEditEvent(EditEvent::Restored);
}

}  // namespace varn
